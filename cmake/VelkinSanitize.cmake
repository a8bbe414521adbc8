# VELKIN_SANITIZE: every target of the tree is built with AddressSanitizer and
# UndefinedBehaviorSanitizer, so a memory fault or undefined behaviour in the app's code stops the
# test that drives it. Undefined behaviour aborts instead of printing and going on, or a test that
# only prints would still pass. scripts/run-sanitized-tests.sh builds and runs the tests in a
# build folder of its own.
if(VELKIN_FUZZ)
    message(FATAL_ERROR "VELKIN_SANITIZE and VELKIN_FUZZ are separate builds: VELKIN_FUZZ already sanitizes")
endif()
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
