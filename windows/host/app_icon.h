// The application icon (icon group 101 of the executable) on a window's caption and task bar button.
#pragma once

#include <windows.h>

namespace velkin::windows {

// Icon group 101 at the size the system uses for large icons.
HICON loadAppIcon();

// Sets the large and small icon of a window created by another class (Qt's).
void setAppIcon(HWND window);

} // namespace velkin::windows
