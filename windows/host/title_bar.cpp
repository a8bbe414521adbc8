/*
 * Maps the user's light or dark app setting to a title-bar theme and passes it to the window
 * manager.
 */
#include "title_bar.h"

#include <dwmapi.h>

namespace velkin::windows {

std::optional<std::uint32_t> readAppsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    // A missing value becomes nullopt rather than 0, which would read as a real setting.
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

TitleBarTheme applyTitleBarTheme(HWND window, SetWindowAttributeFunction setAttribute)
{
    const TitleBarTheme theme = titleBarThemeFor(readAppsUseLightTheme());
    if (theme == TitleBarTheme::Unchanged)
        return theme;
    // The attribute takes a 4-byte BOOL; a one-byte C++ bool would have the wrong size.
    const BOOL dark = theme == TitleBarTheme::Dark ? TRUE : FALSE;
    (setAttribute ? setAttribute : &DwmSetWindowAttribute)(window, kImmersiveDarkModeAttribute, &dark,
                                                           sizeof(dark));
    return theme;
}

} // namespace velkin::windows
