# Testing a cross build: GoogleTest built from Debian's sources for the target, and, for the
# Windows builds, every test run under Wine in a prefix of the build's own (the 32-bit
# build's under 32-bit Wine in qemu's user-mode emulator).

set(TOLVANE_GOOGLETEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest sources to build for the target (Debian package googletest)")
if(NOT EXISTS ${TOLVANE_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${TOLVANE_GOOGLETEST_SOURCE_DIR}: "
                      "install the Debian package googletest")
endif()

# GoogleTest does not link tolvane_warnings, so it is not held to this project's warnings.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Its headers are system headers, as those of the installed package are in a native build.
add_subdirectory(${TOLVANE_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                 SYSTEM)

if(TOLVANE_WINE_EMULATOR)
  # The 64-bit loader, by its own name: once 32-bit Wine is installed, the plain `wine`
  # always picks the 32-bit loader, which cannot start 64-bit programs.
  find_program(TOLVANE_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH
               DOC "The 64-bit Wine loader (Debian package wine64)")
  if(NOT TOLVANE_WINE64)
    message(FATAL_ERROR "Wine is needed to run the tests of this build: install wine64")
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # 32-bit programs run under Debian's 32-bit Wine, whose loader is a 32-bit program too:
    # qemu's user-mode emulator runs it, as this kernel may not start 32-bit programs.
    find_program(TOLVANE_QEMU_I386 NAMES qemu-i386
                 DOC "The user-mode emulator of the 32-bit CPU (Debian package qemu-user)")
    set(TOLVANE_WINE32 /usr/lib/wine/wine CACHE FILEPATH
        "The 32-bit Wine loader (Debian package wine32:i386)")
    set(TOLVANE_WINE32_DLLS /usr/lib/i386-linux-gnu/wine/i386-windows CACHE PATH
        "32-bit Wine's Windows DLLs, which fill the prefix's syswow64")
    if(NOT TOLVANE_QEMU_I386 OR NOT EXISTS ${TOLVANE_WINE32}
       OR NOT EXISTS ${TOLVANE_WINE32_DLLS}/kernel32.dll)
      message(FATAL_ERROR "32-bit Wine run by qemu is needed to run the tests of this build: "
                          "install wine32:i386 and qemu-user")
    endif()
    set(tolvane_wine_loader ${TOLVANE_WINE32})
    set(tolvane_cpu_emulator ${TOLVANE_QEMU_I386})
    set(tolvane_wow64_dlls ${TOLVANE_WINE32_DLLS})
  else()
    set(tolvane_wine_loader ${TOLVANE_WINE64})
    set(tolvane_cpu_emulator "")
    set(tolvane_wow64_dlls "")
  endif()
  # C: of this prefix is the drive C of every program run by the tests.
  set(TOLVANE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
endif()
