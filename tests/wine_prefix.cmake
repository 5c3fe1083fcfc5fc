# The wine prefix of the transcript tests. ACTION=make makes a fresh one at PREFIX with WINE;
# ACTION=remove stops its server (WINESERVER), which would otherwise linger after the last test,
# and removes the prefix: some 700 MB, made anew by the next run anyway.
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
  # wineboot returns while the prefix's services are still settling in: the tests start once
  # they have all ended.
  if(WINESERVER)
    execute_process(COMMAND ${WINESERVER} -w RESULT_VARIABLE ignored TIMEOUT 120)
  endif()
elseif(ACTION STREQUAL remove AND EXISTS ${PREFIX})
  if(WINESERVER)
    # Nothing to stop when the server has already gone by itself; -w waits until it has.
    execute_process(COMMAND ${WINESERVER} -k RESULT_VARIABLE ignored ERROR_QUIET)
    execute_process(COMMAND ${WINESERVER} -w RESULT_VARIABLE ignored ERROR_QUIET TIMEOUT 50)
  endif()
  file(REMOVE_RECURSE ${PREFIX})
endif()
