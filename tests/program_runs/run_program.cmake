# Runs one whole `tolvane` process as an operator would: the answer fed through standard
# input, the console captured, the report looked for where the program writes it. Then
# compares the exit status, the console and the report with what the case expects.
#
# -D variables:
#   PROGRAM          the executable
#   ARGS             optional: its arguments, a list
#   EMULATOR         optional: what runs it (Wine, for a Windows build)
#   INPUT            file fed as standard input
#   WORK_DIR         a fresh working directory for the run
#   REPORT_FILE      where the report appears on this machine
#   REPORT_SHOWN_AS  the report path as the program names it on the console
#   EXPECTED_STATUS  the exit status
#   EXPECTED_STDOUT  file of the whole console text, or
#   STDOUT_REGEX     a pattern the whole console text must match; @LF@ is a line feed
#   EXPECTED_REPORT  file of the report's exact bytes, NONE when no report may be written, or
#                    IGNORE
#   STDERR           SIMULATED: one line saying the analyzer is simulated; EMPTY: nothing;
#                    REFUSED: the one line of a refused command line; otherwise a pattern the
#                    whole of standard error must match (@LF@ as above)
#   TRACE_FILE       optional: where the run's I/O trace appears, and
#   TRACE_REGEX      a pattern the whole trace must match; @LF@ is a line feed

cmake_minimum_required(VERSION 3.25)

set(RUN_SECONDS_BOUND 60)

function(fail what)
  message(FATAL_ERROR "${what}\n--- console ---\n${console}--- standard error ---\n${errors}")
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(REMOVE ${REPORT_FILE})

if(DEFINED TRACE_FILE)
  file(REMOVE ${TRACE_FILE})
endif()

execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS}
                WORKING_DIRECTORY ${WORK_DIR}
                INPUT_FILE ${INPUT}
                OUTPUT_VARIABLE console
                ERROR_VARIABLE errors
                RESULT_VARIABLE status
                TIMEOUT ${RUN_SECONDS_BOUND})

# A Windows console writes its line feeds in text mode, as CR LF; the text is the same.
string(REPLACE "\r\n" "\n" console "${console}")
string(REPLACE "\r\n" "\n" errors "${errors}")
# The number of serial polls depends on real time; anything from one poll up is a result.
string(REGEX REPLACE "after [1-9][0-9]* serial poles" "after @POLLS@ serial poles" console
       "${console}")

if(NOT "${status}" STREQUAL "${EXPECTED_STATUS}")
  fail("exit status ${status}, expected ${EXPECTED_STATUS}")
endif()

if(DEFINED EXPECTED_STDOUT)
  file(READ ${EXPECTED_STDOUT} expected)
  string(REPLACE "@REPORT_PATH@" "${REPORT_SHOWN_AS}" expected "${expected}")
  if(NOT console STREQUAL expected)
    fail("the console differs from ${EXPECTED_STDOUT}; expected:\n${expected}")
  endif()
else()
  string(REPLACE "@LF@" "\n" pattern "${STDOUT_REGEX}")
  if(NOT console MATCHES "${pattern}")
    fail("the console does not match: ${STDOUT_REGEX}")
  endif()
endif()

if(STDERR STREQUAL "SIMULATED")
  if(NOT errors MATCHES "^[^\n]*[Ss]imulat[^\n]*\n$")
    fail("standard error must be one line saying that the analyzer is simulated")
  endif()
elseif(STDERR STREQUAL "REFUSED")
  if(NOT errors MATCHES "^Bad command line: [^\n]+\\. See --help\\.\n$")
    fail("standard error must be the one line of a refused command line")
  endif()
elseif(STDERR STREQUAL "EMPTY")
  if(NOT errors STREQUAL "")
    fail("standard error must be empty")
  endif()
else()
  string(REPLACE "@LF@" "\n" pattern "${STDERR}")
  if(NOT errors MATCHES "${pattern}")
    fail("standard error does not match: ${STDERR}")
  endif()
endif()

if(DEFINED TRACE_FILE)
  if(NOT EXISTS ${TRACE_FILE})
    fail("no trace at ${TRACE_FILE}")
  endif()
  file(READ ${TRACE_FILE} trace)
  string(REPLACE "\r\n" "\n" trace "${trace}")
  string(REPLACE "@LF@" "\n" pattern "${TRACE_REGEX}")
  if(NOT trace MATCHES "${pattern}")
    fail("the trace does not match: ${TRACE_REGEX}\n--- trace ---\n${trace}")
  endif()
endif()

if(EXPECTED_REPORT STREQUAL "IGNORE")
  # The case is about the console and the status only.
elseif(EXPECTED_REPORT STREQUAL "NONE")
  if(EXISTS ${REPORT_FILE})
    fail("a report was written at ${REPORT_FILE}, none was expected")
  endif()
else()
  if(NOT EXISTS ${REPORT_FILE})
    fail("no report at ${REPORT_FILE}")
  endif()
  file(READ ${REPORT_FILE} actual_bytes HEX)
  file(READ ${EXPECTED_REPORT} expected_bytes HEX)
  if(NOT actual_bytes STREQUAL expected_bytes)
    file(READ ${REPORT_FILE} actual_text)
    fail("the report differs from ${EXPECTED_REPORT} byte for byte:\n${actual_text}")
  endif()
endif()
