/*
 * Checks how DateTime maps between microseconds since the epoch and the calendar fields of the
 * local zone. The tests concentrate on the points where simple arithmetic goes wrong: fractions
 * finer than a millisecond, instants before 1970, midnight in a zone other than UTC, and the
 * change to summer time.
 */
#include "core/date_time.h"

#include <QTest>

// Runs with TZ=Europe/Berlin so that local days differ from UTC days and DST applies.
class TstDateTime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keepsMicrosecondsThroughLocalFields()
    {
        const DateTime dt = DateTime::fromLocal(2025, 3, 9, 17, 5, 0, 123456);
        QCOMPARE(dt.microsOfSecond(), 123456);
        QCOMPARE(dt.localDate(), QDate(2025, 3, 9));
        // QTime stops at milliseconds, so 123456 µs shows up here as 123.
        QCOMPARE(dt.localTime(), QTime(17, 5, 0, 123));
        QCOMPARE(dt.truncatedToMinute(), DateTime::fromLocal(2025, 3, 9, 17, 5));
    }

    void negativeInstantsSplitIntoSecondsCorrectly()
    {
        const DateTime before = DateTime::fromMicrosSinceEpoch(-1);
        // -1 µs belongs to second -1 with 999,999 µs left over; rounding towards zero would give a
        // negative fraction.
        QCOMPARE(before.microsOfSecond(), 999999);
        QCOMPARE(before.toUtcQDateTime(), QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));
    }

    void localDayFollowsTheZoneNotUtc()
    {
        // 23:30 UTC on 9 March is already 10 March in Berlin.
        const DateTime late = DateTime::fromQDateTime(QDateTime(QDate(2025, 3, 9), QTime(23, 30), Qt::UTC));
        QCOMPARE(late.localDate(), QDate(2025, 3, 10));
        QCOMPARE(late.startOfLocalDay(), DateTime::fromLocal(2025, 3, 10));
        QVERIFY(late.isSameLocalDay(DateTime::fromLocal(2025, 3, 10, 23, 59)));
        QVERIFY(!late.isSameLocalDay(DateTime::fromLocal(2025, 3, 9, 23, 59)));
    }

    void wallClockTimeInTheSpringGapMovesForward()
    {
        // 02:30 does not exist on 30 March 2025 in Berlin; it must not collapse to the epoch.
        const DateTime inGap = DateTime::fromLocal(QDate(2025, 3, 30), QTime(2, 30));
        QCOMPARE(inGap.localDate(), QDate(2025, 3, 30));
        // Clocks jump from 02:00 to 03:00, so 02:30 is moved on by the missing hour.
        QCOMPARE(inGap.localTime(), QTime(3, 30));
    }

    void dayOfDaylightSavingChangeIsTwentyThreeHours()
    {
        const DateTime start = DateTime::fromLocal(2025, 3, 30);
        const DateTime next = DateTime::fromLocal(2025, 3, 31);
        // 23 hours are 82,800 s, so adding 24 hours to this midnight would overshoot the next one.
        QCOMPARE(start.microsTo(next), 23 * 3600 * DateTime::kMicrosPerSecond);
    }
};

QTEST_GUILESS_MAIN(TstDateTime)
#include "tst_date_time.moc"
