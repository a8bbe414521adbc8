# velkin_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [LABEL unit|integration|view|...] [ENV k=v...])
# Builds one Qt Test executable and registers it with CTest under a label, and under the name of its
# tests/ folder (state, services, ...), so one area's tests run with ctest -L <folder>.
function(velkin_add_test)
    cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
    if(NOT T_LABEL)
        set(T_LABEL unit)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    qt_add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} velkin_test_support Qt6::Test velkin_warnings)
    # The first library named is the one under test: its tests in this folder share a precompiled header.
    if(T_LIBS)
        list(GET T_LIBS 0 tested)
        if(tested MATCHES "^velkin_" AND NOT tested STREQUAL velkin_windows_logic)
            velkin_reuse_test_headers(${T_NAME} ${tested})
        endif()
    endif()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set_tests_properties(${T_NAME} PROPERTIES
        LABELS "${T_LABEL};${area}"
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FORCE_STDERR_LOGGING=1;${T_ENV}")
endfunction()
