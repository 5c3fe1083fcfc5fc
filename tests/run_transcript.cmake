# Runs PROGRAM (under LAUNCHER, if set) with CASE.in as standard input and compares standard
# output with CASE.out byte for byte and the exit status with CASE.status (0 when absent).
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
execute_process(
  COMMAND ${launcher} ${PROGRAM}
  INPUT_FILE ${CASE}.in
  OUTPUT_FILE ${CASE}.actual
  RESULT_VARIABLE status
  TIMEOUT 100)
set(expected_status 0)
if(EXISTS ${CASE}.status)
  file(STRINGS ${CASE}.status expected_status LIMIT_COUNT 1)
endif()
file(READ ${CASE}.out expected HEX)
file(READ ${CASE}.actual actual HEX)
if(NOT expected STREQUAL actual)
  message(FATAL_ERROR "output differs from ${CASE}.out; see ${CASE}.actual")
endif()
if(NOT status STREQUAL expected_status)
  message(FATAL_ERROR "exit status ${status}, expected ${expected_status}")
endif()
file(REMOVE ${CASE}.actual)
