// Entry of velkin.exe: the Windows host set-up around the same app start as on other platforms.
#include "host_entry.h"
#include "run_velkin.h"
#include "toast_activator.h"
#include "toast_presenter.h"
#include "window_chrome.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

// How long a start by COM waits for the click it was started for.
constexpr unsigned long kActivationWaitMs = 10000;

} // namespace

// Qt's entry point library turns WinMain into this main; the host rebuilds the arguments itself
// from the UTF-16 command line.
int main(int, char **)
{
    // Before any window: the taskbar and the toasts file the app under the Start-menu shortcut's id.
    velkin::windows::setAppUserModelId();
    return velkin::windows::runWindowsHost([](int argc, char **argv) {
        velkin::windows::ToastActivator activator;
        velkin::PlatformHooks hooks {.windowCreated = &velkin::windows::prepareAppWindow};
        if (velkin::windows::startedForActivation(argc, argv)) {
            // Started for a click on a toast of an app that had ended: COM delivers the click once
            // the class is offered, so the task is known before the single-instance check.
            if (activator.registerClass() && activator.waitForActivation(kActivationWaitMs))
                hooks.taskToOpen = QString::fromStdWString(activator.takeQueued().value_or(std::wstring()));
        } else if (argc == 2 && argv[1][0] != '-') {
            // Where Windows starts the app without the activator, the toast's launch argument (the
            // task id) is the command line.
            hooks.taskToOpen = QString::fromUtf8(argv[1]);
        }
        hooks.taskOpenerReady = [&activator](std::function<void(const QString &)> openTask) {
            // The running instance answers the clicks on toasts of earlier runs (Action Center).
            activator.registerClass();
            activator.setHandler([openTask](const std::wstring &launchArgument) {
                // Activate returns to COM first; the task opens from the event loop.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [openTask, taskId = QString::fromStdWString(launchArgument)] { openTask(taskId); },
                    Qt::QueuedConnection);
            });
        };
        return velkin::runVelkin(argc, argv, hooks);
    });
}
