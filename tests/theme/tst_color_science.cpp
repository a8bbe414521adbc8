// The seed-scheme colour science against the values published with Material's colour utilities.
#include "theme/cam16.h"
#include "theme/color_math.h"
#include "theme/color_scheme.h"
#include "theme/hct.h"
#include "theme/tonal_palette.h"

#include <QTest>

#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace {
// Checks the colour code from the bottom up: CAM16 coordinates of single colours, tones of one
// palette, the roles of whole schemes, then the solver over a grid of requests and the conversion
// between L* and Y. Table-driven slots run once per row of the _data slot with the same base name.
// Palette and scheme colours are compared as hex text, so a failure shows ARGB digits, while the
// solver is judged by properties instead of stored results.
QString hex(QRgb argb)
{
    // Leading zeros must be put back, since number() drops them: 0x00ff0000 gives "ff0000", then
    // "00ff0000". The digits come out in lower case, so expected strings must be too.
    return QString::number(argb, 16).rightJustified(8, u'0');
}
} // namespace

class TstColorScience : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cam16OfPrimaries_data()
    {
        QTest::addColumn<uint>("argb");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("j");
        QTest::addColumn<double>("m");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("q");
        QTest::newRow("red") << 0xffff0000u << 27.408 << 113.357 << 46.445 << 89.494 << 91.889 << 105.988;
        QTest::newRow("green") << 0xff00ff00u << 142.139 << 108.410 << 79.331 << 85.587 << 78.604 << 138.520;
        QTest::newRow("blue") << 0xff0000ffu << 282.788 << 87.230 << 25.465 << 68.867 << 93.674 << 78.481;
        // White is not at zero chroma: the model leaves it a slight colour, 2.869, so a neutral
        // colour cannot be recognised by chroma == 0.
        QTest::newRow("white") << 0xffffffffu << 209.492 << 2.869 << 100.0 << 2.265 << 12.068 << 155.521;
    }

    void cam16OfPrimaries()
    {
        QFETCH(uint, argb);
        const Cam16 cam = Cam16::fromArgb(argb);
        // The table has three decimals, so it may itself be off by 0.0005; the rest of the
        // tolerance is left for the computation.
        constexpr double tolerance = 0.001;
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, j);
        QFETCH(double, m);
        QFETCH(double, s);
        QFETCH(double, q);
        QVERIFY2(std::abs(cam.hue - hue) < tolerance, qPrintable(QString::number(cam.hue)));
        QVERIFY2(std::abs(cam.chroma - chroma) < tolerance, qPrintable(QString::number(cam.chroma)));
        QVERIFY2(std::abs(cam.j - j) < tolerance, qPrintable(QString::number(cam.j)));
        QVERIFY2(std::abs(cam.m - m) < tolerance, qPrintable(QString::number(cam.m)));
        QVERIFY2(std::abs(cam.s - s) < tolerance, qPrintable(QString::number(cam.s)));
        QVERIFY2(std::abs(cam.q - q) < tolerance, qPrintable(QString::number(cam.q)));
        QCOMPARE(hex(cam.toArgb()), hex(argb));
    }

    void blackHasNoAppearance()
    {
        const Cam16 cam = Cam16::fromArgb(0xff000000);
        // QCOMPARE judges doubles relative to their size, so against 0.0 nothing but an exact zero
        // passes, and a NaN from a division by zero would fail.
        QCOMPARE(cam.chroma, 0.0);
        QCOMPARE(cam.j, 0.0);
    }

    void tonesOfBlue_data()
    {
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("expected");
        // Tones run from white to black at the hue of blue. The seed itself is not among them: its
        // own tone is about 32, between the rows for 40 and 30.
        const std::pair<int, const char *> rows[] = {
            {100, "ffffffff"}, {95, "fff1efff"}, {90, "ffe0e0ff"}, {80, "ffbec2ff"},
            {70, "ff9da3ff"},  {60, "ff7c84ff"}, {50, "ff5a64ff"}, {40, "ff343dff"},
            {30, "ff0000ef"},  {20, "ff0001ac"}, {10, "ff00006e"}, {0, "ff000000"},
        };
        for (const auto &[tone, expected] : rows)
            QTest::addRow("T%d", tone) << tone << QString::fromLatin1(expected);
    }

    void tonesOfBlue()
    {
        QFETCH(int, tone);
        QFETCH(QString, expected);
        // The palette keeps the hue and chroma of the colour it is built from and varies the tone;
        // where sRGB cannot hold that chroma, the result has less, as in the pale ffe0e0ff at tone
        // 90.
        QCOMPARE(hex(TonalPalette::fromArgb(0xff0000ff).tone(tone)), expected);
    }

    void schemes_data()
    {
        QTest::addColumn<uint>("seed");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("expected");
        // Names each row after its three inputs, for example "ff0000ff dark primary", so rows stay
        // distinct as long as no combination is added twice.
        auto add = [](uint seed, bool dark, const char *role, const char *expected) {
            QTest::addRow("%08x %s %s", seed, dark ? "dark" : "light", role)
                << seed << dark << QString::fromLatin1(role) << QString::fromLatin1(expected);
        };
        // Light primary is the palette at tone 40 and dark primary at tone 80, so these two rows
        // repeat T40 and T80 of tonesOfBlue.
        add(0xff0000ff, false, "primary", "ff343dff");
        add(0xff0000ff, true, "primary", "ffbec2ff");
        add(0xff6750a4, false, "primary", "ff6750a4");
        add(0xff6750a4, false, "secondary", "ff625b71");
        add(0xff6750a4, false, "tertiary", "ff7e5260");
        add(0xff6750a4, false, "surface", "fffffbff");
        add(0xff6750a4, false, "onSurface", "ff1c1b1e");
        add(0xff6750a4, true, "primary", "ffcfbcff");
        add(0xff6750a4, true, "secondary", "ffcbc2db");
        add(0xff6750a4, true, "tertiary", "ffefb8c8");
        // Dark surface is the colour light onSurface has above: the two modes pick different tones
        // for a role, and here they meet.
        add(0xff6750a4, true, "surface", "ff1c1b1e");
        add(0xff6750a4, true, "onSurface", "ffe6e1e6");
        // A seed far more chromatic than sRGB can keep at most tones.
        add(0xfffa2bec, false, "primary", "ffab00a2");
        add(0xfffa2bec, false, "onPrimary", "ffffffff");
        add(0xfffa2bec, false, "primaryContainer", "ffffd7f3");
        add(0xfffa2bec, false, "onPrimaryContainer", "ff390035");
        add(0xfffa2bec, false, "secondary", "ff6e5868");
        add(0xfffa2bec, false, "secondaryContainer", "fff8daee");
        add(0xfffa2bec, false, "onSecondaryContainer", "ff271624");
        add(0xfffa2bec, false, "tertiary", "ff815343");
        add(0xfffa2bec, false, "tertiaryContainer", "ffffdbd0");
        add(0xfffa2bec, false, "onTertiaryContainer", "ff321207");
        add(0xfffa2bec, false, "error", "ffba1a1a");
        add(0xfffa2bec, false, "errorContainer", "ffffdad6");
        add(0xfffa2bec, false, "onErrorContainer", "ff410002");
        add(0xfffa2bec, false, "background", "fffffbff");
        add(0xfffa2bec, false, "onBackground", "ff1f1a1d");
        add(0xfffa2bec, false, "surfaceVariant", "ffeedee7");
        add(0xfffa2bec, false, "onSurfaceVariant", "ff4e444b");
        add(0xfffa2bec, false, "outline", "ff80747b");
        add(0xfffa2bec, false, "outlineVariant", "ffd2c2cb");
        add(0xfffa2bec, false, "shadow", "ff000000");
        add(0xfffa2bec, false, "inverseSurface", "ff342f32");
        add(0xfffa2bec, false, "onInverseSurface", "fff8eef2");
        add(0xfffa2bec, false, "inversePrimary", "ffffabee");
        // The primaries swap between modes: this is light inversePrimary, and dark inversePrimary
        // below is light primary.
        add(0xfffa2bec, true, "primary", "ffffabee");
        add(0xfffa2bec, true, "onPrimary", "ff5c0057");
        add(0xfffa2bec, true, "primaryContainer", "ff83007b");
        add(0xfffa2bec, true, "onPrimaryContainer", "ffffd7f3");
        add(0xfffa2bec, true, "secondary", "ffdbbed1");
        add(0xfffa2bec, true, "onSecondary", "ff3e2a39");
        add(0xfffa2bec, true, "secondaryContainer", "ff554050");
        add(0xfffa2bec, true, "tertiary", "fff5b9a5");
        add(0xfffa2bec, true, "onTertiary", "ff4c2619");
        add(0xfffa2bec, true, "tertiaryContainer", "ff663c2d");
        add(0xfffa2bec, true, "error", "ffffb4ab");
        add(0xfffa2bec, true, "onError", "ff690005");
        add(0xfffa2bec, true, "errorContainer", "ff93000a");
        add(0xfffa2bec, true, "background", "ff1f1a1d");
        add(0xfffa2bec, true, "onBackground", "ffeae0e4");
        add(0xfffa2bec, true, "surfaceVariant", "ff4e444b");
        add(0xfffa2bec, true, "onSurfaceVariant", "ffd2c2cb");
        add(0xfffa2bec, true, "outline", "ff9a8d95");
        add(0xfffa2bec, true, "outlineVariant", "ff4e444b");
        add(0xfffa2bec, true, "inverseSurface", "ffeae0e4");
        add(0xfffa2bec, true, "onInverseSurface", "ff342f32");
        add(0xfffa2bec, true, "inversePrimary", "ffab00a2");
    }

    void schemes()
    {
        QFETCH(uint, seed);
        QFETCH(bool, dark);
        QFETCH(QString, role);
        QFETCH(QString, expected);
        const ColorScheme s = dark ? ColorScheme::dark(seed) : ColorScheme::light(seed);
        // The rows carry role names as text, and this map turns them into members. A new role
        // needs an entry here as well as rows in schemes_data.
        const std::map<QString, QRgb> roles {
            {u"primary"_s, s.primary},
            {u"onPrimary"_s, s.onPrimary},
            {u"primaryContainer"_s, s.primaryContainer},
            {u"onPrimaryContainer"_s, s.onPrimaryContainer},
            {u"secondary"_s, s.secondary},
            {u"onSecondary"_s, s.onSecondary},
            {u"secondaryContainer"_s, s.secondaryContainer},
            {u"onSecondaryContainer"_s, s.onSecondaryContainer},
            {u"tertiary"_s, s.tertiary},
            {u"onTertiary"_s, s.onTertiary},
            {u"tertiaryContainer"_s, s.tertiaryContainer},
            {u"onTertiaryContainer"_s, s.onTertiaryContainer},
            {u"error"_s, s.error},
            {u"onError"_s, s.onError},
            {u"errorContainer"_s, s.errorContainer},
            {u"onErrorContainer"_s, s.onErrorContainer},
            {u"background"_s, s.background},
            {u"onBackground"_s, s.onBackground},
            {u"surface"_s, s.surface},
            {u"onSurface"_s, s.onSurface},
            {u"surfaceVariant"_s, s.surfaceVariant},
            {u"onSurfaceVariant"_s, s.onSurfaceVariant},
            {u"outline"_s, s.outline},
            {u"outlineVariant"_s, s.outlineVariant},
            {u"shadow"_s, s.shadow},
            {u"inverseSurface"_s, s.inverseSurface},
            {u"onInverseSurface"_s, s.onInverseSurface},
            {u"inversePrimary"_s, s.inversePrimary},
        };
        // at() throws on an unknown key; checking first turns a misspelt role into an ordinary
        // failure.
        QVERIFY(roles.contains(role));
        QCOMPARE(hex(roles.at(role)), expected);
    }

    // Beyond the published table: over a grid of requests the solver keeps hue and tone, never adds
    // chroma, and gives up chroma only at the edge of the sRGB cube.
    void solverKeepsHueAndToneAndMaximisesChroma()
    {
        for (int hue = 15; hue < 360; hue += 30) {
            for (int chroma = 0; chroma <= 100; chroma += 10) {
                for (int tone = 20; tone <= 80; tone += 10) {
                    const Hct hct = Hct::from(hue, chroma, tone);
                    // Names the failing request as hue/chroma/tone, for example 45/60/50.
                    const QByteArray where = QByteArray::number(hue) + "/" + QByteArray::number(chroma) + "/"
                        + QByteArray::number(tone);
                    // At chroma 0 the request is a grey, whose measured hue means nothing.
                    if (chroma > 0)
                        QVERIFY2(std::abs(hct.hue() - hue) < 4.0 || std::abs(hct.hue() - hue) > 356.0, where);
                    // The slack is needed even at chroma 0, because greys measure slightly above
                    // zero in CAM16; it also covers rounding to 8-bit channels.
                    QVERIFY2(hct.chroma() < chroma + 2.5, where);
                    QVERIFY2(std::abs(hct.tone() - tone) < 0.5, where);
                    // Asked for 100 and given 60, the colour must have a channel at 0 or 255; with
                    // all three strictly between, there would be room for more chroma. A result of
                    // 98 is within the slack and skips the check.
                    if (hct.chroma() < chroma - 2.5) {
                        const QRgb c = hct.toArgb();
                        auto edge = [](int v) { return v == 0 || v == 255; };
                        QVERIFY2(edge(qRed(c)) || edge(qGreen(c)) || edge(qBlue(c)), where);
                    }
                }
            }
        }
    }

    void lstarRoundTrips()
    {
        for (int step = 0; step <= 8; ++step) {
            // Steps of 12.5 from 0 to 100. L* is linear in Y below 8 and follows a cube root
            // above, so step 0 tests the first branch and the rest the second.
            const double lstar = step * 12.5;
            QVERIFY(std::abs(colormath::lstarFromY(colormath::yFromLstar(lstar)) - lstar) < 1e-9);
        }
        QCOMPARE(colormath::argbFromLstar(100.0), 0xffffffffu);
        QCOMPARE(colormath::argbFromLstar(0.0), 0xff000000u);
    }
};

// No application object is created, so the slots cannot rely on one. The moc include that follows
// is needed because the Q_OBJECT class is declared in a source file.
QTEST_APPLESS_MAIN(TstColorScience)
#include "tst_color_science.moc"
