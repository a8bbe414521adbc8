# The windows/ layer's source lists, shared by the app's Windows build and the mingw host test program.
set(VELKIN_WINDOWS_LOGIC_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/logic/title_bar_theme.cpp
    ${CMAKE_CURRENT_LIST_DIR}/logic/utf8_arguments.cpp
    ${CMAKE_CURRENT_LIST_DIR}/logic/window_scaling.cpp)
set(VELKIN_WINDOWS_HOST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/host/app_icon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host/com_apartment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host/command_line.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host/console.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host/host_entry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host/host_messages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host/title_bar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host/window_placement.cpp)
set(VELKIN_WINDOWS_INCLUDE_DIRS
    ${CMAKE_CURRENT_LIST_DIR}/logic
    ${CMAKE_CURRENT_LIST_DIR}/host
    ${CMAKE_CURRENT_LIST_DIR}/resources)
# Windows 10 API level, wide-character Win32 calls.
set(VELKIN_WINDOWS_DEFINITIONS UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00 WINVER=0x0A00)
set(VELKIN_WINDOWS_SYSTEM_LIBS dwmapi shcore ole32 shell32 user32 advapi32)
