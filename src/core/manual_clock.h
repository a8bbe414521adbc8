// A clock and timer source that only move when told to: tests set a start instant and call
// advance(), which fires every timer that falls due, in deadline order, at its own instant.
#pragma once

#include "core/clock.h"

#include <QList>
#include <QPointer>

class ManualTimer;

class ManualClock final : public Clock, public TimerSource
{
public:
    explicit ManualClock(DateTime start = DateTime::fromLocal(2025, 3, 9, 12, 0));
    ~ManualClock() override;

    DateTime now() const override { return _now; }
    OneShotTimer *createTimer(QObject *parent) override;

    // Moves now forward, firing due timers one at a time (a timer armed by a handler fires in
    // the same call when it falls within the step). Also processes posted Qt events after each
    // firing, so queued work triggered by a timer runs before the next one.
    void advance(std::chrono::microseconds step);
    // Jumps to an instant without firing timers in between (a clock set by the user).
    void setNow(DateTime now) { _now = now; }
    // Moves the wall clock as a user or a time sync does, forward or back: timers, which run on
    // the monotonic clock, keep the time they had left.
    void jumpWallClock(DateTime now);
    // Fires the timers that are due at the current instant.
    void fireDue();

    // Active timers, for assertions such as "the 60 s flush is armed".
    int activeTimerCount() const;
    // Earliest deadline among active timers, if any.
    std::optional<DateTime> nextDeadline() const;

private:
    friend class ManualTimer;
    ManualTimer *earliestDue(DateTime limit) const;

    DateTime _now;
    quint64 _armSequence = 0;
    QList<QPointer<ManualTimer>> _timers;
};

class ManualTimer final : public OneShotTimer
{
    Q_OBJECT
public:
    ManualTimer(ManualClock *clock, QObject *parent);
    ~ManualTimer() override;
    void start(std::chrono::milliseconds interval) override;
    void stop() override { _active = false; }
    bool isActive() const override { return _active; }
    std::chrono::milliseconds remaining() const override;
    DateTime deadline() const { return _deadline; }

private:
    friend class ManualClock;
    ManualClock *_clock;
    bool _active = false;
    DateTime _deadline;
    quint64 _sequence = 0;
};
