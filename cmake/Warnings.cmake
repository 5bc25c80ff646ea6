# Strict warnings for every target of ours. They are errors where we build
# (CMAKE_COMPILE_WARNING_AS_ERROR, set by every preset ./check runs), and plain
# warnings in the mw preset, which ./mw builds on users' machines, where a
# newer compiler may know a warning ours does not.
function(quorlin_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    -Wold-style-cast -Wnon-virtual-dtor -Wcast-align -Wnull-dereference)
endfunction()
