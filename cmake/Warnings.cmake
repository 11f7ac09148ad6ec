# Our own code builds without warnings; third-party headers are included as system headers.
function(obramka_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow=local -Werror)
endfunction()
