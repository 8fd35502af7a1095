# Checks Windows binaries without running them, as for the 32-bit release build, which
# this machine cannot run:
#   - every executable and the drop-in library import only DLLs that Windows itself ships,
#     so that a plain folder runs on any bench PC without a compiler's runtime;
#   - `tolvane` asks for the VISA library by the names this platform's installations use,
#     and holds none of the simulated analyzer, so it can never report simulated powers;
#   - the drop-in library exports its operations under their plain names, and only them.
#
# -D variables:
#   OBJDUMP          the cross objdump
#   MACHINE          the expected objdump file format (pei-i386 or pei-x86-64)
#   PROGRAM          tolvane.exe
#   EXECUTABLES      every executable to check (comma-separated, PROGRAM included)
#   DROPIN           the drop-in visa32.dll or visa64.dll
#   LIBRARY_NAMES    the VISA library names PROGRAM must ask for (comma-separated)
#   ABSENT_NAMES     names it must not ask for (comma-separated, may be empty)

cmake_minimum_required(VERSION 3.25)

set(SYSTEM_DLLS KERNEL32.dll msvcrt.dll ucrtbase.dll USER32.dll ADVAPI32.dll SHELL32.dll
    WS2_32.dll bcrypt.dll)
include(${CMAKE_CURRENT_LIST_DIR}/../../simulated_analyzer/visa_dropin/exported_operations.cmake)
set(VISA_OPERATIONS ${TOLVANE_VISA_DROPIN_EXPORTS})
list(SORT VISA_OPERATIONS)

foreach(list_variable EXECUTABLES LIBRARY_NAMES ABSENT_NAMES)
  string(REPLACE "," ";" ${list_variable} "${${list_variable}}")
endforeach()

set(failures "")
macro(complain text)
  string(APPEND failures "  ${text}\n")
endmacro()

function(dump_headers file out_var)
  execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE dump ERROR_VARIABLE errors
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${file} failed: ${errors}")
  endif()
  set(${out_var} "${dump}" PARENT_SCOPE)
endfunction()

foreach(binary IN LISTS EXECUTABLES DROPIN)
  if(NOT EXISTS ${binary})
    complain("${binary} is missing")
    continue()
  endif()
  dump_headers(${binary} dump)
  if(NOT dump MATCHES "file format ${MACHINE}")
    complain("${binary} is not of format ${MACHINE}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(STRIP "${dll}" dll)
    string(TOUPPER "${dll}" dll_upper)
    set(known FALSE)
    foreach(system_dll IN LISTS SYSTEM_DLLS)
      string(TOUPPER "${system_dll}" system_upper)
      if(dll_upper STREQUAL system_upper OR dll_upper MATCHES "^API-MS-WIN-")
        set(known TRUE)
      endif()
    endforeach()
    if(NOT known)
      complain("${binary} imports ${dll}, which is not part of Windows")
    endif()
  endforeach()
endforeach()

if(EXISTS ${PROGRAM})
  file(STRINGS ${PROGRAM} program_strings REGEX "[Vv][Ii][Ss][Aa]|simVi|Simulated analyzer")
  foreach(name IN LISTS LIBRARY_NAMES)
    if(NOT "${name}" IN_LIST program_strings)
      complain("${PROGRAM} does not ask for ${name}")
    endif()
  endforeach()
  foreach(name IN LISTS ABSENT_NAMES)
    if("${name}" IN_LIST program_strings)
      complain("${PROGRAM} asks for ${name}, which this platform's programs cannot load")
    endif()
  endforeach()
  foreach(text IN LISTS program_strings)
    if(text MATCHES "simVi|Simulated analyzer")
      complain("${PROGRAM} holds the simulated analyzer (${text})")
      break()
    endif()
  endforeach()
endif()

if(EXISTS ${DROPIN})
  dump_headers(${DROPIN} dump)
  # The export names, one per line of the table: "[   0] viClear".
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)+" table "${dump}")
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" entries "${table}")
  set(exported "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${entry}")
    string(STRIP "${name}" name)
    list(APPEND exported ${name})
  endforeach()
  list(SORT exported)
  if(NOT exported STREQUAL VISA_OPERATIONS)
    complain("${DROPIN} exports [${exported}], expected exactly [${VISA_OPERATIONS}]")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "Windows binaries fail their checks:\n${failures}")
endif()
message(STATUS "Checked ${EXECUTABLES} and ${DROPIN}")
