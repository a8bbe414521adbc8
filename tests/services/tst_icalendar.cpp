// The iCalendar writer and reader: text escaping, line folding at 75 octets without splitting a
// UTF-8 sequence, and files as other programs write them (LF line ends, tab folds, quoted
// parameters, nested alarms, DUE as a date-time).
#include "services/icalendar.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Feeds ICalendar single strings and one whole calendar text, then compares the results.
// escapeText and unescapeText are checked as a pair. foldLine is checked line by line and then by
// letting read undo the folds. A hand-written calendar goes through read and on to taskFromTodo.
// The tests share no state, so their order does not matter.
class TstICalendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("specials") << u"a,b;c\\d"_s << u"a\\,b\\;c\\\\d"_s;
        QTest::newRow("line breaks") << u"one\ntwo\r\nthree"_s << u"one\\ntwo\\nthree"_s;
        QTest::newRow("non-ASCII stays") << u"Čaj 茶 🍵"_s << u"Čaj 茶 🍵"_s;
    }

    void escaping()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(ICalendar::escapeText(text), escaped);
        // Escaping writes both kinds of line break as \n, so the way back cannot restore a CRLF:
        // "two\r\nthree" returns as "two\nthree".
        QString back = text;
        back.replace(u"\r\n"_s, u"\n"_s);
        QCOMPARE(ICalendar::unescapeText(escaped), back);
    }

    void foldingKeepsLinesShortAndSequencesWhole_data()
    {
        QTest::addColumn<QString>("value");
        // With the 8 octets of "SUMMARY:" the rows give lines of 208, 248, 278, 288 and 11 octets,
        // so all but the last have to fold.
        QTest::newRow("ASCII") << QString(200, u'x');
        QTest::newRow("two-byte") << QString(120, u'č');
        QTest::newRow("three-byte") << QString(90, u'茶');
        // This character needs two UTF-16 units, so it is repeated as a string; a single QChar
        // cannot hold it.
        QTest::newRow("four-byte") << QString(u"🍵"_s).repeated(70);
        QTest::newRow("short") << u"tea"_s;
    }

    void foldingKeepsLinesShortAndSequencesWhole()
    {
        QFETCH(QString, value);
        const QByteArray line = (u"SUMMARY:"_s + value).toUtf8();
        const QByteArray folded = ICalendar::foldLine(line);
        QVERIFY(folded.endsWith("\r\n"));
        // The final CRLF is cut off first, or the split would add an empty last part. The "\r"
        // left on the other parts is removed below, as the limit does not count line ends.
        const QList<QByteArray> parts = folded.chopped(2).split('\n');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            QByteArray part = parts[i];
            if (part.endsWith('\r'))
                part.chop(1);
            // On continuation lines the leading space counts towards the 75 octets.
            QVERIFY2(part.size() <= 75, part.constData());
            if (i > 0)
                QVERIFY(part.startsWith(' '));
            // Each physical line is valid UTF-8 on its own.
            const QByteArray content = i > 0 ? part.mid(1) : part;
            // A sequence cut in two would decode to replacement characters and encode back to
            // different bytes.
            QCOMPARE(QString::fromUtf8(content).toUtf8(), content);
        }
        // Unfolding gives the line back.
        const QByteArray text =
            "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\n" + folded + "END:VTODO\r\nEND:VCALENDAR\r\n";
        const auto calendar = ICalendar::read(text);
        QVERIFY(calendar && calendar->todos.size() == 1);
        QCOMPARE(calendar->todos.first().summary, value);
    }

    void readsWhatOtherProgramsWrite()
    {
        // The colon inside the quoted parameter must not end the property name, and the alarm's
        // DESCRIPTION must not replace the task's.
        const QByteArray text = "BEGIN:VCALENDAR\n"
                                "VERSION:2.0\n"
                                "PRODID:-//Other//EN\n"
                                "X-WR-CALNAME:Errands\\, home\n"
                                "BEGIN:VEVENT\nSUMMARY:Not a task\nEND:VEVENT\n"
                                "BEGIN:VTODO\n"
                                "UID:abc@other\n"
                                "SUMMARY;LANGUAGE=\"en:GB\":Buy milk\\, eggs\n"
                                "DESCRIPTION:First line\\nsecond \n\tcontinued\n"
                                "DUE;TZID=Europe/Prague:20260309T170000\n"
                                "STATUS:COMPLETED\n"
                                "COMPLETED:20260308T101500Z\n"
                                "PRIORITY:3\n"
                                "CATEGORIES:Shop,Food\\,drink\n"
                                "BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:Alarm text\nEND:VALARM\n"
                                "END:VTODO\n"
                                "BEGIN:VTODO\nSUMMARY:Second\nPRIORITY:7\nEND:VTODO\n"
                                "END:VCALENDAR\n";
        const auto calendar = ICalendar::read(text);
        QVERIFY(calendar);
        QCOMPARE(calendar->name, u"Errands, home"_s);
        QCOMPARE(calendar->todos.size(), 2);
        const ICalendar::Todo &first = calendar->todos[0];
        QCOMPARE(first.uid, u"abc@other"_s);
        QCOMPARE(first.summary, u"Buy milk, eggs"_s);
        // Unfolding drops the line break and the tab but keeps the space before them, which
        // separates "second" from "continued".
        QCOMPARE(first.description, u"First line\nsecond continued"_s);
        // Only the date is kept, as written in the file; the time and the zone are dropped.
        QCOMPARE(first.due, QDate(2026, 3, 9));
        QVERIFY(first.completed);
        QCOMPARE(first.completedAt->toUtcQDateTime(), QDateTime(QDate(2026, 3, 8), QTime(10, 15), Qt::UTC));
        QCOMPARE(first.priority, 3);
        // The plain comma separates two categories, while the escaped one stays inside
        // "Food,drink".
        QCOMPARE(first.categories, (QStringList {u"Shop"_s, u"Food,drink"_s}));

        const TodoTask task = ICalendar::taskFromTodo(
            first, u"t_1"_s, u"l_1"_s, DateTime::fromLocal(2026, 3, 1), [] { return u"s_1"_s; });
        QVERIFY(task.isImportant() && task.isCompleted());
        QCOMPARE(task.dueDate(), DateTime::fromLocal(2026, 3, 9));
        QVERIFY(task.steps().isEmpty());
        QVERIFY(!ICalendar::taskFromTodo(calendar->todos[1], u"t_2"_s, u"l_1"_s,
                                         DateTime::fromLocal(2026, 3, 1), [] { return u"s"_s; })
                     .isImportant());

        QVERIFY(!ICalendar::read("just text\n"));
    }
};

QTEST_GUILESS_MAIN(TstICalendar)
#include "tst_icalendar.moc"
