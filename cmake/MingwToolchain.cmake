# The part of the two mingw-w64 toolchain files that they share; each sets
# CMAKE_SYSTEM_PROCESSOR and QUORLIN_TOOL_PREFIX first.
# The posix thread model: GoogleTest needs std::mutex, which the win32 model
# of this compiler lacks. Everything links statically, winpthread included.
set(CMAKE_C_COMPILER ${QUORLIN_TOOL_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORLIN_TOOL_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORLIN_TOOL_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QUORLIN_TOOL_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QUORLIN_DLLTOOL ${QUORLIN_TOOL_PREFIX}-dlltool REQUIRED)
find_program(QUORLIN_OBJDUMP ${QUORLIN_TOOL_PREFIX}-objdump REQUIRED)

# Windows programs built here run under Wine, in a prefix inside the build tree.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
