# Copies SOURCE to WORK, adds an include of scanner/parser.h to model/symbol.h there, and runs
# the include check (CHECKER) over the copy, passing its output on: the test expects the
# violation in it.
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE}/ DESTINATION ${WORK})
set(header ${WORK}/model/symbol.h)
file(READ ${header} text)
string(REPLACE "#pragma once\n" "#pragma once\n#include \"scanner/parser.h\"\n" planted "${text}")
if(planted STREQUAL text)
  message(FATAL_ERROR "model/symbol.h has no \"#pragma once\" to plant the include after")
endif()
file(WRITE ${header} "${planted}")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${WORK} -DLAYERS=${LAYERS} -P ${CHECKER}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(status EQUAL 0)
  message(FATAL_ERROR "the include check passed a copy with an upward include")
endif()
