// The source of "now" and of every timer in the app. Production code uses SystemClock and
// QtTimerSource; tests swap in ManualClock (manual_clock.h) and move time forward by hand.
#pragma once

#include "core/date_time.h"

#include <QObject>

#include <chrono>

class Clock
{
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
};

// A single-shot timer. start() (re)arms it; timeout() fires once per arming.
class OneShotTimer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // Time left until it fires; zero when inactive.
    virtual std::chrono::milliseconds remaining() const = 0;

Q_SIGNALS:
    void timeout();
};

class TimerSource
{
public:
    virtual ~TimerSource() = default;
    // The timer is owned by parent (a QObject), so it dies with its owner.
    virtual OneShotTimer *createTimer(QObject *parent) = 0;
};

class SystemClock final : public Clock
{
public:
    DateTime now() const override;
};

class QtTimerSource final : public TimerSource
{
public:
    OneShotTimer *createTimer(QObject *parent) override;
};

// Process-wide defaults, used where nothing was injected.
Clock &systemClock();
TimerSource &systemTimerSource();
