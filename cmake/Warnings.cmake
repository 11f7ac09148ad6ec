# Our own code builds without warnings; third-party headers are included as system headers.
# Warnings stop the build in the normal build and in CI. Builds with other instrumentation
# (sanitizers) turn that off: at their optimisation, gcc warns falsely inside libstdc++ headers
# (<regex>), which is not ours to mend.
option(OBRAMKA_WARNINGS_AS_ERRORS "Treat warnings in our own code as errors" ON)

function(obramka_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow=local)
  if(OBRAMKA_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
