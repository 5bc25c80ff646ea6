# Cross-compiling for 32-bit Windows with Debian's mingw-w64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QUORLIN_TOOL_PREFIX i686-w64-mingw32)

include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
