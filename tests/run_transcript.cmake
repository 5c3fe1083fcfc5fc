# Runs PROGRAM (under LAUNCHER, if set) with CASE.in as standard input and compares standard
# output with CASE.out byte for byte and the exit status with CASE.status (0 when absent).
# What the program printed is kept in ACTUAL when they differ.
# The environment may name a launcher too, so a built tree can rerun its transcripts under one.
if(NOT LAUNCHER AND DEFINED ENV{CALCOLA_TEST_LAUNCHER})
  set(LAUNCHER "$ENV{CALCOLA_TEST_LAUNCHER}")
endif()
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
get_filename_component(actual_folder ${ACTUAL} DIRECTORY)
file(MAKE_DIRECTORY ${actual_folder})
execute_process(
  COMMAND ${launcher} ${PROGRAM}
  INPUT_FILE ${CASE}.in
  OUTPUT_FILE ${ACTUAL}
  RESULT_VARIABLE status
  TIMEOUT 100)
set(expected_status 0)
if(EXISTS ${CASE}.status)
  file(STRINGS ${CASE}.status expected_status LIMIT_COUNT 1)
endif()
file(READ ${CASE}.out expected HEX)
file(READ ${ACTUAL} actual HEX)
if(NOT expected STREQUAL actual)
  message(FATAL_ERROR "output differs from ${CASE}.out; see ${ACTUAL}")
endif()
if(NOT status STREQUAL expected_status)
  message(FATAL_ERROR "exit status ${status}, expected ${expected_status}")
endif()
file(REMOVE ${ACTUAL})
