# Helpers every module uses, so that each folder's CMakeLists stays a few lines long.

# Our own code builds with warnings as errors, under GCC and under clang (the fuzz tree).
function(murkel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
endfunction()

# murkel_library(name SOURCES ... DEPS ...): a static library whose headers are included as
# "platform/core/Scene.h" etc. from the repository root.
function(murkel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_compile_definitions(${name} PUBLIC MURKEL_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
  murkel_warnings(${name})
endfunction()

# murkel_test(name SOURCES ... DEPS ...): a GoogleTest executable registered with ctest.
include(GoogleTest)
function(murkel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock murkel_test_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  murkel_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null")
endfunction()

# murkel_bench(name SOURCES ... DEPS ...): a Google Benchmark program, also run briefly by ctest.
function(murkel_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  murkel_warnings(${name})
  add_test(NAME ${name}.smoke COMMAND ${name} --benchmark_min_time=0.01)
  set_tests_properties(${name}.smoke PROPERTIES LABELS bench ENVIRONMENT "ALSOFT_DRIVERS=null")
endfunction()
