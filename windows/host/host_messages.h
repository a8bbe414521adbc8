// The host's share of the top-level window's messages: DPI moves and colourisation changes.
#pragma once

#include "title_bar.h"

#include <windows.h>

namespace velkin::windows {

// Returns true when the message is fully handled (its result is 0); false lets the window's own
// handling run as well.
bool handleHostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                             SetWindowAttributeFunction setAttribute = nullptr);

} // namespace velkin::windows
