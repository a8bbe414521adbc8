#include "qml/app/input_frame_trigger.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimerEvent>
#include <QWindow>

namespace {

// Qt's idle time before a platform window serves an update request; a user's own
// QT_QPA_UPDATE_IDLE_TIME above it is left alone.
constexpr int kPlatformUpdateIdleMs = 5;

bool answersInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: // a button clicked with the space bar clicks on the release
    case QEvent::Shortcut: // a key a shortcut takes never arrives as a key press
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        // Moves, drags and wheels come many to a frame: Qt's pacing joins them.
        return false;
    }
}

} // namespace

InputFrameTrigger::InputFrameTrigger(QGuiApplication &app)
{
    _afterInput.setSingleShot(true);
    _afterInput.setInterval(0);
    connect(&_afterInput, &QTimer::timeout, this, &InputFrameTrigger::serveWaitingUpdates);
    app.installEventFilter(this);
}

bool InputFrameTrigger::eventFilter(QObject *, QEvent *event)
{
    // An input passes the window and then its items; each copy finds the timer already started.
    if (answersInput(event->type()) && !_afterInput.isActive())
        _afterInput.start();
    return false;
}

void InputFrameTrigger::serveWaitingUpdates()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isExposed())
            serveWaitingUpdate(window);
    }
}

bool InputFrameTrigger::serveWaitingUpdate(QWindow *window)
{
    // A requested update waits on a precise timer the platform window starts on the QWindow; that
    // timer's event, sent now, makes the platform window deliver the update request at once (and
    // stop the timer), exactly as when the timer fires. Where updates are paced otherwise (vsync,
    // Wayland frame callbacks) there is no such timer and nothing changes.
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(window->thread());
    if (!dispatcher)
        return false;
    const auto timers = dispatcher->registeredTimers(window);
    for (const QAbstractEventDispatcher::TimerInfo &timer : timers) {
        if (timer.timerType != Qt::PreciseTimer || timer.interval > kPlatformUpdateIdleMs)
            continue;
        QTimerEvent due(timer.timerId);
        QCoreApplication::sendEvent(window, &due);
        return true;
    }
    return false;
}
