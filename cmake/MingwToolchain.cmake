# The part of the two mingw-w64 toolchain files that they share; each sets
# CMAKE_SYSTEM_PROCESSOR and QUORLIN_TOOL_PREFIX first.
#
# The compilers of the win32 thread model build what we ship: no winpthread
# inside Excel's process (no TLS slot, vectored handler or event of its own that
# outlive an unload). GoogleTest needs std::mutex, which that model lacks, so
# the GoogleTest programs are built in a sub-build with QUORLIN_THREAD_MODEL
# set to posix; everything links statically either way.
set(QUORLIN_THREAD_MODEL win32 CACHE STRING "Thread model of the mingw-w64 compilers: win32 or posix")
set_property(CACHE QUORLIN_THREAD_MODEL PROPERTY STRINGS win32 posix)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORLIN_THREAD_MODEL QUORLIN_TOOL_PREFIX)
set(CMAKE_C_COMPILER ${QUORLIN_TOOL_PREFIX}-gcc-${QUORLIN_THREAD_MODEL})
set(CMAKE_CXX_COMPILER ${QUORLIN_TOOL_PREFIX}-g++-${QUORLIN_THREAD_MODEL})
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
