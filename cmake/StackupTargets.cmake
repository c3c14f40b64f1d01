# Helpers that give every target of ours the same language level, warnings and sanitizers.

if(STACKUP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# GCC 12 at -O3 (Release) reports overlapping and overflowing copies inside libstdc++'s own
# std::string and std::vector code (its bugs 105329 and 105651: false positives of that
# compiler's optimiser, not faults of ours). Only those two diagnostics are silenced, only for
# GCC before 13 in Release; every other warning stays an error in every build type.
set(STACKUP_GCC12_O3 "$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>,$<CONFIG:Release>>")
set(STACKUP_GCC12_O3_FALSE_POSITIVES "$<${STACKUP_GCC12_O3}:-Wno-restrict>" "$<${STACKUP_GCC12_O3}:-Wno-stringop-overflow>")

function(stackup_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter -Werror
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> ${STACKUP_GCC12_O3_FALSE_POSITIVES})
endfunction()

# stackup_library(name SOURCES a.cpp ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
function(stackup_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  stackup_warnings(${name})
endfunction()

# stackup_test(name SOURCES a_test.cpp ... DEPS libs...)
function(stackup_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  stackup_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# stackup_bench(name SOURCES a.cpp ... DEPS libs...)
function(stackup_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  stackup_warnings(${name})
endfunction()

# stackup_fuzz(name SOURCES a.cpp ... DEPS libs... [GUIDED libs...] [MAX_LEN bytes])
# A libFuzzer target and its bounded ctest run (20 s or 2,000,000 inputs) from the seeds in the
# directory's corpus/. New inputs go to the build tree, never to the seeds. GUIDED libraries
# get coverage guidance.
function(stackup_fuzz name)
  cmake_parse_arguments(ARG "" "MAX_LEN" "SOURCES;DEPS;GUIDED" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  stackup_warnings(${name})
  foreach(lib ${ARG_GUIDED})
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
  set(max_len)
  if(ARG_MAX_LEN)
    set(max_len -max_len=${ARG_MAX_LEN})
  endif()
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/corpus)
  file(MAKE_DIRECTORY ${scratch})
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=20 -runs=2000000 ${max_len} -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/
            ${scratch} ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
  set_tests_properties(${name} PROPERTIES TIMEOUT 120)
endfunction()

function(stackup_add_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
