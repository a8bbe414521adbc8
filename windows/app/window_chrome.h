// Gives the app's Qt window the host's placement, icon and title bar, and follows colourisation changes.
#pragma once

class QWindow;

namespace velkin::windows {

// Called once the root window exists: moves it to the initial rectangle for its monitor, sets icon
// group 101, applies the title-bar theme and re-applies it on every colourisation change.
void prepareAppWindow(QWindow *window);

} // namespace velkin::windows
