# Warnings for the project's own targets; third-party code keeps its own.
function(kestrovan_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(KESTROVAN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
