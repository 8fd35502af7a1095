# Testing a cross build: GoogleTest built from Debian's sources for the target, and, for the
# 64-bit Windows build, every test run under Wine in a prefix of the build's own.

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
  find_program(TOLVANE_WINE NAMES wine64 wine PATHS /usr/lib/wine
               DOC "The 64-bit Wine loader (Debian package wine64)")
  if(NOT TOLVANE_WINE)
    message(FATAL_ERROR "Wine is needed to run the tests of this build: install wine64")
  endif()
  # C: of this prefix is the drive C of every program run by the tests.
  set(TOLVANE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
endif()
