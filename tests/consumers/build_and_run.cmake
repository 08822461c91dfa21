# Configures, builds and runs one consumer project (SOURCE, in a fresh BINARY), with GoogleTest
# and Google Benchmark hidden from it. With CHECK_SUBPROJECT, the project adds Zorvi's source
# tree, and this also checks that the build made nothing but the consumer and the library, and
# that installing the project installs nothing of Zorvi's.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${status}): ${command}")
  endif()
endfunction()

file(REMOVE_RECURSE ${BINARY})
set(configure ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR} --no-warn-unused-cli
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  "-DCMAKE_C_FLAGS=${SANITIZE_FLAGS}" "-DCMAKE_CXX_FLAGS=${SANITIZE_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${SANITIZE_FLAGS}" "-DCMAKE_SHARED_LINKER_FLAGS=${SANITIZE_FLAGS}"
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
if(DEFINED PREFIX_PATH)
  list(APPEND configure -DCMAKE_PREFIX_PATH=${PREFIX_PATH})
endif()
if(DEFINED ZORVI_SOURCE_DIR)
  list(APPEND configure -DZORVI_SOURCE_DIR=${ZORVI_SOURCE_DIR})
endif()
run(${configure})
run(${CMAKE_COMMAND} --build ${BINARY})
run(${BINARY}/consumer ${POSITION_CHECK})

if(NOT CHECK_SUBPROJECT)
  return()
endif()

# The program the project installs runs without any library of Zorvi's: added as a subproject,
# the library is static.
execute_process(COMMAND readelf -d ${BINARY}/consumer OUTPUT_VARIABLE dynamic)
if(dynamic MATCHES "libzorvi")
  message(FATAL_ERROR "the consumer needs a shared libzorvi at run time:\n${dynamic}")
endif()

# Every program and library the build made, outside CMake's own scratch directories.
file(GLOB_RECURSE outputs LIST_DIRECTORIES false RELATIVE ${BINARY} ${BINARY}/*)
list(FILTER outputs EXCLUDE REGEX "(^|/)(CMakeFiles/|Makefile$)")
list(FILTER outputs INCLUDE REGEX "(^|/)([^./]+|lib[^/]*\\.(a|so[.0-9]*))$")
list(SORT outputs)
# The core's archive is made on the way: its objects are the library's.
set(expected consumer zorvi_source/src/libzorvi_core.a zorvi_source/src/library/libzorvi.a)
list(SORT expected)
if(NOT outputs STREQUAL expected)
  message(FATAL_ERROR "the build made \"${outputs}\", expected \"${expected}\"")
endif()

set(prefix ${BINARY}/install-check)
run(${CMAKE_COMMAND} --install ${BINARY} --prefix ${prefix})
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${prefix} ${prefix}/*)
if(NOT installed STREQUAL "bin/consumer")
  message(FATAL_ERROR "the install put \"${installed}\" in the prefix, expected only bin/consumer")
endif()
