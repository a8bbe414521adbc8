// The frame that answers a key press or a click is drawn as soon as the work of that input is done.
// Where the display does not pace frames (X11 without vsync'd GL, the software renderer), Qt's
// platform windows serve an update request only after 5 ms of idle time, to gather more events into
// the frame: a third of a 60 Hz frame's budget spent waiting before the user sees the result. Only
// input moves that frame forward; animations, timers and sync keep Qt's own pacing, which joins
// changes a few milliseconds apart into one frame.
#pragma once

#include <QObject>
#include <QTimer>

class QGuiApplication;
class QWindow;

class InputFrameTrigger final : public QObject
{
    Q_OBJECT

public:
    // Watches the input of every window of app.
    explicit InputFrameTrigger(QGuiApplication &app);

    // Draws window's waiting update now, if Qt holds one back; returns whether it did.
    static bool serveWaitingUpdate(QWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void serveWaitingUpdates();

    // Zero interval: fires once the input's own work and what it queued have run.
    QTimer _afterInput;
};
