# The GoogleTest programs, each declared once below with quorlin_gtest_program.
#
# Natively each is built in this tree and each of its cases is one test. For
# Windows they are built in a sub-build: GoogleTest needs std::mutex, which the
# win32 thread model's compilers that build the shipped file lack. The places
# involved:
# - here: the declarations, which in the main Windows tree only record each
#   name in the global property QUORLIN_GTEST_PROGRAMS, so that no program can
#   be left out of the runs under Wine;
# - tests/CMakeLists.txt, its Windows part: the sub-build (ExternalProject)
#   and one test under Wine per recorded program;
# - CMakeLists.txt: the option QUORLIN_GTEST_TREE, which makes a tree build
#   these programs alone;
# - addin/CMakeLists.txt: in that tree, the target quorlin is a copy of the
#   main tree's quorlin.xll;
# - cmake/MingwToolchain.cmake: QUORLIN_THREAD_MODEL, posix in the sub-build.
set(quorlin_gtest_build OFF)
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  set(quorlin_gtest_build ON)
elseif(QUORLIN_GTEST_TREE)
  # Built from the system's sources for Windows.
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # GoogleTest's own warnings are not ours to make errors of.
  set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(quorlin_gtest_build ON)
endif()

# quorlin_gtest_program(NAME SOURCES file... [LIBRARIES lib...] [LOADS_ADDIN] [NATIVE_ONLY])
# LOADS_ADDIN: the program loads the add-in module from beside itself.
function(quorlin_gtest_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "LOADS_ADDIN;NATIVE_ONLY" "" "SOURCES;LIBRARIES")
  if(arg_NATIVE_ONLY AND WIN32)
    return()
  endif()
  if(NOT quorlin_gtest_build)
    set_property(GLOBAL APPEND PROPERTY QUORLIN_GTEST_PROGRAMS ${target})
    return()
  endif()
  add_executable(${target} ${arg_SOURCES})
  if(arg_LOADS_ADDIN)
    quorlin_host_program(${target})
  else()
    quorlin_warnings(${target})
  endif()
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
  if(NOT CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
endfunction()

quorlin_gtest_program(engine_tests
  SOURCES symbol_lookup_test.cpp element_reference_test.cpp calculator_test.cpp
          exact_weight_test.cpp formula_cases.cpp
  LIBRARIES quorlin_engine)

quorlin_gtest_program(engine_alloc_failure_tests
  SOURCES calculator_alloc_failure_test.cpp failing_allocator.cpp formula_cases.cpp
  LIBRARIES quorlin_engine)

# The shell, through the stand-in host: each test loads the add-in module
# afresh from beside the test program, as mw loads it.
quorlin_gtest_program(host_call_tests LOADS_ADDIN
  SOURCES host_call_test.cpp
  LIBRARIES quorlin_host_call)

quorlin_gtest_program(addin_tests LOADS_ADDIN
  SOURCES lifecycle_test.cpp mw_function_test.cpp host_failure_test.cpp standin_host_test.cpp
          formula_cases.cpp
  LIBRARIES quorlin_engine)

# Millions of numbers through the host's formatting: not for valgrind.
quorlin_gtest_program(cell_format_tests
  SOURCES cell_format_test.cpp formula_cases.cpp
  LIBRARIES standin_host quorlin_engine)

# The module binds operator new from the program that loads it; a Windows DLL
# links its own (its heap is failed through its imports by xll_heap_test).
quorlin_gtest_program(mw_alloc_failure_tests LOADS_ADDIN NATIVE_ONLY
  SOURCES mw_alloc_failure_test.cpp failing_allocator.cpp formula_cases.cpp
  LIBRARIES quorlin_engine)
