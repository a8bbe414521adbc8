// The two app themes, translucency and the scenic theme table.
#include "theme/app_theme.h"
#include "theme/color_alpha.h"
#include "theme/hct.h"
#include "theme/scenic_theme.h"
#include "theme/theme_data.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

// Pins the alpha helper, the light and dark theme data, the AppTheme object and the scenic theme
// table to expected values. Table-driven checks come in pairs: a _data slot fills the rows and the
// slot of the same base name runs once per row, fetching columns by name. Theme values are
// compared with literals, except primary and its text colour, which are measured as hue, chroma
// and tone. The slots share no state, so each can run alone.
class TstAppTheme : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void withAlphaFractionReplacesOnlyAlpha_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<int>("alpha");
        // 0.65 * 255 = 165.75, so truncating instead of rounding would give 165 and fail here.
        QTest::newRow("0.65 rounds up") << 0.65 << 166;
        // 0.5 * 255 = 127.5, exactly between two alpha values; the upper one, 128, is expected.
        QTest::newRow("half rounds away from zero") << 0.5 << 128;
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("one") << 1.0 << 255;
        QTest::newRow("above one is opaque") << 1.7 << 255;
        QTest::newRow("below zero is transparent") << -0.2 << 0;
        QTest::newRow("0.32") << 0.32 << 82;
        QTest::newRow("0.06") << 0.06 << 15;
        // NaN compares false with both bounds, so a clamp made of plain < and > tests would let it
        // through to the integer conversion, where the result is undefined.
        QTest::newRow("nan is transparent") << std::nan("") << 0;
    }

    void withAlphaFractionReplacesOnlyAlpha()
    {
        QFETCH(double, fraction);
        QFETCH(int, alpha);
        // Starting from a translucent colour shows the alpha is replaced, not scaled.
        const QRgb base = qRgba(0x12, 0x34, 0x56, 0x40);
        const QRgb result = withAlphaFraction(base, fraction);
        QCOMPARE(qAlpha(result), alpha);
        QCOMPARE(qRed(result), 0x12);
        QCOMPARE(qGreen(result), 0x34);
        QCOMPARE(qBlue(result), 0x56);

        // The QColor overload must agree with the QRgb one. fromRgba keeps the starting alpha of
        // 0x40, which building a QColor straight from a QRgb would turn into 255.
        const QColor color = withAlphaFraction(QColor::fromRgba(base), fraction);
        QCOMPARE(color.alpha(), alpha);
        QCOMPARE(color.red(), 0x12);
    }

    void themesUseTheirSettings_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<uint>("surface");
        QTest::addColumn<uint>("screen");
        QTest::addColumn<uint>("divider");
        QTest::addColumn<uint>("fill");
        QTest::addColumn<uint>("border");
        QTest::addColumn<uint>("focus");
        QTest::newRow("light") << false << 0xFFF5F6F8u << 0xFFF3F4F6u << 0xFFE3E5EAu << 0xFFFFFFFFu
                               << 0xFFD8DCE3u << 0xFF3B66B0u;
        QTest::newRow("dark") << true << 0xFF181A20u << 0xFF13151Au << 0xFF2B2F3Au << 0xFF20232Cu
                              << 0xFF343946u << 0xFF60A5FAu;
    }

    void themesUseTheirSettings()
    {
        QFETCH(bool, dark);
        const ThemeData &t = dark ? AppThemes::darkTheme() : AppThemes::lightTheme();
        QCOMPARE(t.dark, dark);
        // QTEST fetches the named column itself, which is why these columns have no QFETCH. The
        // cast keeps the value's type equal to the column's uint.
        QTEST(uint(t.scheme.surface), "surface");
        QTEST(uint(t.screenBackground), "screen");
        QTEST(uint(t.divider), "divider");
        QTEST(uint(t.inputFill), "fill");
        QTEST(uint(t.inputBorder), "border");
        QTEST(uint(t.inputFocusBorder), "focus");
        QCOMPARE(t.danger, 0xFFD93848u);
        QCOMPARE(t.inputRadius, 8.0);
        QCOMPARE(t.inputBorderWidth, 1.0);
        QCOMPARE(t.inputFocusBorderWidth, 1.5);
        QCOMPARE(t.inputPaddingHorizontal, 12);
        QCOMPARE(t.inputPaddingVertical, 10);
    }

    // Primary is the seed's hue at tone 40 (light) or 80 (dark); text on it sits far enough away
    // in tone to read.
    void primaryFollowsTheSeed_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<uint>("seed");
        QTest::addColumn<double>("primaryTone");
        QTest::addColumn<double>("onPrimaryTone");
        QTest::newRow("light") << false << 0xFF3B66B0u << 40.0 << 100.0;
        QTest::newRow("dark") << true << 0xFF60A5FAu << 80.0 << 20.0;
    }

    void primaryFollowsTheSeed()
    {
        QFETCH(bool, dark);
        QFETCH(uint, seed);
        QFETCH(double, primaryTone);
        QFETCH(double, onPrimaryTone);
        const ThemeData &t = dark ? AppThemes::darkTheme() : AppThemes::lightTheme();
        QCOMPARE(t.seed, QRgb(seed));
        const Hct seedHct = Hct::fromArgb(seed);
        const Hct primary = Hct::fromArgb(t.scheme.primary);
        QVERIFY2(std::abs(primary.tone() - primaryTone) < 0.5, qPrintable(QString::number(primary.tone())));
        // A plain difference does for the hue because both seeds are blue, far from the seam where
        // 360 meets 0.
        QVERIFY2(std::abs(primary.hue() - seedHct.hue()) < 2.0, qPrintable(QString::number(primary.hue())));
        // The primary palette has the seed's chroma but at least 48, so primary is as colourful as
        // that, or as sRGB allows at its hue and tone.
        const double wanted = std::max(48.0, seedHct.chroma());
        // Asking for a chroma of 200, more than sRGB holds here, makes the solver return the most
        // it can reach at this hue and tone.
        const double possible = Hct::from(seedHct.hue(), 200.0, primaryTone).chroma();
        // A lower bound, with 1.0 of slack for rounding to 8-bit channels. If 48 is wanted and 60
        // is possible, primary must exceed 47; if no more than 40 is possible, 39.
        QVERIFY2(primary.chroma() > std::min(wanted, possible) - 1.0,
                 qPrintable(QString::number(primary.chroma())));
        QVERIFY(std::abs(Hct::fromArgb(t.scheme.onPrimary).tone() - onPrimaryTone) < 0.5);
    }

    void appThemeSwitchesRolesAndNotifiesOnce()
    {
        AppTheme theme;
        // The spy's connection is direct, so the count is right as soon as setDark returns and no
        // event loop is needed.
        QSignalSpy changed(&theme, &AppTheme::changed);
        QCOMPARE(theme.surface(), QColor::fromRgba(0xFFF5F6F8));
        // Reading by name goes through the meta-object, as QML does; a missing property would give
        // an invalid colour and fail.
        QCOMPARE(theme.property("accent").value<QColor>(),
                 QColor::fromRgba(AppThemes::lightTheme().scheme.primary));
        theme.setDark(true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(theme.surface(), QColor::fromRgba(0xFF181A20));
        QCOMPARE(theme.primary(), QColor::fromRgba(AppThemes::darkTheme().scheme.primary));
        QCOMPARE(theme.danger(), QColor::fromRgba(0xFFD93848));
        // Setting the value it already has must not emit again, so the count stays at 1.
        theme.setDark(true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(theme.property("divider").value<QColor>(), QColor::fromRgba(0xFF2B2F3A));
    }

    void scenicThemeTable_data()
    {
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<QString>("label");
        QTest::addColumn<uint>("accent");
        QTest::newRow("savanna") << int(ScenicThemeId::savanna) << u"Savanna Horizon"_s << 0xFF3A5F9Eu;
        QTest::newRow("alpineDawn") << int(ScenicThemeId::alpineDawn) << u"Alpine Dawn"_s << 0xFF3E638Du;
        QTest::newRow("oceanDusk") << int(ScenicThemeId::oceanDusk) << u"Ocean Dusk"_s << 0xFF8C4669u;
        QTest::newRow("auroraNight") << int(ScenicThemeId::auroraNight) << u"Aurora Night"_s << 0xFF38BDF8u;
        QTest::newRow("forestMist") << int(ScenicThemeId::forestMist) << u"Forest Mist"_s << 0xFF2B7A78u;
        QTest::newRow("warmSand") << int(ScenicThemeId::warmSand) << u"Desert Dunes"_s << 0xFFB45309u;
        QTest::newRow("royalIndigo") << int(ScenicThemeId::royalIndigo) << u"Royal Indigo"_s << 0xFF4F46E5u;
        QTest::newRow("minimalSlate")
            << int(ScenicThemeId::minimalSlate) << u"Minimal Slate"_s << 0xFF475569u;
        // 42 names no theme; the lookup must fall back to the savanna entry rather than index past
        // the table.
        QTest::newRow("outside the enumeration")
            << int(static_cast<ScenicThemeId>(42)) << u"Savanna Horizon"_s << 0xFF3A5F9Eu;
    }

    void scenicThemeTable()
    {
        QFETCH(int, ordinal);
        const auto id = static_cast<ScenicThemeId>(ordinal);
        QFETCH(QString, label);
        QFETCH(uint, accent);
        const ScenicThemeSpec &spec = AppThemes::specFor(id);
        QCOMPARE(spec.label, label);
        QCOMPARE(spec.accent, QRgb(accent));
        AppTheme theme;
        QCOMPARE(theme.scenicThemeLabel(static_cast<int>(id)), label);
        QCOMPARE(theme.scenicThemeAccent(static_cast<int>(id)), QColor::fromRgba(accent));
    }

    void scenicThemesFollowTheEnumerationOrder()
    {
        const auto &table = AppThemes::scenicThemes();
        // A size mismatch ends the test here, before the loop uses one index for both arrays.
        QCOMPARE(table.size(), kAllScenicThemes.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            QCOMPARE(table[i].id, kAllScenicThemes[i]);
            // Comparing addresses shows that specFor returns a reference into this same table, not
            // a copy or a second table.
            QCOMPARE(&AppThemes::specFor(kAllScenicThemes[i]), &table[i]);
        }
    }
};

QTEST_APPLESS_MAIN(TstAppTheme)
#include "tst_app_theme.moc"
