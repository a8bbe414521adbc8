# The Windows reminder notifications: toasts and their COM activator, the notification-area balloon,
# and the choice between them.
set(VELKIN_WINDOWS_NOTIFICATION_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/notification_activation_callback.h
    ${CMAKE_CURRENT_LIST_DIR}/notification_identity.h
    ${CMAKE_CURRENT_LIST_DIR}/balloon_presenter.h ${CMAKE_CURRENT_LIST_DIR}/balloon_presenter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/toast_presenter.h ${CMAKE_CURRENT_LIST_DIR}/toast_presenter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/toast_activator.h ${CMAKE_CURRENT_LIST_DIR}/toast_activator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform_reminder_backend_windows.cpp)
set(VELKIN_WINDOWS_NOTIFICATION_DEFINITIONS UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00 WINVER=0x0A00)
set(VELKIN_WINDOWS_NOTIFICATION_LIBS shell32 ole32 user32)
