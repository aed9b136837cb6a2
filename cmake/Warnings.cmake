# Warnings for the project's own targets; third-party code keeps its own.
function(kestrovan_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(KESTROVAN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The screens' targets (kestrovan_ui and what shares its precompiled header) in a tree that only
# runs the tests: -O0, after the build type's -O1 on the command line, so it is the one that holds.
function(kestrovan_screens_at_o0 target)
  if(KESTROVAN_TESTS_ONLY)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()
