// Date-time and calendar-date texts of stored records, read and written in a zone with DST.
#include "models/date_text.h"

#include <QTest>

using namespace Qt::StringLiterals;

using OptDate = std::optional<DateTime>;
// Checks how instants and calendar days turn into text and back. Rows give a text and an optional
// expected date, where an empty optional means that the text must be refused. Instants are
// compared as microseconds since the epoch, so a wrong offset or a lost microsecond shows up. The
// rows without a zone and the calendar days expect New York time, which the process must already
// be running in.
Q_DECLARE_METATYPE(OptDate)

namespace {
// QDateTime resolves milliseconds, so the microseconds are added after scaling: a micro of 123456
// yields a fraction of .123456. The millisecond count is 64-bit, which keeps the product from
// overflowing an int.
DateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int micro = 0)
{
    const QDateTime dt(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
    return DateTime::fromMicrosSinceEpoch(dt.toMSecsSinceEpoch() * 1000 + micro);
}
} // namespace

class TstDateText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatDateTime_data();
    void formatDateTime();
    void parseDateTime_data();
    void parseDateTime();
    void writtenTextReadsBackUnchanged_data();
    void writtenTextReadsBackUnchanged();
    void calendarDate_data();
    void calendarDate();
    void formatCalendarDatePadsYear();
};

void TstDateText::formatDateTime_data()
{
    QTest::addColumn<qint64>("micros");
    QTest::addColumn<QString>("text");
    const qint64 base = utc(2025, 3, 9, 17, 5).microsSinceEpoch();
    QTest::addRow("whole minute") << base << u"2025-03-09T17:05:00.000Z"_s;
    // A fraction that is a whole number of milliseconds is written with three digits, any other
    // with six: 123000 gives .123, while 7 gives .000007.
    QTest::addRow("milliseconds only") << base + 123000 << u"2025-03-09T17:05:00.123Z"_s;
    QTest::addRow("microseconds") << base + 123456 << u"2025-03-09T17:05:00.123456Z"_s;
    QTest::addRow("microseconds, zero milliseconds") << base + 7 << u"2025-03-09T17:05:00.000007Z"_s;
    // One microsecond before 1970 must round down to the previous second, leaving 999999
    // microseconds. Division that truncates towards zero would give second 0 and a negative rest.
    QTest::addRow("before the epoch") << qint64(-1) << u"1969-12-31T23:59:59.999999Z"_s;
    QTest::addRow("early year") << utc(7, 1, 5, 3).microsSinceEpoch() << u"0007-01-05T03:00:00.000Z"_s;
}

void TstDateText::formatDateTime()
{
    QFETCH(qint64, micros);
    QFETCH(QString, text);
    QCOMPARE(DateText::formatDateTime(DateTime::fromMicrosSinceEpoch(micros)), text);
}

void TstDateText::parseDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<OptDate>("expected");

    QTest::addRow("utc with ms") << u"2025-03-09T17:05:00.000Z"_s << OptDate(utc(2025, 3, 9, 17, 5));
    QTest::addRow("utc with us") << u"2025-03-09T17:05:00.123456Z"_s
                                 << OptDate(utc(2025, 3, 9, 17, 5, 0, 123456));
    // Digits past the sixth are cut, not rounded; rounding .1234567891 would give 123457.
    QTest::addRow("long fraction cut to us")
        << u"2025-03-09T17:05:00.1234567891Z"_s << OptDate(utc(2025, 3, 9, 17, 5, 0, 123456));
    // Fraction digits count from the left, so .5 is 500000 microseconds and not 5.
    QTest::addRow("one fraction digit")
        << u"2025-03-09T17:05:00.5Z"_s << OptDate(utc(2025, 3, 9, 17, 5, 0, 500000));
    QTest::addRow("no seconds, lower z") << u"2025-03-09T17:05z"_s << OptDate(utc(2025, 3, 9, 17, 5));
    QTest::addRow("space separator") << u"2025-03-09 17:05:30Z"_s << OptDate(utc(2025, 3, 9, 17, 5, 30));
    // The offset is subtracted to reach UTC: 19:05 less 2 hours is 17:05, 12:35 plus 4:30 is
    // 17:05, and 01:05 on the 10th less 8 hours is 17:05 on the 9th.
    QTest::addRow("offset with colon") << u"2025-03-09T19:05:00+02:00"_s << OptDate(utc(2025, 3, 9, 17, 5));
    QTest::addRow("offset without colon") << u"2025-03-09T12:35:00-0430"_s << OptDate(utc(2025, 3, 9, 17, 5));
    QTest::addRow("offset hours only") << u"2025-03-10T01:05:00+08"_s << OptDate(utc(2025, 3, 9, 17, 5));
    QTest::addRow("basic format") << u"20250309T170500Z"_s << OptDate(utc(2025, 3, 9, 17, 5));
    // Without a zone the text is local time: New York is UTC-5 in winter and UTC-4 in summer.
    QTest::addRow("local, winter") << u"2025-01-15T08:00:00"_s << OptDate(utc(2025, 1, 15, 13));
    QTest::addRow("local, summer") << u"2025-07-15T08:00:00.25"_s
                                   << OptDate(utc(2025, 7, 15, 12, 0, 0, 250000));
    // A bare date means local midnight, which is 04:00 UTC in summer.
    QTest::addRow("local date only") << u"2025-07-15"_s << OptDate(utc(2025, 7, 15, 4));
    QTest::addRow("empty") << QString() << OptDate();
    QTest::addRow("words") << u"soon"_s << OptDate();
    QTest::addRow("dotted date") << u"09.03.2025"_s << OptDate();
    QTest::addRow("month 13") << u"2025-13-01T00:00:00Z"_s << OptDate();
    // Impossible days are refused here, whereas parseCalendarDate() rolls them over.
    QTest::addRow("30 February") << u"2025-02-30"_s << OptDate();
    QTest::addRow("hour 25") << u"2025-03-09T25:00:00Z"_s << OptDate();
    QTest::addRow("trailing text") << u"2025-03-09T17:05:00Zx"_s << OptDate();
    QTest::addRow("empty fraction") << u"2025-03-09T17:05:00.Z"_s << OptDate();
    QTest::addRow("bad offset") << u"2025-03-09T17:05:00+2"_s << OptDate();
}

void TstDateText::parseDateTime()
{
    QFETCH(QString, text);
    QFETCH(OptDate, expected);
    const OptDate parsed = DateText::parseDateTime(text);
    // Presence is compared first; QCOMPARE returns on a mismatch, so parsed is known to hold a
    // value when it is dereferenced below.
    QCOMPARE(parsed.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(parsed->microsSinceEpoch(), expected->microsSinceEpoch());
}

// A text can come back unchanged only if it is already in the written form: T, a final Z and three
// or six fraction digits.
void TstDateText::writtenTextReadsBackUnchanged_data()
{
    QTest::addColumn<QString>("text");
    // 06:30 UTC is 01:30 in New York on the night when summer time ends, an hour that occurs twice
    // there. A detour through local time without an offset could land an hour off.
    QTest::addRow("ms") << u"2024-11-03T06:30:15.120Z"_s;
    QTest::addRow("us") << u"2024-11-03T06:30:15.120007Z"_s;
    QTest::addRow("us, zero ms") << u"2031-06-30T23:59:59.000999Z"_s;
    QTest::addRow("leap day") << u"2024-02-29T00:00:00.000Z"_s;
}

void TstDateText::writtenTextReadsBackUnchanged()
{
    QFETCH(QString, text);
    const OptDate parsed = DateText::parseDateTime(text);
    QVERIFY(parsed);
    QCOMPARE(DateText::formatDateTime(*parsed), text);
}

void TstDateText::calendarDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<OptDate>("expected");
    const auto midnight = [](int y, int m, int d) { return OptDate(DateTime::fromLocal(y, m, d)); };

    QTest::addRow("plain") << u"2025-03-09"_s << midnight(2025, 3, 9);
    // 23:30 UTC on 9 March is 19:30 in New York, still the 9th; 04:30 UTC on the 10th is the 9th too.
    QTest::addRow("instant, same local day") << u"2025-03-09T23:30:00Z"_s << midnight(2025, 3, 9);
    // Summer time began that morning, so 03:30 UTC less 4 hours is 23:30 on the 9th.
    QTest::addRow("instant, earlier local day") << u"2025-03-10T03:30:00Z"_s << midnight(2025, 3, 9);
    QTest::addRow("local instant") << u"2025-03-09T23:30:00"_s << midnight(2025, 3, 9);
    QTest::addRow("month 13 rolls over") << u"2025-13-05"_s << midnight(2026, 1, 5);
    QTest::addRow("month 0 rolls back") << u"2025-00-05"_s << midnight(2024, 12, 5);
    // Day 0 is the day before the 1st, here the last of February in a year without a leap day.
    QTest::addRow("day 0 rolls back") << u"2025-03-00"_s << midnight(2025, 2, 28);
    QTest::addRow("31 April rolls over") << u"2025-04-31"_s << midnight(2025, 5, 1);
    // The clocks change at 02:00, so midnight of this day still has the winter offset and is 05:00
    // UTC.
    QTest::addRow("day of DST start") << u"2025-03-09"_s << midnight(2025, 3, 9);
    QTest::addRow("dotted") << u"09.03.2025"_s << OptDate();
    QTest::addRow("empty") << QString() << OptDate();
    QTest::addRow("short year") << u"25-03-09"_s << OptDate();
}

void TstDateText::calendarDate()
{
    QFETCH(QString, text);
    QFETCH(OptDate, expected);
    const OptDate parsed = DateText::parseCalendarDate(text);
    QCOMPARE(parsed.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(parsed->microsSinceEpoch(), expected->microsSinceEpoch());
        // The result has to be the start of the local day, not the time of day that an instant
        // text carried.
        QCOMPARE(parsed->localTime(), QTime(0, 0));
    }
}

void TstDateText::formatCalendarDatePadsYear()
{
    QCOMPARE(DateText::formatCalendarDate(DateTime::fromLocal(7, 1, 5)), u"0007-01-05"_s);
    QCOMPARE(DateText::formatCalendarDate(DateTime::fromLocal(2025, 3, 9)), u"2025-03-09"_s);
    // Late evening local time is still that local day, although UTC is already the next day.
    QCOMPARE(DateText::formatCalendarDate(DateTime::fromLocal(2025, 3, 9, 23, 30)), u"2025-03-09"_s);
}

QTEST_GUILESS_MAIN(TstDateText)
#include "tst_date_text.moc"
