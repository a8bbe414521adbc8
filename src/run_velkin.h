// Starts the app: Qt application, QML engine and root window; returns the exit code.
// main.cpp calls it on Linux; the Windows host entry (windows/app) calls it with its hooks.
// SIGTERM and SIGINT (on Windows the console's control events) quit it like closing the window.
#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

class QWindow;

namespace velkin {

class AppEntry;

struct PlatformHooks
{
    // Called once the root window exists (the Windows host applies its title bar and placement).
    std::function<void(QWindow *)> windowCreated;
    // Awaited before the entry starts its session check; a test driver of the app uses it to
    // hand over a session and then drives the entry. None: the entry starts at once.
    std::function<QCoro::Task<>(AppEntry &)> beforeStart;
    // A task to open as soon as the workspace is there (the process was started by a click on a
    // reminder notification). When another instance runs, it is handed over to that one instead.
    QString taskToOpen;
    // Called once this process is the running instance, with the function that opens a task the
    // way a click on a notification does; the host sends its own clicks there.
    std::function<void(std::function<void(const QString &taskId)>)> taskOpenerReady;
};

// The exit code when VELKIN_APPWRITE_ENDPOINT or VELKIN_APPWRITE_PROJECT is refused.
inline constexpr int exitCodeRefusedConfiguration = 2;

int runVelkin(int argc, char *argv[], const PlatformHooks &hooks = {});

} // namespace velkin
