/*
 * Owns the controller and the theme for the app's lifetime and ties them to the application's
 * events. The constructor publishes both to QML, so it must run before QML loads; start() then
 * begins the watchers and the session. Leaving the foreground flushes data, coming back refreshes
 * it, and quitting writes the cache and disposes the controller, after which state changes are
 * ignored.
 */
#include "qml/app_entry.h"

#include "core/async.h"
#include "qml/icon_font.h"
#include "qml/qml_types.h"

#include <QGuiApplication>

using namespace std::chrono_literals;

namespace velkin {

AppEntry::AppEntry() : AppEntry(ControllerServices::appDefaults()) {}

AppEntry::AppEntry(ControllerServices services)
    : _controller(std::make_unique<TodoController>(std::move(services))), _theme(std::make_unique<AppTheme>())
{
    _theme->setDark(_controller->isDarkMode());
    TodoControllerForeign::instance = _controller.get();
    AppThemeForeign::instance = _theme.get();
    Icons::family();
}

AppEntry::~AppEntry()
{
    onQuit();
    TodoControllerForeign::instance = nullptr;
    AppThemeForeign::instance = nullptr;
}

void AppEntry::start(QGuiApplication &app)
{
    _controller->startDayRolloverWatcher();
    _controller->startReminderWatcher();
    // The controller is passed as a parameter because a coroutine keeps its parameters in its
    // frame, while a capture would die with this temporary lambda at the first suspension.
    startDetached([](TodoController *controller) -> QCoro::Task<> {
        co_await controller->bootstrapSession();
        co_await controller->syncFromHomeWidget();
    }(_controller.get()));

    connect(&app, &QGuiApplication::applicationStateChanged, this, &AppEntry::onApplicationStateChanged);
    connect(&app, &QCoreApplication::aboutToQuit, this, &AppEntry::onQuit);
}

void AppEntry::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive) {
        // The activation at launch is no return, so the resume work waits until some other state
        // has been seen.
        if (_wasInBackground)
            onResumed();
        return;
    }
    _wasInBackground = true;
    onLeftForeground();
}

void AppEntry::onResumed()
{
    if (_disposed)
        return;
    _controller->refreshForDayChange();
    startDetached(_controller->checkDueReminders());
    startDetached(_controller->syncFromHomeWidget());
    startDetached(_controller->onAppResumed());
}

void AppEntry::onLeftForeground()
{
    if (_disposed)
        return;
    startDetached(_controller->flushLocalCache());
    startDetached(_controller->flushPendingChanges());
}

void AppEntry::onQuit()
{
    if (_disposed)
        return;
    // Both aboutToQuit and the destructor lead here; the flag lets only the first one flush and
    // dispose.
    _disposed = true;
    // The last cache write must reach the disk, but a stuck disk must not hang the quit.
    if (!_controller->flushLocalCacheBlocking(3s))
        qWarning("Velkin: the offline cache could not be written before quitting");
    _controller->dispose();
}

} // namespace velkin
