// Substring search with the pair signature must find exactly what a plain scan finds.
#include "models/text_matcher.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs pairs of text and query through both forms of matches, one given just the text and one also
// given its signature. Random pairs are judged by QString::contains, the fixed rows by a written
// answer.
class TstTextMatcher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void agreesWithPlainSearch();
    void cases_data();
    void cases();
};

void TstTextMatcher::agreesWithPlainSearch()
{
    // A small alphabet makes partial matches and signature collisions frequent.
    const QString alphabet = u"ab é-"_s;
    // The fixed seed yields the same pairs on each run, so a failing round can be repeated.
    QRandomGenerator random(7);
    const auto randomText = [&](int maxLength) {
        QString text;
        // bounded excludes its upper limit, so the added 1 makes maxLength reachable; 0 gives an
        // empty text or query.
        const int length = random.bounded(maxLength + 1);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        return text;
    };
    for (int round = 0; round < 3000; ++round) {
        const QString text = randomText(40);
        const QString query = randomText(5);
        const TextMatcher matcher(query);
        const bool expected = text.contains(query);
        QCOMPARE(matcher.matches(text), expected);
        // The signature may only save work: if it ruled out a text that holds the query, this line
        // would fail.
        QCOMPARE(matcher.matches(text, TextSignature::of(text)), expected);
    }
}

void TstTextMatcher::cases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("found");
    QTest::addRow("empty query") << u"abc"_s << QString() << true;
    QTest::addRow("empty text") << QString() << u"a"_s << false;
    QTest::addRow("whole text") << u"groceries"_s << u"groceries"_s << true;
    QTest::addRow("at the end") << u"weekly groceries"_s << u"ries"_s << true;
    QTest::addRow("longer than text") << u"gro"_s << u"groc"_s << false;
    QTest::addRow("single character") << u"xyz"_s << u"z"_s << true;
    // The emoji takes two UTF-16 code units, so this query is four units long and starts with a
    // surrogate.
    QTest::addRow("surrogate pair") << u"party 🎉 time"_s << u"🎉 t"_s << true;
}

void TstTextMatcher::cases()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(bool, found);
    const TextMatcher matcher(query);
    QCOMPARE(matcher.matches(text), found);
    QCOMPARE(matcher.matches(text, TextSignature::of(text)), found);
}

QTEST_GUILESS_MAIN(TstTextMatcher)
#include "tst_text_matcher.moc"
