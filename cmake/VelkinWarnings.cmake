# Warning flags shared by every target of the project.
add_library(velkin_warnings INTERFACE)
target_compile_options(velkin_warnings INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wno-missing-field-initializers>)
# QCoro needs the coroutine switch on g++ 12.
target_compile_options(velkin_warnings INTERFACE $<$<CXX_COMPILER_ID:GNU>:-fcoroutines>)
# RapidJSON 1.1's member iterators compare with operators clang's C++20 mode calls ambiguous; the
# fault is the header's (fixed upstream after 1.1), not the code comparing them.
target_compile_options(velkin_warnings INTERFACE $<$<CXX_COMPILER_ID:Clang>:-Wno-ambiguous-reversed-operator>)
