// Date and time labels of the task views. Runs under TZ set by CTest (one zone with daylight
// saving at night, one where it once started at midnight).
#include "presentation/date_formatters.h"

#include <QLocale>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {
// Gives a local time in whatever zone the process runs in, at midnight unless a time is passed.
// The rows therefore keep the same wall-clock meaning, and the same labels, when the suite runs
// under another zone.
DateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return DateTime::fromLocal(year, month, day, hour, minute);
}

// Monday 5 January 2026, mid-morning.
const DateTime kNow = at(2026, 1, 5, 10, 0);
} // namespace

// Checks the labels first against fixed rows, then against Qt's own English names, and last around
// the clock changes of the current zone. Labels that depend on the present take it as an argument,
// so the tests pass kNow or a chosen moment and never read the clock.
class TstDateFormatters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dueLabel_data()
    {
        QTest::addColumn<DateTime>("now");
        QTest::addColumn<DateTime>("date");
        QTest::addColumn<QString>("label");
        QTest::newRow("today at midnight") << kNow << at(2026, 1, 5) << u"Today"_s;
        QTest::newRow("today late") << kNow << at(2026, 1, 5, 23, 59) << u"Today"_s;
        QTest::newRow("tomorrow") << kNow << at(2026, 1, 6) << u"Tomorrow"_s;
        QTest::newRow("yesterday") << kNow << at(2026, 1, 4, 18, 0) << u"Yesterday"_s;
        QTest::newRow("two days ahead") << kNow << at(2026, 1, 7) << u"Wed, 7 Jan"_s;
        QTest::newRow("two days back") << kNow << at(2026, 1, 3) << u"Sat, 3 Jan"_s;
        // The words depend on the full date, not on day and month alone. The year itself is not
        // shown, so the weekday is what sets this label apart from 5 January 2026.
        QTest::newRow("same day next year") << kNow << at(2027, 1, 5) << u"Tue, 5 Jan"_s;
        QTest::newRow("last year") << kNow << at(2025, 12, 31) << u"Wed, 31 Dec"_s;
        // Only one minute separates the two times, but the date changes, so the label counts
        // calendar days and not elapsed hours.
        QTest::newRow("a minute later is tomorrow")
            << at(2026, 1, 5, 23, 59) << at(2026, 1, 6) << u"Tomorrow"_s;
        QTest::newRow("a minute earlier is yesterday")
            << at(2026, 1, 5) << at(2026, 1, 4, 23, 59) << u"Yesterday"_s;
        QTest::newRow("tomorrow across the year")
            << at(2025, 12, 31, 22, 0) << at(2026, 1, 1) << u"Tomorrow"_s;
        QTest::newRow("yesterday across the year")
            << at(2026, 1, 1, 1, 0) << at(2025, 12, 31) << u"Yesterday"_s;
        QTest::newRow("leap day") << at(2028, 2, 28) << at(2028, 2, 29) << u"Tomorrow"_s;
        // In 2028 February has 29 days, so 1 March is two days after the 28th and falls back to
        // the date form.
        QTest::newRow("after the leap day") << at(2028, 2, 28) << at(2028, 3, 1) << u"Wed, 1 Mar"_s;
    }

    void dueLabel()
    {
        QFETCH(DateTime, now);
        QFETCH(DateTime, date);
        QFETCH(QString, label);
        QCOMPARE(DateFormatters::dueLabel(date, now), label);
        // The created label must use the same day words as the due label, so each row serves both.
        QCOMPARE(DateFormatters::createdLabel(date, now), u"Created "_s + label);
    }

    void dueStatusLabel_data()
    {
        QTest::addColumn<DateTime>("date");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("overdue");
        QTest::addColumn<QString>("label");
        QTest::newRow("overdue yesterday") << at(2026, 1, 4) << false << true << u"Overdue • Yesterday"_s;
        // The overdue column stays true for a completed task, because isOverdue sees only the two
        // dates. It is dueStatusLabel that drops the prefix once the task is completed.
        QTest::newRow("completed yesterday") << at(2026, 1, 4) << true << true << u"Yesterday"_s;
        // Due at midnight, ten hours before kNow, and still not overdue, because the day has not
        // ended.
        QTest::newRow("due earlier today is not overdue") << at(2026, 1, 5) << false << false << u"Today"_s;
        QTest::newRow("overdue last week") << at(2025, 12, 29) << false << true << u"Overdue • Mon, 29 Dec"_s;
        QTest::newRow("completed last week") << at(2025, 12, 29) << true << true << u"Mon, 29 Dec"_s;
        QTest::newRow("tomorrow") << at(2026, 1, 6) << false << false << u"Tomorrow"_s;
    }

    void dueStatusLabel()
    {
        QFETCH(DateTime, date);
        QFETCH(bool, completed);
        QFETCH(QString, label);
        QFETCH(bool, overdue);
        QCOMPARE(DateFormatters::dueStatusLabel(date, completed, kNow), label);
        QCOMPARE(DateFormatters::isOverdue(date, kNow), overdue);
    }

    void shortTime_data()
    {
        QTest::addColumn<DateTime>("time");
        QTest::addColumn<QString>("label");
        QTest::newRow("morning") << at(2026, 1, 5, 7, 5) << u"07:05"_s;
        QTest::newRow("evening") << at(2026, 1, 5, 18, 0) << u"18:00"_s;
        QTest::newRow("noon") << at(2026, 1, 5, 12, 0) << u"12:00"_s;
        QTest::newRow("afternoon, 24-hour clock") << at(2026, 1, 5, 13, 45) << u"13:45"_s;
        QTest::newRow("after midnight") << at(2026, 1, 5, 0, 30) << u"00:30"_s;
        QTest::newRow("midnight") << at(2026, 1, 5) << u"00:00"_s;
        QTest::newRow("a minute before midnight") << at(2026, 1, 5, 23, 59) << u"23:59"_s;
        // One microsecond short of 09:01 still reads 09:00, so a label never runs ahead of the
        // clock.
        QTest::newRow("seconds are dropped, not rounded")
            << DateTime::fromLocal(2026, 1, 5, 9, 0, 59, 999999) << u"09:00"_s;
    }

    void shortTime()
    {
        QFETCH(DateTime, time);
        QFETCH(QString, label);
        QCOMPARE(DateFormatters::shortTime(time), label);
    }

    // Each reminder has a short form for the card and a sentence for the detail view. Both leave
    // out the day when it is today; otherwise the card joins day and time with a comma and the
    // sentence uses "at".
    void reminderLabels_data()
    {
        QTest::addColumn<DateTime>("reminder");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("detail");
        // This reminder is an hour before kNow; having passed does not change the wording as long
        // as the date is today.
        QTest::newRow("today") << at(2026, 1, 5, 9, 0) << u"09:00"_s << u"Remind me at 09:00"_s;
        QTest::newRow("later today") << at(2026, 1, 5, 21, 0) << u"21:00"_s << u"Remind me at 21:00"_s;
        QTest::newRow("tomorrow") << at(2026, 1, 6, 9, 0) << u"Tomorrow, 09:00"_s
                                  << u"Remind me Tomorrow at 09:00"_s;
        QTest::newRow("yesterday") << at(2026, 1, 4, 21, 30) << u"Yesterday, 21:30"_s
                                   << u"Remind me Yesterday at 21:30"_s;
        QTest::newRow("later this week")
            << at(2026, 1, 9, 7, 5) << u"Fri, 9 Jan, 07:05"_s << u"Remind me Fri, 9 Jan at 07:05"_s;
    }

    void reminderLabels()
    {
        QFETCH(DateTime, reminder);
        QFETCH(QString, card);
        QFETCH(QString, detail);
        QCOMPARE(DateFormatters::reminderLabel(reminder, kNow), card);
        QCOMPARE(DateFormatters::reminderDetailLabel(reminder, kNow), detail);
    }

    void fullDayHeader_data()
    {
        QTest::addColumn<DateTime>("date");
        QTest::addColumn<QString>("header");
        QTest::newRow("christmas") << at(2026, 12, 25, 8, 0) << u"Friday, 25 December"_s;
        QTest::newRow("single-digit day") << kNow << u"Monday, 5 January"_s;
        // The last minute of a Sunday must not slip into Monday, as it could if the date were
        // taken in another zone.
        QTest::newRow("sunday") << at(2026, 5, 31, 23, 59) << u"Sunday, 31 May"_s;
    }

    void fullDayHeader()
    {
        QFETCH(DateTime, date);
        QFETCH(QString, header);
        QCOMPARE(DateFormatters::fullDayHeader(date), header);
    }

    void nameTables()
    {
        // The locale is named outright so that the expected names do not follow the language
        // settings of the machine.
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        // QCOMPARE leaves the test on a mismatch, so a wrong size in either of these tables is
        // reported before the loops index into them.
        QCOMPARE(DateFormatters::shortWeekdays().size(), 7);
        QCOMPARE(DateFormatters::fullMonths().size(), 12);
        for (int day = 1; day <= 7; ++day) {
            // Qt numbers weekdays from 1 for Monday and months from 1 for January, while the
            // tables start at 0, hence the minus one.
            QCOMPARE(DateFormatters::shortWeekdays().at(day - 1), english.dayName(day, QLocale::ShortFormat));
            QCOMPARE(DateFormatters::fullWeekdays().at(day - 1), english.dayName(day, QLocale::LongFormat));
        }
        for (int month = 1; month <= 12; ++month) {
            QCOMPARE(DateFormatters::shortMonths().at(month - 1),
                     english.monthName(month, QLocale::ShortFormat));
            QCOMPARE(DateFormatters::fullMonths().at(month - 1),
                     english.monthName(month, QLocale::LongFormat));
        }
    }

    // Around every daylight-saving change of the zone, the neighbouring days keep their words,
    // whatever the time of day on either side and however long the day of the change is.
    void daylightSavingDaysKeepTheirWords()
    {
        const QTimeZone zone = QTimeZone::systemTimeZone();
        const auto transitions = zone.transitions(QDateTime(QDate(2018, 1, 1), QTime(0, 0), Qt::UTC),
                                                  QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
        // In a zone without changes the loop below would not run once and the test would pass
        // having checked nothing, so an empty list counts as a failure.
        QVERIFY2(!transitions.isEmpty(), "the test zone has no daylight-saving changes");
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        for (const QTimeZone::OffsetData &transition : transitions) {
            const DateTime change = DateTime::fromQDateTime(transition.atUtc);
            // Taken from the instant at which the new offset starts. Where the clock goes back
            // from midnight to 23:00, that is the earlier of the two dates.
            const QDate day = change.localDate();
            // Views the day from its first moment, a minute after the change, noon and its last
            // minute, so the present falls on both sides of most changes.
            const DateTime nows[] = {DateTime::fromQDateTime(day.startOfDay(Qt::LocalTime)),
                                     change.addSecs(60), DateTime::fromLocal(day, QTime(12, 0)),
                                     DateTime::fromLocal(day, QTime(23, 59))};
            for (const DateTime &now : nows) {
                // Checks the test's own input: a present that slipped to another date would make
                // the labels below look wrong.
                QCOMPARE(now.localDate(), day);
                // Goes two days out each way, to where the words end and the date form begins. A
                // day of 23 or 25 hours would shift these limits if days were counted as 24-hour
                // blocks.
                const std::pair<QDate, QString> expected[] = {
                    {day.addDays(-2), english.toString(day.addDays(-2), u"ddd, d MMM"_s)},
                    {day.addDays(-1), u"Yesterday"_s},
                    {day, u"Today"_s},
                    {day.addDays(1), u"Tomorrow"_s},
                    {day.addDays(2), english.toString(day.addDays(2), u"ddd, d MMM"_s)},
                };
                // Five dates with three times each, seen from four moments, make 60 label checks
                // for each clock change.
                for (const auto &[date, label] : expected) {
                    // Midnight itself may not exist on the day of a change; the day starts later then.
                    const DateTime dues[] = {DateTime::fromQDateTime(date.startOfDay(Qt::LocalTime)),
                                             DateTime::fromLocal(date, QTime(12, 0)),
                                             DateTime::fromLocal(date, QTime(23, 30))};
                    for (const DateTime &due : dues) {
                        QCOMPARE(due.localDate(), date);
                        QCOMPARE(DateFormatters::dueLabel(due, now), label);
                        // Only the date decides: a task due at the start of the day is not overdue
                        // at 23:59, while one due at 23:30 the evening before is.
                        QCOMPARE(DateFormatters::isOverdue(due, now), date < day);
                    }
                }
                // A minute after the change is still the same date as each of the four moments, so
                // the label must be the bare time with no day in front.
                QCOMPARE(DateFormatters::reminderLabel(change.addSecs(60), now),
                         DateFormatters::shortTime(change.addSecs(60)));
            }
        }
    }

    void daylightSavingTimesReadAsTheWallClock()
    {
        // The first minute after a change shows the new wall-clock time.
        const QTimeZone zone = QTimeZone::systemTimeZone();
        const auto transitions = zone.transitions(QDateTime(QDate(2018, 1, 1), QTime(0, 0), Qt::UTC),
                                                  QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
        QVERIFY(!transitions.isEmpty());
        for (const QTimeZone::OffsetData &transition : transitions) {
            // Qt's own conversion supplies the expected time. Where clocks jump from 02:00 to
            // 03:00 the label must read 03:00, and where they fall back from 02:00 to 01:00 it
            // must read 01:00.
            const QDateTime local = transition.atUtc.toLocalTime();
            QCOMPARE(DateFormatters::shortTime(DateTime::fromQDateTime(transition.atUtc)),
                     local.time().toString(u"HH:mm"_s));
        }
    }
};

// Runs without creating an application object, so tests added here cannot count on an event loop
// or on application settings.
QTEST_APPLESS_MAIN(TstDateFormatters)
#include "tst_date_formatters.moc"
