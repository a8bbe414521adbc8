# Build-time settings that change nothing in what the code does.
#
# VELKIN_DEBUG_INFO: "full" (-g, the default) or "lines" (-g1: line tables only, enough for backtraces
# and sanitizer reports; CI uses it, since much of a clean build's compile and link time goes into
# writing and linking full debug information).
set(VELKIN_DEBUG_INFO full CACHE STRING "Debug information of RelWithDebInfo builds: full or lines")
set_property(CACHE VELKIN_DEBUG_INFO PROPERTY STRINGS full lines)
if(VELKIN_DEBUG_INFO STREQUAL lines AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
elseif(NOT VELKIN_DEBUG_INFO STREQUAL full)
    message(FATAL_ERROR "VELKIN_DEBUG_INFO is '${VELKIN_DEBUG_INFO}', not full or lines")
endif()

# LLVM's linker where the compiler can use it: the tests link large static libraries into about a
# hundred programs, which GNU ld does several times slower.
option(VELKIN_USE_LLD "Link with lld where available" ON)
if(VELKIN_USE_LLD AND NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=lld" VELKIN_HAVE_LLD)
    if(VELKIN_HAVE_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()
