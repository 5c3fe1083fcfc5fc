# Copies SOURCE to WORK, adds an include of PLANT to the file INTO there, and runs the include
# check (CHECKER, with LAYERS and WALLS) over the copy, passing its output on: the test expects the
# violation in it.
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE}/ DESTINATION ${WORK})
set(planted_in ${WORK}/${INTO})
file(READ ${planted_in} text)
string(FIND "${text}" "\n#include \"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${INTO} has no include to plant another before")
endif()
math(EXPR at "${at} + 1")
string(SUBSTRING "${text}" 0 ${at} before)
string(SUBSTRING "${text}" ${at} -1 after)
file(WRITE ${planted_in} "${before}#include \"${PLANT}\"\n${after}")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${WORK} -DLAYERS=${LAYERS} -DWALLS=${WALLS}
  -P ${CHECKER} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(status EQUAL 0)
  message(FATAL_ERROR "the include check passed a copy with ${PLANT} planted in ${INTO}")
endif()
