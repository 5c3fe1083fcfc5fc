# Runs PROGRAM (under LAUNCHER, if set) in each mode with its standard output on /dev/full, a disk
# that is full from the first byte: each must say so once on standard error with the system's
# reason and end with status 1. The same script runs the Windows program under wine, whose writes
# to /dev/full fail as a full disk's do on Windows. FOLDER holds the inputs it writes.
# As for the transcripts, the environment may name a launcher (valgrind).
if(NOT LAUNCHER AND DEFINED ENV{CALCOLA_TEST_LAUNCHER})
  set(LAUNCHER "$ENV{CALCOLA_TEST_LAUNCHER}")
endif()
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
file(MAKE_DIRECTORY ${FOLDER})
file(WRITE ${FOLDER}/expressions.in "2+3\n\n")
file(WRITE ${FOLDER}/table.in "x\n1\n2\n")
set(expected "calcola: No space left on device\n")
set(failures "")
# Each case: its name, its input, then its arguments, separated by "|".
foreach(case
    "the dialogue|expressions.in"
    "the command line|expressions.in|2+3"
    "a table|table.in|-t|x"
    "a table with -a|table.in|-t|-a|r|x")
  string(REPLACE "|" ";" parts "${case}")
  list(POP_FRONT parts name input)
  execute_process(
    COMMAND ${launcher} ${PROGRAM} ${parts}
    INPUT_FILE ${FOLDER}/${input}
    OUTPUT_FILE /dev/full
    ERROR_VARIABLE errors
    RESULT_VARIABLE status
    TIMEOUT 100)
  # A Windows program ends its lines in "\r\n".
  string(REPLACE "\r\n" "\n" errors "${errors}")
  if(NOT status STREQUAL "1" OR NOT errors STREQUAL expected)
    string(APPEND failures "${name}: status ${status}, standard error:\n${errors}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "expected status 1 and \"${expected}\" on standard error\n${failures}")
endif()
