# The wine prefix of the transcript tests. ACTION=make makes a fresh one at PREFIX with WINE;
# ACTION=stop stops its server (WINESERVER), which would otherwise linger after the last test.
# No Mono or Gecko: a console program needs neither, and wine would try to fetch them.
set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
if(ACTION STREQUAL make)
  file(REMOVE_RECURSE ${PREFIX})
  execute_process(COMMAND ${WINE} wineboot --init RESULT_VARIABLE status TIMEOUT 280)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "wine could not make its prefix ${PREFIX}: ${status}")
  endif()
elseif(ACTION STREQUAL stop AND WINESERVER AND EXISTS ${PREFIX})
  # Nothing to stop when the server has already gone by itself.
  execute_process(COMMAND ${WINESERVER} -k RESULT_VARIABLE ignored ERROR_QUIET)
endif()
