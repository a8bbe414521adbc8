// Entry of velkin.exe: the Windows host set-up around the same app start as on other platforms.
#include "host_entry.h"
#include "run_velkin.h"
#include "toast_presenter.h"
#include "window_chrome.h"

// Qt's entry point library turns WinMain into this main; the host rebuilds the arguments itself
// from the UTF-16 command line.
int main(int, char **)
{
    // Before any window: the taskbar and the toasts file the app under the Start-menu shortcut's id.
    velkin::windows::setAppUserModelId();
    return velkin::windows::runWindowsHost([](int argc, char **argv) {
        return velkin::runVelkin(argc, argv, {.windowCreated = &velkin::windows::prepareAppWindow});
    });
}
