/*
 * Keeps one waiting entry and one timer per id and calls _onDue once the clock has reached the
 * entry's instant. add() arms the timer; onTimeout() either arms it again for the rest of the wait
 * or removes the entry and reports it. Firing does not fill _firedAt here, so the owner records it
 * through markFired().
 */
#include "services/reminder_timetable.h"

#include <algorithm>
#include <chrono>

namespace {
// Long waits are cut into steps: a timer interval is an int of milliseconds, and a wake-up now and
// then re-reads the clock after the machine slept.
constexpr std::chrono::milliseconds kLongestTimerStep = std::chrono::hours(1);
} // namespace

ReminderTimetable::ReminderTimetable(Clock &clock, TimerSource &timers, DueCallback onDue, QObject *parent)
    : QObject(parent), _clock(clock), _timers(timers), _onDue(std::move(onDue))
{ }

void ReminderTimetable::add(int id, Entry entry)
{
    _firedAt.remove(id);
    Waiting &waiting = _waiting[id];
    waiting.entry = std::move(entry);
    if (!waiting.timer) {
        waiting.timer = _timers.createTimer(this);
        connect(waiting.timer, &OneShotTimer::timeout, this, [this, id] { onTimeout(id); });
    }
    arm(waiting);
}

void ReminderTimetable::remove(int id)
{
    const auto found = _waiting.find(id);
    if (found == _waiting.end())
        return;
    if (found->timer) {
        found->timer->stop();
        // remove() also runs inside this timer's own timeout signal, where deleting it directly
        // would destroy the sender mid-emission.
        found->timer->deleteLater();
    }
    _waiting.erase(found);
}

void ReminderTimetable::forget(int id)
{
    _firedAt.remove(id);
    remove(id);
}

void ReminderTimetable::clear()
{
    const QList<int> ids = _waiting.keys();
    for (const int id : ids)
        remove(id);
    _firedAt.clear();
}

bool ReminderTimetable::hasFiredAt(int id, DateTime when) const
{
    const auto fired = _firedAt.constFind(id);
    return fired != _firedAt.constEnd() && *fired == when;
}

void ReminderTimetable::unmarkFired(int id, DateTime when)
{
    if (hasFiredAt(id, when))
        _firedAt.remove(id);
}

void ReminderTimetable::arm(Waiting &waiting)
{
    using namespace std::chrono;
    const qint64 micros = _clock.now().microsTo(waiting.entry.when);
    // Rounded up, so the timer never fires before the instant.
    const milliseconds untilDue((micros + 999) / 1000);
    // A wait of 2.5 hours runs as steps of 1 h, 1 h and 30 min; an instant already past starts the
    // timer with 0.
    waiting.timer->start(std::clamp(untilDue, milliseconds(0), kLongestTimerStep));
}

void ReminderTimetable::onTimeout(int id)
{
    const auto found = _waiting.find(id);
    if (found == _waiting.end())
        return;
    if (found->entry.when > _clock.now()) {
        arm(*found);
        return;
    }
    // Copied before remove() invalidates the iterator; the callback comes last, so it may add the
    // same id again.
    Entry due = found->entry;
    remove(id);
    _onDue(id, std::move(due));
}
