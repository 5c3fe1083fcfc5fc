# Runs PROGRAM (under LAUNCHER, if set) with CASE.in as standard input and compares standard
# output with CASE.out byte for byte and the exit status with CASE.status (0 when absent).
# What the program printed is kept in ACTUAL when they differ.
#   FOLD_CRLF  each "\r\n" written counts as "\n": the line break of a Windows program;
#   PERL       when set, the input is fed with each "\n" made "\r\n" by this perl, as a Windows
#              file or console gives it (CMake's strings cannot hold the zero bytes some inputs
#              have, so the conversion is perl's).
# The environment may name a launcher too, so a built tree can rerun its transcripts under one.
if(NOT LAUNCHER AND DEFINED ENV{CALCOLA_TEST_LAUNCHER})
  set(LAUNCHER "$ENV{CALCOLA_TEST_LAUNCHER}")
endif()
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
get_filename_component(actual_folder ${ACTUAL} DIRECTORY)
file(MAKE_DIRECTORY ${actual_folder})
set(input ${CASE}.in)
if(PERL)
  set(input ${ACTUAL}.in)
  execute_process(COMMAND ${PERL} -pe "s/\\n/\\r\\n/" ${CASE}.in
    OUTPUT_FILE ${input} RESULT_VARIABLE converted)
  if(NOT converted EQUAL 0)
    message(FATAL_ERROR "perl could not make the \"\\r\\n\" input: ${converted}")
  endif()
endif()
execute_process(
  COMMAND ${launcher} ${PROGRAM}
  INPUT_FILE ${input}
  OUTPUT_FILE ${ACTUAL}
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 100)
set(expected_status 0)
if(EXISTS ${CASE}.status)
  file(STRINGS ${CASE}.status expected_status LIMIT_COUNT 1)
endif()
file(READ ${CASE}.out expected HEX)
file(READ ${ACTUAL} actual HEX)
if(FOLD_CRLF)
  # Byte by byte, so that no "0d0a" across two bytes' digits is taken for a line break.
  string(REGEX REPLACE "(..)" "\\1 " actual "${actual}")
  string(REPLACE "0d 0a " "0a " actual "${actual}")
  string(REPLACE " " "" actual "${actual}")
endif()
# What the program (or its launcher) wrote to standard error shows with a failure.
if(NOT expected STREQUAL actual)
  message(FATAL_ERROR "output differs from ${CASE}.out; see ${ACTUAL}\n"
    "exit status ${status}, standard error:\n${errors}")
endif()
if(NOT status STREQUAL expected_status)
  message(FATAL_ERROR "exit status ${status}, expected ${expected_status}; standard error:\n${errors}")
endif()
file(REMOVE ${ACTUAL} ${ACTUAL}.in)
