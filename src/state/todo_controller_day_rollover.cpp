// The day rollover: views that depend on today's date (My Day, overdue marks, suggestions) are
// recomputed one second after every local midnight and on resume when the date has moved on.
// No record changes. Timers run on the monotonic clock, which neither follows a wall clock set
// forward or back nor (on some systems) counts a suspend, so until the last two minutes before
// midnight the timer waits a minute at most: a day that changed that way is noticed within one.
#include "state/todo_controller.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr std::chrono::milliseconds kLongestRolloverWait {60'000};

} // namespace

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
    auto delay =
        std::chrono::milliseconds((delayMicros + DateTime::kMicrosPerMilli - 1) / DateTime::kMicrosPerMilli);
    // The last wait before midnight is taken whole, so no look lands between midnight and the
    // second after it.
    if (delay > 2 * kLongestRolloverWait)
        delay = kLongestRolloverWait;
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
