# The short fuzz runs of the test suite. The targets need clang's libFuzzer and sanitizer
# runtimes, so they are built in a clang tree of their own (VELKIN_FUZZ) inside this build; each
# runs for VELKIN_FUZZ_SECONDS as a test labelled "fuzz".
set(VELKIN_FUZZ_SECONDS 30 CACHE STRING "Seconds each fuzz target runs in the test suite")
set(VELKIN_FUZZ_BUILD_JOBS "$ENV{VELKIN_JOBS}" CACHE STRING
    "Parallel jobs of the fuzz tree's build (default: VELKIN_JOBS at configure time, else the build tool's own)")
include(${CMAKE_CURRENT_SOURCE_DIR}/target_list.cmake)

find_program(VELKIN_CLANGXX NAMES clang++ clang++-14)
set(fuzzer_runtime)
if(VELKIN_CLANGXX)
    execute_process(COMMAND ${VELKIN_CLANGXX} -print-file-name=libclang_rt.fuzzer-x86_64.a
        OUTPUT_VARIABLE fuzzer_runtime OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT VELKIN_CLANGXX OR NOT IS_ABSOLUTE "${fuzzer_runtime}" OR NOT EXISTS "${fuzzer_runtime}")
    message(WARNING "Fuzz tests skipped: clang++ with libFuzzer not found (scripts/install-deps.sh installs them)")
    return()
endif()

set(tree ${CMAKE_CURRENT_BINARY_DIR}/targets)
set(build_jobs)
if(VELKIN_FUZZ_BUILD_JOBS)
    set(build_jobs --parallel ${VELKIN_FUZZ_BUILD_JOBS})
endif()
set(programs)
foreach(name IN LISTS VELKIN_FUZZ_TARGETS)
    list(APPEND programs ${tree}/fuzz/fuzz_${name})
endforeach()

include(ExternalProject)
ExternalProject_Add(velkin_fuzz_tree
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${tree}
    CMAKE_CACHE_ARGS
        -DCMAKE_CXX_COMPILER:FILEPATH=${VELKIN_CLANGXX}
        -DCMAKE_BUILD_TYPE:STRING=RelWithDebInfo
        -DVELKIN_FUZZ:BOOL=ON
        -DVELKIN_BUILD_TESTS:BOOL=OFF
        -DVELKIN_BUILD_BENCHMARKS:BOOL=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${tree} --target velkin_fuzz_targets ${build_jobs}
    # The sources live outside the external project's view of changes; let its own build decide.
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${programs})

foreach(name IN LISTS VELKIN_FUZZ_TARGETS)
    add_test(NAME fuzz_${name}
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run_target.sh ${tree}/fuzz/fuzz_${name}
            ${PROJECT_SOURCE_DIR}/tests/fuzz-corpus/${name} ${CMAKE_CURRENT_BINARY_DIR}/runs/${name}
            ${VELKIN_FUZZ_SECONDS})
    math(EXPR timeout "${VELKIN_FUZZ_SECONDS} + 120")
    set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz TIMEOUT ${timeout})
endforeach()
