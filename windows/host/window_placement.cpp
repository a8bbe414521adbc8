/*
 * Works out the window's first rectangle from a monitor's DPI, and applies the one Windows
 * suggests when the DPI changes.
 */
#include "window_placement.h"

#include <shellscalingapi.h>

namespace velkin::windows {

unsigned dpiOfNearestMonitor(POINT point)
{
    HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (!monitor || FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) || dpiX == 0)
        return kBaseDpi;
    return dpiX;
}

PixelRect initialWindowRect()
{
    // The unscaled origin picks the monitor, since the scale is not known before that.
    const POINT origin {kInitialLogicalWindow.x, kInitialLogicalWindow.y};
    return scaleToDpi(kInitialLogicalWindow, dpiOfNearestMonitor(origin));
}

void applySuggestedRect(HWND window, const RECT &suggested)
{
    // RECT holds edges, while SetWindowPos wants width and height.
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace velkin::windows
