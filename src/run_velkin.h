// Starts the app: Qt application, QML engine and root window; returns the exit code.
// main.cpp calls it on Linux; the Windows host entry (windows/app) calls it with its hooks.
#pragma once

#include <functional>

class QWindow;

namespace velkin {

struct PlatformHooks
{
    // Called once the root window exists (the Windows host applies its title bar and placement).
    std::function<void(QWindow *)> windowCreated;
};

int runVelkin(int argc, char *argv[], const PlatformHooks &hooks = {});

} // namespace velkin
