# Strict warnings, as errors, for every target of ours.
function(quorlin_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    -Wold-style-cast -Wnon-virtual-dtor -Wcast-align -Wnull-dereference
    -Werror)
endfunction()
