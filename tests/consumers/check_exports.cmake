# Checks that the shared LIBRARY exports exactly the functions that HEADER declares with
# ZORVI_API: the core's symbols and the standard library's template instances stay inside.
file(STRINGS ${HEADER} lines REGEX "^ZORVI_API ")
set(declared "")
foreach(line IN LISTS lines)
  if(line MATCHES "([a-z_0-9]+)\\(")
    list(APPEND declared ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT declared)

execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
                OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" rows "${table}")
set(exported "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE " .*" "" symbol "${row}")
  list(APPEND exported ${symbol})
endforeach()
list(SORT exported)

if(NOT exported STREQUAL declared)
  message(FATAL_ERROR "${LIBRARY} exports\n  ${exported}\nbut zorvi.h declares\n  ${declared}")
endif()
