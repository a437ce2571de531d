# talvex_test(NAME SOURCES... LIBS libs... [MAIN source] [LABELS labels...]): a GoogleTest executable
# registered with CTest. MAIN is the suite's own main (a platform suite registering its module's types).
function(talvex_test name)
  cmake_parse_arguments(T "" "MAIN" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_MAIN})
  # Tests of the module start from a main that registers every subsystem first.
  if(T_MAIN)
    set(_main "")
  elseif("talvex" IN_LIST T_LIBS)
    set(_main talvex_test_main)
  else()
    set(_main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest ${_main} GTest::gmock)
  # The tests' own code is compiled without optimisation: it compiles in half the time, which
  # was most of a build's, and runs for moments. The code under test keeps the build's.
  target_compile_options(${name} PRIVATE -O0)
  target_compile_definitions(${name} PRIVATE
    TALVEX_CONTENT_DIR="${TALVEX_CONTENT_DIR}"
    TALVEX_SAMPLES_DIR="${TALVEX_SAMPLES_DIR}"
    TALVEX_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  # NO_PRETTY_VALUES keeps byte dumps of table cases out of the test names.
  set(_props TIMEOUT 300)
  if(T_LABELS)
    list(APPEND _props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${_props})
endfunction()

# talvex_bench(NAME SOURCES... LIBS libs...): a Google Benchmark executable.
function(talvex_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  if("talvex" IN_LIST B_LIBS)
    set(_main talvex_bench_main)
  else()
    set(_main benchmark::benchmark_main)
  endif()
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark ${_main})
  target_compile_definitions(${name} PRIVATE
    TALVEX_CONTENT_DIR="${TALVEX_CONTENT_DIR}"
    TALVEX_SAMPLES_DIR="${TALVEX_SAMPLES_DIR}")
  # Every case once, for a moment each, so that a bench that no longer runs fails the tests
  # (ctest -L bench runs them alone, ctest -LE bench leaves them out). A case that stops with an
  # error still exits 0; its "ERROR OCCURRED" line fails the test.
  add_test(NAME bench.${name} COMMAND ${name} --benchmark_min_time=0.001)
  set_tests_properties(bench.${name} PROPERTIES LABELS bench TIMEOUT 300
                       FAIL_REGULAR_EXPRESSION "ERROR OCCURRED")
endfunction()

# talvex_fuzz(NAME SOURCES... LIBS libs...): a libFuzzer target, only with TALVEX_FUZZ on clang.
function(talvex_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(TALVEX_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    set_property(GLOBAL APPEND PROPERTY TALVEX_FUZZ_TARGETS ${name})
  endif()
endfunction()
