// The UI face: the platform's font by name when the system has it, else the embedded Inter, so no
// platform falls back to a serif face.
#include "qml/app/embedded_font.h"
#include "qml/app/ui_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QResource>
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
    void embeddedFontDrawsFromItsResource_data();
    void embeddedFontDrawsFromItsResource();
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

void TestUiFont::embeddedFontDrawsFromItsResource_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    for (const auto &face : {u"Regular"_s, u"Medium"_s, u"SemiBold"_s, u"Bold"_s}) {
        QTest::addRow("Inter %s", qPrintable(face))
            << u":/Velkin/fonts/Inter-"_s + face + u".otf"_s << u"Inter"_s << u"Ag"_s;
    }
    QTest::newRow("icons") << u":/Velkin/fonts/MaterialIcons-Regular.ttf"_s << u"Material Icons"_s
                           << u"home"_s;
}

// Stored compressed, a font would be copied to the heap again; handed over in place, its glyphs are
// still read from the resource when text is drawn.
void TestUiFont::embeddedFontDrawsFromItsResource()
{
    QFETCH(QString, path);
    QFETCH(QString, family);
    QFETCH(QString, text);
    QCOMPARE(QResource(path).compressionAlgorithm(), QResource::NoCompression);
    const int id = velkin::addEmbeddedFont(path);
    QVERIFY(id >= 0);
    QCOMPARE(QFontDatabase::applicationFontFamilies(id).value(0), family);

    QFont font(family);
    font.setPixelSize(32);
    QCOMPARE(QFontInfo(font).family(), family);
    QImage image(96, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, text);
    }
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    QVERIFY2(inked > 50, qPrintable(u"%1 pixels drawn"_s.arg(inked)));
}

QTEST_MAIN(TestUiFont)
#include "tst_ui_font.moc"
