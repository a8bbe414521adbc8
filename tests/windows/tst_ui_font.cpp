// The UI face: the platform's font by name when the system has it, else the embedded Inter, so no
// platform falls back to a serif face.
#include "qml/app/ui_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;

class TestUiFont : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choice_data();
    void choice();
    void bundledFaceLoadsFromResources();
    void appliedFamilyIsWhatTextResolvesTo();
};

void TestUiFont::choice_data()
{
    QTest::addColumn<QString>("preferred");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("chosen");
    const QStringList wine {u"Tahoma"_s, u"Courier New"_s, u"Times New Roman"_s};
    QTest::newRow("Segoe UI present")
        << u"Segoe UI"_s << QStringList {u"Arial"_s, u"Segoe UI"_s} << u"Segoe UI"_s;
    QTest::newRow("other case") << u"segoe ui"_s << QStringList {u"Segoe UI"_s} << u"segoe ui"_s;
    QTest::newRow("Wine: no Segoe UI") << u"Segoe UI"_s << wine << u"Inter"_s;
    QTest::newRow("desktop font present") << u"Cantarell"_s << QStringList {u"Cantarell"_s} << u"Cantarell"_s;
    QTest::newRow("no desktop font") << QString() << wine << u"Inter"_s;
    QTest::newRow("nothing installed") << u"Segoe UI"_s << QStringList {} << u"Inter"_s;
}

void TestUiFont::choice()
{
    QFETCH(QString, preferred);
    QFETCH(QStringList, installed);
    QFETCH(QString, chosen);
    QCOMPARE(velkin::chooseUiFontFamily(preferred, installed, u"Inter"_s), chosen);
}

void TestUiFont::bundledFaceLoadsFromResources()
{
    QCOMPARE(velkin::loadBundledUiFont(), u"Inter"_s);
    const QFont font(u"Inter"_s);
    QCOMPARE(QFontInfo(font).family(), u"Inter"_s);
}

void TestUiFont::appliedFamilyIsWhatTextResolvesTo()
{
    const QString family = velkin::applyUiFont();
    QVERIFY(!family.isEmpty());
    QCOMPARE(QGuiApplication::font().family(), family);
    // The family set is one the font system really has, not a name it would swap for a default.
    QCOMPARE(QFontInfo(QGuiApplication::font()).family().toLower(), family.toLower());
}

QTEST_MAIN(TestUiFont)
#include "tst_ui_font.moc"
