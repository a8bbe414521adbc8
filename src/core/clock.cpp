/*
 * Backs the app's clock and timers with std::chrono and QTimer. A timer made here relays its inner
 * QTimer's timeout as its own signal, and two process-wide instances serve as defaults.
 */
#include "core/clock.h"

#include <QDateTime>
#include <QTimer>

#include <chrono>

namespace {

class QtOneShotTimer final : public OneShotTimer
{
public:
    explicit QtOneShotTimer(QObject *parent) : OneShotTimer(parent)
    {
        _timer.setSingleShot(true);
        _timer.setTimerType(Qt::PreciseTimer);
        connect(&_timer, &QTimer::timeout, this, &OneShotTimer::timeout);
    }
    void start(std::chrono::milliseconds interval) override
    {
        // A negative interval counts as zero, so an overdue timer fires as soon as the event loop
        // runs.
        _timer.start(std::max(interval, std::chrono::milliseconds(0)));
    }
    void stop() override { _timer.stop(); }
    bool isActive() const override { return _timer.isActive(); }
    std::chrono::milliseconds remaining() const override
    {
        // QTimer reports -1 when inactive; that case and any negative reading come out as zero.
        return _timer.isActive() ? std::chrono::milliseconds(std::max(0, _timer.remainingTime()))
                                 : std::chrono::milliseconds(0);
    }

private:
    QTimer _timer;
};

} // namespace

DateTime SystemClock::now() const
{
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return DateTime::fromMicrosSinceEpoch(micros);
}

OneShotTimer *QtTimerSource::createTimer(QObject *parent)
{
    return new QtOneShotTimer(parent);
}

Clock &systemClock()
{
    static SystemClock clock;
    return clock;
}

TimerSource &systemTimerSource()
{
    static QtTimerSource source;
    return source;
}
