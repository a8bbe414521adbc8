# The fuzz targets (one source file each) and the target building them all.
include(${CMAKE_CURRENT_LIST_DIR}/target_list.cmake)

add_library(velkin_fuzz_support INTERFACE)
target_include_directories(velkin_fuzz_support INTERFACE ${CMAKE_CURRENT_LIST_DIR})

add_custom_target(velkin_fuzz_targets)
foreach(name IN LISTS VELKIN_FUZZ_TARGETS)
    add_executable(fuzz_${name} ${CMAKE_CURRENT_LIST_DIR}/fuzz_${name}.cpp ${CMAKE_CURRENT_LIST_DIR}/fuzz_support.h)
    target_link_libraries(fuzz_${name} PRIVATE velkin_services velkin_fuzz_support velkin_warnings)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(velkin_fuzz_targets fuzz_${name})
endforeach()
