/*
 * Routes two window messages to the placement and title-bar code and tells the caller whether to
 * stop there.
 */
#include "host_messages.h"

#include "window_placement.h"

namespace velkin::windows {

bool handleHostWindowMessage(HWND window, UINT message, WPARAM, LPARAM lParam,
                             SetWindowAttributeFunction setAttribute)
{
    switch (message) {
    case WM_DPICHANGED:
        applySuggestedRect(window, *reinterpret_cast<const RECT *>(lParam));
        return true;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyTitleBarTheme(window, setAttribute);
        // False although the theme was applied, so the window still handles the message.
        return false;
    default:
        return false;
    }
}

} // namespace velkin::windows
