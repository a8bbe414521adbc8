/*
 * Steps a clock by hand and checks when its one-shot timers fire. Each test makes its own
 * ManualClock and an owner object for the timers, starts them, then calls advance() and compares
 * what the timeout handlers recorded. The handlers run inside advance(), so results can be checked
 * as soon as it returns.
 */
#include "core/manual_clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

class TstManualClock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firesTimersInDeadlineOrderAtTheirInstant()
    {
        ManualClock clock;
        QObject owner;
        const DateTime start = clock.now();
        auto *late = clock.createTimer(&owner);
        auto *early = clock.createTimer(&owner);
        QList<std::pair<QString, qint64>> fired;
        connect(late, &OneShotTimer::timeout, [&] {
            fired.append({u"late"_s, start.microsTo(clock.now())});
        });
        connect(early, &OneShotTimer::timeout, [&] {
            fired.append({u"early"_s, start.microsTo(clock.now())});
        });
        late->start(60s);
        early->start(5s);

        // This step passes the 5 s deadline but not the 60 s one. The early handler must read
        // 5,000,000 microseconds, not the 59 s end of the step, and the late timer keeps 60 - 59 =
        // 1 s.
        clock.advance(59s);
        QCOMPARE(fired.size(), 1);
        QCOMPARE(fired[0].first, u"early"_s);
        QCOMPARE(fired[0].second, 5'000'000);
        QVERIFY(late->isActive());
        QCOMPARE(late->remaining(), 1s);

        clock.advance(1s);
        QCOMPARE(fired.size(), 2);
        QCOMPARE(fired[1].second, 60'000'000);
        QCOMPARE(clock.activeTimerCount(), 0);
    }

    void timerRearmedByItsHandlerFiresAgainWithinTheStep()
    {
        ManualClock clock;
        QObject owner;
        auto *timer = clock.createTimer(&owner);
        int count = 0;
        connect(timer, &OneShotTimer::timeout, [&] {
            if (++count < 3)
                timer->start(10s);
        });
        timer->start(10s);
        // Deadlines fall at 10 s and 20 s, each rearmed from the instant of firing. The third, at
        // 30 s, lies beyond 25 s and is met exactly by the next 5 s.
        clock.advance(25s);
        QCOMPARE(count, 2);
        clock.advance(5s);
        QCOMPARE(count, 3);
    }

    void stoppedAndDestroyedTimersNeverFire()
    {
        ManualClock clock;
        auto owner = std::make_unique<QObject>();
        auto *stopped = clock.createTimer(owner.get());
        QSignalSpy spy(stopped, &OneShotTimer::timeout);
        stopped->start(1s);
        stopped->stop();
        auto *destroyed = clock.createTimer(owner.get());
        destroyed->start(1s);
        // Takes both timers with it while one is still running, so the active count must drop
        // without a stop().
        owner.reset();
        clock.advance(2s);
        QCOMPARE(spy.size(), 0);
        QCOMPARE(clock.activeTimerCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TstManualClock)
#include "tst_manual_clock.moc"
