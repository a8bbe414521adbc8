// The composition root: builds the services and the one TodoController of the process, hands the
// controller and the theme to QML, starts the watchers and the session, and maps the
// application's lifecycle onto the controller.
#pragma once

#include "qml/app/caret_blink_timeout.h"
#include "qml/app/input_frame_trigger.h"
#include "state/todo_controller.h"
#include "theme/app_theme.h"

#include <QObject>

#include <chrono>
#include <memory>

class QGuiApplication;

namespace velkin {

class AppEntry : public QObject
{
    Q_OBJECT

public:
    // Creates the controller (on the app's own services unless given others) and the theme and
    // registers them for QML; nothing starts yet.
    AppEntry();
    explicit AppEntry(ControllerServices services);
    ~AppEntry() override;

    TodoController &controller() { return *_controller; }
    AppTheme &theme() { return *_theme; }

    // Starts the day-rollover and reminder watchers and the session check (not awaited; it ends
    // with startupFinished()), lets the caret stand still when input rests, and follows the
    // application's state changes until quit.
    void start(QGuiApplication &app);

    // The lifecycle mapping: resumed, or inactive/hidden/suspended. The first activation at
    // start-up is not a resume.
    void onApplicationStateChanged(Qt::ApplicationState state);
    // Resumed: the day, due reminders and the sync engine catch up.
    void onResumed();
    // Inactive, hidden or suspended: the cache file is written and pending changes pushed now.
    void onLeftForeground();
    // Before the process ends, however it was asked to (window closed, SIGTERM, SIGINT): writes
    // the cache, tries for a bounded time to push the pending changes, writes the cache again
    // and ends the controller's notifications.
    void onQuit();

    // How long quitting waits for each cache write and for the push of pending changes.
    static constexpr std::chrono::milliseconds kQuitCacheWriteBound {3000};
    static constexpr std::chrono::milliseconds kQuitPushBound {5000};

Q_SIGNALS:
    // The session check started by start() has finished (signed in, signed out or offline).
    void startupFinished();

private:
    // Runs the event loop until a flush of the pending changes has ended or bound has passed;
    // true when it ended in time. Nothing to push (or no one to push for) ends at once.
    bool _pushPendingChangesBlocking(std::chrono::milliseconds bound);

    std::unique_ptr<TodoController> _controller;
    std::unique_ptr<AppTheme> _theme;
    TimerSource *_timers;
    std::unique_ptr<CaretBlinkTimeout> _caretBlink;
    std::unique_ptr<InputFrameTrigger> _inputFrames;
    bool _disposed = false;
    bool _wasInBackground = false;
};

} // namespace velkin
