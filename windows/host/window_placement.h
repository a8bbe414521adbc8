// Opens the top-level window at its logical origin and size, scaled for the monitor it lands on.
#pragma once

#include "window_scaling.h"

#include <windows.h>

namespace velkin::windows {

// Effective DPI of the monitor nearest to the point; the base DPI when the system cannot tell.
unsigned dpiOfNearestMonitor(POINT point);

// The initial window rectangle (frame included) in physical pixels.
PixelRect initialWindowRect();

// Moves and sizes the window to the rectangle the system suggested with a DPI change.
void applySuggestedRect(HWND window, const RECT &suggested);

} // namespace velkin::windows
