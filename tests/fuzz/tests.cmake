# The fuzz targets need clang's libFuzzer, so they are built in a configure
# of their own (tests/fuzz/CMakeLists.txt, through scripts/fuzz.sh).  This
# smoke builds them and runs each for 20 seconds, so that they keep
# building and their invariants keep holding; it is skipped where clang is
# not installed.  `ctest -LE fuzz` leaves it out.
add_test(NAME fuzz_smoke COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/fuzz.sh 20)
set_tests_properties(fuzz_smoke PROPERTIES
  TIMEOUT 900
  SKIP_RETURN_CODE 77
  LABELS fuzz
  ENVIRONMENT "QUILLET_FUZZ_BUILD=${CMAKE_BINARY_DIR}/fuzz")

# A build of the whole project with clang builds the targets too.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
endif()
