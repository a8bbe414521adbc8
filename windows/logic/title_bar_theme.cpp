/*
 * Maps an optional registry number to a title bar choice, keeping absent apart from zero.
 */
#include "title_bar_theme.h"

namespace velkin::windows {

TitleBarTheme titleBarThemeFor(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return TitleBarTheme::Unchanged;
    return *appsUseLightTheme == 0 ? TitleBarTheme::Dark : TitleBarTheme::Light;
}

} // namespace velkin::windows
