// Display name and avatar initials of the signed-in user.
#include "models/app_user.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks which display name and initials an AppUser derives from its name and e-mail. Qt Test runs
// the test slot once per row of the _data slot with the same base name, and a row holds both
// inputs and both expected texts. The trimmed name comes first, a blank one gives way to the
// e-mail, and the initials are taken from the text so chosen.
class TstAppUser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void displayNameAndInitials_data();
    void displayNameAndInitials();
};

void TstAppUser::displayNameAndInitials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("initials");

    QTest::addRow("two words") << u"ada lovelace"_s << u"a@x.io"_s << u"ada lovelace"_s << u"AL"_s;
    QTest::addRow("three words take the first two")
        << u"Mary Ann Evans"_s << QString() << u"Mary Ann Evans"_s << u"MA"_s;
    QTest::addRow("name trimmed") << u"  Bo  "_s << u"b@x.io"_s << u"Bo"_s << u"BO"_s;
    // A single piece gives its first two letters, so bob becomes BO.
    QTest::addRow("one long piece") << u"bob"_s << QString() << u"bob"_s << u"BO"_s;
    QTest::addRow("one letter") << u"Q"_s << QString() << u"Q"_s << u"Q"_s;
    QTest::addRow("empty name, dotted e-mail")
        << QString() << u"jane.doe@example.com"_s << u"jane.doe@example.com"_s << u"JD"_s;
    QTest::addRow("blank name falls back to e-mail")
        << u"   "_s << u"kim_lee@x.io"_s << u"kim_lee@x.io"_s << u"KL"_s;
    // Empty pieces between adjoining separators are skipped, which leaves li and wei. The display
    // name keeps its separators.
    QTest::addRow("separator runs and edges") << u"--li__wei--"_s << QString() << u"--li__wei--"_s << u"LW"_s;
    QTest::addRow("tab and newline separate") << u"a\tb"_s << QString() << u"a\tb"_s << u"AB"_s;
    // No piece is left to take a letter from, so the initials fall back to U while the display
    // name stays as given.
    QTest::addRow("only separators") << u"@._-"_s << QString() << u"@._-"_s << u"U"_s;
    QTest::addRow("nothing") << QString() << QString() << QString() << u"U"_s;
}

void TstAppUser::displayNameAndInitials()
{
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, displayName);
    QFETCH(QString, initials);
    const AppUser user(u"u1"_s, name, email);
    QCOMPARE(user.displayName(), displayName);
    QCOMPARE(user.initials(), initials);
}

QTEST_GUILESS_MAIN(TstAppUser)
#include "tst_app_user.moc"
