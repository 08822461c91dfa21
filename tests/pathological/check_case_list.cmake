# Fails when the cases CTest registers differ from the cases the runner knows
# (`zorvi_patho_case --list`), so a case added to one place cannot be forgotten in the other.
# Usage: cmake -DRUNNER=path/to/zorvi_patho_case -DEXPECTED="a;b;c" -P check_case_list.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${RUNNER} --list OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${RUNNER} --list failed with ${status}")
endif()
string(REGEX REPLACE " [0-9]+\n" ";" known "${listing}")
list(REMOVE_ITEM known "")
if(NOT known STREQUAL EXPECTED)
  message(FATAL_ERROR "registered cases: ${EXPECTED}\nrunner's cases:   ${known}")
endif()
