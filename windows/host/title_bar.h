// Light or dark title bar after the system's app theme, through the window manager's dark-mode attribute.
#pragma once

#include "title_bar_theme.h"

#include <windows.h>

#include <cstdint>
#include <optional>

namespace velkin::windows {

// The window manager's call, replaceable so a test can see what is asked of it.
using SetWindowAttributeFunction = HRESULT(WINAPI *)(HWND, DWORD, LPCVOID, DWORD);

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
inline constexpr DWORD kImmersiveDarkModeAttribute = 20;

// "AppsUseLightTheme" of the current user; nothing when it is missing or not a DWORD.
std::optional<std::uint32_t> readAppsUseLightTheme();

// Reads the theme and sets the attribute (a 4-byte boolean) unless the theme is unreadable.
TitleBarTheme applyTitleBarTheme(HWND window, SetWindowAttributeFunction setAttribute = nullptr);

} // namespace velkin::windows
