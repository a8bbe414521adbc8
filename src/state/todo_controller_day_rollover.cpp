// The day rollover: views that depend on today's date (My Day, overdue marks, suggestions) are
// recomputed one second after every local midnight and on resume when the date has moved on.
// No record changes.
#include "state/todo_controller.h"

#include <chrono>

void TodoController::startDayRolloverWatcher()
{
    _dayRolloverActive = true;
    _lastKnownDay = _today();
    _scheduleMidnightRollover();
}

bool TodoController::refreshForDayChange()
{
    const DateTime today = _today();
    if (today == _lastKnownDay)
        return false;
    _lastKnownDay = today;
    if (_dayRolloverActive)
        _scheduleMidnightRollover();
    notifyListeners();
    return true;
}

void TodoController::_scheduleMidnightRollover()
{
    _cancelTimer(_midnightTimer);
    if (!_dayRolloverActive)
        return;
    const DateTime now = _now();
    // Calendar day + 1 in local time, so month and year ends and daylight-saving days come out
    // right (a fixed 24 hours would not).
    const DateTime nextMidnight = DateTime::fromLocal(now.localDate().addDays(1));
    const qint64 delayMicros = now.microsTo(nextMidnight) + DateTime::kMicrosPerSecond;
    // Rounded up: firing early could land before midnight and find the old day.
    const auto delay =
        std::chrono::milliseconds((delayMicros + DateTime::kMicrosPerMilli - 1) / DateTime::kMicrosPerMilli);
    if (!_midnightTimer) {
        _midnightTimer = _timers->createTimer(this);
        connect(_midnightTimer, &OneShotTimer::timeout, this, &TodoController::_onMidnightTimer);
    }
    _midnightTimer->start(delay);
}

void TodoController::_onMidnightTimer()
{
    refreshForDayChange();
    if (_dayRolloverActive)
        _scheduleMidnightRollover();
}
