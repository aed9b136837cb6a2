# One ctest entry per test suite of a Google Test program, run as one process with
# --gtest_filter=<suite>.*. A process a case started Qt, loaded some seventy libraries and warmed
# its fonts and caches again for each of about four thousand cases: 70 to 110 ms each, minutes of
# CI's time. The suites are read from the program when ctest starts, as gtest_discover_tests'
# PRE_TEST mode does, so a new case needs no new configure.
#
# kestrovan_test_suites(<target> [ENVIRONMENT <var=value>...])
#
# An entry is named "<suite> (<program>)": two programs hold suites of one name. `ctest -R <suite>`
# runs a suite; one case runs with the program itself: <program> --gtest_filter=<suite>.<case>.
set(KESTROVAN_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/TestSuitesAdd.cmake")

function(kestrovan_test_suites target)
  cmake_parse_arguments(arg "" "" "ENVIRONMENT" ${ARGN})
  set(listing "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(KESTROVAN_SUITES_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(KESTROVAN_SUITES_NAME [==[${target}]==])
set(KESTROVAN_SUITES_LISTING [==[${listing}]==])
set(KESTROVAN_SUITES_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(KESTROVAN_SUITES_ENVIRONMENT [==[${arg_ENVIRONMENT}]==])
set(KESTROVAN_SUITES_SCRIPT [==[${KESTROVAN_TEST_SUITES_SCRIPT}]==])
include([==[${KESTROVAN_TEST_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
