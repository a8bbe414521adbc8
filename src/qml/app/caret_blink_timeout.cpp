#include "qml/app/caret_blink_timeout.h"

#include "core/clock.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace {

// A flash time of 0 stops the blinking of Qt Quick's carets (they stay shown); -1 gives the
// platform's own back.
constexpr int kStill = 0;
constexpr int kPlatformFlashTime = -1;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: // a key a shortcut takes never arrives as a key press
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::FocusIn:
        return true;
    default:
        return false;
    }
}

} // namespace

CaretBlinkTimeout::CaretBlinkTimeout(QGuiApplication &app, TimerSource &timers,
                                     std::chrono::milliseconds rest)
    : _rest(timers.createTimer(this)), _restLength(rest)
{
    connect(_rest, &OneShotTimer::timeout, this, &CaretBlinkTimeout::standStill);
    app.installEventFilter(this);
    _rest->start(_restLength);
}

CaretBlinkTimeout::~CaretBlinkTimeout()
{
    if (_standingStill)
        QGuiApplication::styleHints()->setCursorFlashTime(kPlatformFlashTime);
}

bool CaretBlinkTimeout::eventFilter(QObject *, QEvent *event)
{
    // An input passes the window and then its items; each copy only rearms the same timer.
    if (isUserInput(event->type()))
        onInput();
    return false;
}

void CaretBlinkTimeout::onInput()
{
    if (_standingStill) {
        _standingStill = false;
        QGuiApplication::styleHints()->setCursorFlashTime(kPlatformFlashTime);
    }
    _rest->start(_restLength);
}

void CaretBlinkTimeout::standStill()
{
    _standingStill = true;
    QGuiApplication::styleHints()->setCursorFlashTime(kStill);
}
