// Decides the title bar from the system's "AppsUseLightTheme" registry value.
#pragma once

#include <cstdint>
#include <optional>

namespace velkin::windows {

enum class TitleBarTheme { Unchanged, Light, Dark };

// An unreadable value leaves the title bar as the system drew it; 0 means dark apps, anything else light.
TitleBarTheme titleBarThemeFor(std::optional<std::uint32_t> appsUseLightTheme);

} // namespace velkin::windows
