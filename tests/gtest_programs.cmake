# The GoogleTest programs: natively, each case one test; in the Windows
# sub-build only built, since the Windows tree runs them under Wine.
if(CMAKE_CROSSCOMPILING)
  # Built from the system's sources for Windows.
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

function(quorlin_gtest target)
  if(CMAKE_CROSSCOMPILING)
    # Beside the add-in, where the Windows tree runs them.
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  else()
    gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
endfunction()

add_executable(engine_tests symbol_lookup_test.cpp element_reference_test.cpp calculator_test.cpp
  formula_cases.cpp)
target_link_libraries(engine_tests PRIVATE quorlin_engine GTest::gtest_main)
quorlin_warnings(engine_tests)
quorlin_gtest(engine_tests)

add_executable(engine_alloc_failure_tests calculator_alloc_failure_test.cpp failing_allocator.cpp
  formula_cases.cpp)
target_link_libraries(engine_alloc_failure_tests PRIVATE quorlin_engine GTest::gtest_main)
quorlin_warnings(engine_alloc_failure_tests)
quorlin_gtest(engine_alloc_failure_tests)

# The shell, through the stand-in host: each test loads the add-in module
# afresh from beside the test program, as mw loads it.
add_executable(host_call_tests host_call_test.cpp)
quorlin_host_program(host_call_tests)
target_link_libraries(host_call_tests PRIVATE quorlin_host_call GTest::gtest_main)
quorlin_gtest(host_call_tests)

add_executable(addin_tests lifecycle_test.cpp mw_function_test.cpp host_failure_test.cpp
  standin_host_test.cpp)
quorlin_host_program(addin_tests)
target_link_libraries(addin_tests PRIVATE GTest::gtest_main)
quorlin_gtest(addin_tests)

# Millions of numbers through the host's formatting: not for valgrind.
add_executable(cell_format_tests cell_format_test.cpp formula_cases.cpp)
target_link_libraries(cell_format_tests PRIVATE standin_host quorlin_engine GTest::gtest_main)
quorlin_warnings(cell_format_tests)
quorlin_gtest(cell_format_tests)

# The module binds operator new from the program that loads it; a Windows DLL
# links its own (its heap is failed through its imports by xll_heap_test).
if(NOT WIN32)
  add_executable(mw_alloc_failure_tests mw_alloc_failure_test.cpp failing_allocator.cpp
    formula_cases.cpp)
  quorlin_host_program(mw_alloc_failure_tests)
  target_link_libraries(mw_alloc_failure_tests PRIVATE quorlin_engine GTest::gtest_main)
  quorlin_gtest(mw_alloc_failure_tests)
endif()
