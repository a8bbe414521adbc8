// The search's substring test must answer exactly as QStringView::contains does.
#include "state/text_search.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Compares containsText with Qt's own contains, so Qt supplies the expected answer and no row
// spells out true or false. Named rows cover chosen edge cases, and a nested sweep then covers
// positions, lengths and cut-off texts in one sentence.
class TstTextSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreesWithQt_data()
    {
        QTest::addColumn<QString>("haystack");
        QTest::addColumn<QString>("needle");
        QTest::newRow("empty needle") << u"abc"_s << u""_s;
        QTest::newRow("both empty") << u""_s << u""_s;
        QTest::newRow("needle longer") << u"ab"_s << u"abc"_s;
        QTest::newRow("one unit, at the end of a long text") << u"0123456789abcdefghij"_s << u"j"_s;
        // The b sits at index 7 and the c at index 8, so the match straddles the boundary between
        // two blocks of eight.
        QTest::newRow("two units, across the eight-unit step") << u"aaaaaaabcaaaaaaaa"_s << u"bc"_s;
        // The a and b line up at offsets 0 and 5, so only comparing the middle units rejects both
        // candidates.
        QTest::newRow("first and last agree, middle differs") << u"axxb axyb"_s << u"axzb"_s;
        QTest::newRow("match in the scalar tail") << u"................report"_s << u"report"_s;
        QTest::newRow("whole text") << u"report"_s << u"report"_s;
        QTest::newRow("differs only in case") << u"report"_s << u"Report"_s;
        QTest::newRow("non-Latin code units") << u"пример текста für Grüße"_s << u"grü"_s;
        QTest::newRow("surrogate pairs") << u"note 😀 smile"_s << u"😀 s"_s;
    }

    void agreesWithQt()
    {
        QFETCH(QString, haystack);
        QFETCH(QString, needle);
        QCOMPARE(containsText(haystack, needle), QStringView(haystack).contains(needle));
    }

    // Every substring of a text, and every one-unit change of it, at every length around the
    // eight-unit step.
    void agreesWithQtOnEveryPosition()
    {
        const QString text = u"the quarterly report for monday, the quarterly plan"_s;
        for (qsizetype from = 0; from < text.size(); ++from) {
            for (qsizetype len = 1; from + len <= text.size() && len <= 20; ++len) {
                QString needle = text.mid(from, len);
                QVERIFY(containsText(text, needle));
                // No # occurs in the text, so the changed needle must be absent. At length 1 it
                // replaces the whole needle, at length 9 the unit at index 4.
                needle[len / 2] = u'#';
                QCOMPARE(containsText(text, needle), text.contains(needle));
                // Shortened texts make a needle end past the cut: "quarterly" at 4 ends at 13, so
                // it is missing at cut 7 and found at cut 14.
                for (qsizetype cut = 0; cut <= text.size(); cut += 7)
                    QCOMPARE(containsText(QStringView(text).left(cut), text.mid(from, len)),
                             QStringView(text).left(cut).contains(text.mid(from, len)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TstTextSearch)
#include "tst_text_search.moc"
