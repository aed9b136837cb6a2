# Run by ctest before the tests (see TestSuites.cmake): lists the program's suites once after each
# build of it and adds one entry a suite. No skip pattern: one skipped case would mark a whole
# suite skipped, its failures with it.
if(NOT EXISTS "${KESTROVAN_SUITES_PROGRAM}")
  add_test("${KESTROVAN_SUITES_NAME}_NOT_BUILT" "${KESTROVAN_SUITES_NAME}_NOT_BUILT")
  return()
endif()
# Listed again after a build of the program or a change of this script.
if(NOT EXISTS "${KESTROVAN_SUITES_LISTING}" OR "${KESTROVAN_SUITES_PROGRAM}" IS_NEWER_THAN "${KESTROVAN_SUITES_LISTING}"
   OR "${KESTROVAN_SUITES_SCRIPT}" IS_NEWER_THAN "${KESTROVAN_SUITES_LISTING}")
  foreach(pair ${KESTROVAN_SUITES_ENVIRONMENT})
    string(REGEX MATCH "^[^=]+" key "${pair}")
    string(REGEX REPLACE "^[^=]+=" "" value "${pair}")
    set(ENV{${key}} "${value}")
  endforeach()
  execute_process(COMMAND "${KESTROVAN_SUITES_PROGRAM}" --gtest_list_tests
                  WORKING_DIRECTORY "${KESTROVAN_SUITES_DIRECTORY}"
                  OUTPUT_VARIABLE listed ERROR_VARIABLE listing_errors RESULT_VARIABLE listed_status
                  TIMEOUT 60)
  if(NOT listed_status EQUAL 0)
    message(FATAL_ERROR "${KESTROVAN_SUITES_PROGRAM} --gtest_list_tests failed (${listed_status}):\n${listed}\n${listing_errors}")
  endif()
  set(script "")
  string(REPLACE ";" "\\;" listed "${listed}")
  string(REPLACE "\n" ";" lines "${listed}")
  foreach(line IN LISTS lines)
    # A suite's line starts in the first column: "Suite." or "Prefix/Suite/0.  # TypeParam = …".
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
      set(name "${suite} (${KESTROVAN_SUITES_NAME})")
      string(APPEND script
        "add_test([==[${name}]==] [==[${KESTROVAN_SUITES_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==] --gtest_also_run_disabled_tests)\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${KESTROVAN_SUITES_DIRECTORY}]==]"
        " ENVIRONMENT [==[${KESTROVAN_SUITES_ENVIRONMENT}]==])\n")
    endif()
  endforeach()
  file(WRITE "${KESTROVAN_SUITES_LISTING}" "${script}")
endif()
include("${KESTROVAN_SUITES_LISTING}")
