// The text caret blinks while the user works and stands still once the keyboard, mouse and touch
// have rested for a while, as Windows' own edit controls do after five seconds (GTK after ten):
// a window at rest then draws nothing, however long a text field keeps the focus.
#pragma once

#include <QObject>

#include <chrono>

class OneShotTimer;
class QGuiApplication;
class TimerSource;

class CaretBlinkTimeout final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultRest {5000};

    // Watches the input of every window of app; the caret blinks again at the next input.
    CaretBlinkTimeout(QGuiApplication &app, TimerSource &timers,
                      std::chrono::milliseconds rest = kDefaultRest);
    ~CaretBlinkTimeout() override;

    bool isBlinking() const { return !_standingStill; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onInput();
    void standStill();

    OneShotTimer *_rest = nullptr;
    std::chrono::milliseconds _restLength;
    bool _standingStill = false;
};
