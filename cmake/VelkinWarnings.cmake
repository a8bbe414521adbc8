# Warning flags shared by every target of the project.
add_library(velkin_warnings INTERFACE)
target_compile_options(velkin_warnings INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wno-missing-field-initializers>)
# QCoro needs the coroutine switch on g++ 12.
target_compile_options(velkin_warnings INTERFACE $<$<CXX_COMPILER_ID:GNU>:-fcoroutines>)
