# Flags of the fuzz build (VELKIN_FUZZ): every library the targets link is instrumented for
# libFuzzer's coverage and checked by AddressSanitizer and UndefinedBehaviorSanitizer.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VELKIN_FUZZ needs clang with libFuzzer: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
# Undefined behaviour aborts, so libFuzzer records it as a crash instead of printing and going on.
# clang 14 cannot emit the function-type check for coroutine frames ("Cannot represent a
# difference across sections"), so that one check of the undefined group is left out.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
    -fno-sanitize-recover=undefined -fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/ubsan_ignore.txt
    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined -fno-sanitize=function)
