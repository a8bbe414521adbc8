/*
 * Keeps simulated time and the timers that run on it. An armed timer stores a deadline and a
 * sequence number; advance() repeatedly asks earliestDue() for the next one, moves now up to it
 * and emits timeout. Timers belong to their parents, so the list holds guarded pointers that turn
 * null when a timer is deleted.
 */
#include "core/manual_clock.h"

#include <QCoreApplication>

ManualClock::ManualClock(DateTime start) : _now(start)
{ }

ManualClock::~ManualClock()
{
    // Timers can outlive the clock; without one, start() does nothing and remaining() is zero.
    for (const auto &timer : std::as_const(_timers)) {
        if (timer)
            timer->_clock = nullptr;
    }
}

OneShotTimer *ManualClock::createTimer(QObject *parent)
{
    auto *timer = new ManualTimer(this, parent);
    _timers.append(timer);
    return timer;
}

ManualTimer *ManualClock::earliestDue(DateTime limit) const
{
    ManualTimer *best = nullptr;
    for (const auto &timer : _timers) {
        if (!timer || !timer->_active || timer->_deadline > limit)
            continue;
        // Equal deadlines fire in the order they were armed; arming again moves a timer behind.
        if (!best || timer->_deadline < best->_deadline
            || (timer->_deadline == best->_deadline && timer->_sequence < best->_sequence))
            best = timer;
    }
    return best;
}

void ManualClock::advance(std::chrono::microseconds step)
{
    const DateTime target = _now.addMicros(step.count());
    while (ManualTimer *timer = earliestDue(target)) {
        // setNow() may have passed the deadline already, and time must not step back here.
        if (timer->_deadline > _now)
            _now = timer->_deadline;
        // Cleared before the signal so that a handler can arm the same timer again.
        timer->_active = false;
        Q_EMIT timer->timeout();
        QCoreApplication::sendPostedEvents();
    }
    _now = target;
    _timers.removeIf([](const QPointer<ManualTimer> &t) { return t.isNull(); });
}

void ManualClock::jumpWallClock(DateTime now)
{
    // From 12:00 to 13:00, a 12:05 deadline becomes 13:05: five minutes remain either way.
    const qint64 shift = _now.microsTo(now);
    for (const auto &timer : std::as_const(_timers)) {
        if (timer && timer->_active)
            timer->_deadline = timer->_deadline.addMicros(shift);
    }
    _now = now;
}

void ManualClock::fireDue()
{
    advance(std::chrono::microseconds(0));
}

int ManualClock::activeTimerCount() const
{
    int count = 0;
    for (const auto &timer : _timers)
        count += (timer && timer->_active) ? 1 : 0;
    return count;
}

std::optional<DateTime> ManualClock::nextDeadline() const
{
    std::optional<DateTime> best;
    for (const auto &timer : _timers) {
        if (timer && timer->_active && (!best || timer->_deadline < *best))
            best = timer->_deadline;
    }
    return best;
}

ManualTimer::ManualTimer(ManualClock *clock, QObject *parent) : OneShotTimer(parent), _clock(clock)
{ }

ManualTimer::~ManualTimer() = default;

void ManualTimer::start(std::chrono::milliseconds interval)
{
    if (!_clock)
        return;
    _active = true;
    _deadline = _clock->now().addMillis(std::max<qint64>(0, interval.count()));
    _sequence = ++_clock->_armSequence;
}

std::chrono::milliseconds ManualTimer::remaining() const
{
    if (!_active || !_clock)
        return std::chrono::milliseconds(0);
    // Whole milliseconds, rounded down: 1500 microseconds left gives 1.
    return std::chrono::milliseconds(std::max<qint64>(0, _clock->now().microsTo(_deadline) / 1000));
}
