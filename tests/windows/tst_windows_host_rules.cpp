// The Windows host's portable rules: title bar from the theme value, strict UTF-16 to UTF-8
// arguments, and DPI scaling of the initial window.
#include "title_bar_theme.h"
#include "utf8_arguments.h"
#include "window_scaling.h"

#include <QTest>

#include <cstring>
#include <limits>

using namespace velkin::windows;

// Qt Test carries data columns in QVariant, so each type used in addColumn and QFETCH has to be a
// known metatype. The declarations must stand at global scope, before the first use.
Q_DECLARE_METATYPE(TitleBarTheme)
Q_DECLARE_METATYPE(std::optional<std::uint32_t>)
Q_DECLARE_METATYPE(std::u16string)
Q_DECLARE_METATYPE(std::optional<std::string>)
Q_DECLARE_METATYPE(PixelRect)

namespace {

// Builds strings from raw code units, because a universal character name may not denote a
// surrogate and the tests need unpaired ones.
std::u16string units(std::initializer_list<char16_t> list)
{
    return std::u16string(list);
}

} // namespace

// Qt Test pairs each function with the one of the same name ending in _data and runs it once per
// row.
class TestWindowsHostRules : public QObject
{
    Q_OBJECT

private slots:
    void titleBarTheme_data()
    {
        QTest::addColumn<std::optional<std::uint32_t>>("value");
        QTest::addColumn<TitleBarTheme>("expected");
        // No value means that the setting could not be read, and the title bar is then left alone.
        // That differs from a stored 0, which asks for dark.
        QTest::newRow("unreadable") << std::optional<std::uint32_t>() << TitleBarTheme::Unchanged;
        QTest::newRow("dark apps") << std::optional<std::uint32_t>(0) << TitleBarTheme::Dark;
        QTest::newRow("light apps") << std::optional<std::uint32_t>(1) << TitleBarTheme::Light;
        QTest::newRow("other non-zero") << std::optional<std::uint32_t>(2) << TitleBarTheme::Light;
        QTest::newRow("largest") << std::optional<std::uint32_t>(std::numeric_limits<std::uint32_t>::max())
                                 << TitleBarTheme::Light;
    }

    void titleBarTheme()
    {
        QFETCH(std::optional<std::uint32_t>, value);
        QFETCH(TitleBarTheme, expected);
        QCOMPARE(titleBarThemeFor(value), expected);
    }

    // The conversion is all or nothing: one unpaired surrogate anywhere gives an empty optional,
    // with no replacement character and no partial text.
    void utf8FromUtf16_data()
    {
        QTest::addColumn<std::u16string>("input");
        QTest::addColumn<std::optional<std::string>>("expected");
        using R = std::optional<std::string>;
        // Empty input is a success holding an empty string; R() in the later rows is failure.
        QTest::newRow("empty") << std::u16string() << R("");
        QTest::newRow("ascii") << std::u16string(u"--flag=1") << R("--flag=1");
        QTest::newRow("two bytes") << units({0x00E9}) << R("\xC3\xA9");
        QTest::newRow("three bytes") << units({0x20AC}) << R("\xE2\x82\xAC");
        // D7FF and E000 sit on either side of the surrogate range, so both are ordinary three-byte
        // characters.
        QTest::newRow("last before surrogates") << units({0xD7FF}) << R("\xED\x9F\xBF");
        QTest::newRow("first after surrogates") << units({0xE000}) << R("\xEE\x80\x80");
        QTest::newRow("largest BMP") << units({0xFFFF}) << R("\xEF\xBF\xBF");
        // A pair gives 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00). This one is U+10000,
        // the first four-byte character, and the next row is U+10FFFF, the last.
        QTest::newRow("smallest pair") << units({0xD800, 0xDC00}) << R("\xF0\x90\x80\x80");
        QTest::newRow("largest pair") << units({0xDBFF, 0xDFFF}) << R("\xF4\x8F\xBF\xBF");
        // The expected literal is split because b is a hex digit and would be read as part of the
        // escape before it.
        QTest::newRow("mixed") << units({u'a', 0xD83D, 0xDE00, u'b'})
                               << R("a\xF0\x9F\x98\x80"
                                    "b");
        QTest::newRow("lone high") << units({u'a', 0xD800, u'b'}) << R();
        QTest::newRow("high at end") << units({u'a', 0xDBFF}) << R();
        QTest::newRow("lone low") << units({0xDC00}) << R();
        QTest::newRow("reversed pair") << units({0xDE00, 0xD83D}) << R();
        // The second high stands where a low is required, so the whole input fails even though its
        // last two units would form a pair.
        QTest::newRow("two highs then low") << units({0xD800, 0xD800, 0xDC00}) << R();
        QTest::newRow("pair then low") << units({0xD800, 0xDC00, 0xDC00}) << R();
    }

    void utf8FromUtf16()
    {
        QFETCH(std::u16string, input);
        QFETCH(std::optional<std::string>, expected);
        // The qualified name is needed: inside the class, the plain one finds this test function
        // instead. The same holds for scaleToDpi below.
        QCOMPARE(velkin::windows::utf8FromUtf16(input), expected);
    }

    // An argument that cannot be converted becomes an empty string instead of being dropped, so
    // those after it keep their index. The null at argv[argc] is counted in neither case.
    void argumentsKeepPositionsAndEndWithNull()
    {
        const std::u16string program = u"C:\\Velkin\\velkin.exe";
        const std::u16string invalid = units({u'x', 0xDC00});
        const std::u16string accented = units({u'c', 0x00F8, u'd', 0x00E9});
        Utf8Arguments arguments({program, invalid, accented, u""});
        QCOMPARE(arguments.argc(), 4);
        char **argv = arguments.argv();
        QCOMPARE(std::strcmp(argv[0], "C:\\Velkin\\velkin.exe"), 0);
        QCOMPARE(std::strcmp(argv[1], ""), 0);
        QCOMPARE(std::strcmp(argv[2],
                             "c\xC3\xB8"
                             "d\xC3\xA9"),
                 0);
        QCOMPARE(std::strcmp(argv[3], ""), 0);
        QVERIFY(argv[4] == nullptr);
    }

    void argvSurvivesMove()
    {
        // Short strings live inside the string objects; a move must not leave argv pointing at freed memory.
        Utf8Arguments original({u"a", u"bc"});
        // From here only the new object is used; its pointers must refer to its own strings and
        // still end with null.
        Utf8Arguments moved(std::move(original));
        QCOMPARE(moved.argc(), 2);
        QCOMPARE(std::strcmp(moved.argv()[0], "a"), 0);
        QCOMPARE(std::strcmp(moved.argv()[1], "bc"), 0);
        QVERIFY(moved.argv()[2] == nullptr);
    }

    // Even without arguments argv() must return a real array holding just the terminator, since
    // callers read its first element.
    void noArguments()
    {
        Utf8Arguments none;
        QCOMPARE(none.argc(), 0);
        QVERIFY(none.argv()[0] == nullptr);
    }

    // 96 dpi is 100 %, and each field becomes value * dpi / 96 with the fraction dropped. At 120
    // dpi 10 gives 12.5, so 12; at 100 dpi 1280 gives 1333.3, so 1333.
    void scaleToDpi_data()
    {
        QTest::addColumn<PixelRect>("logical");
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<PixelRect>("expected");
        QTest::newRow("100 %") << kInitialLogicalWindow << 96u << PixelRect {10, 10, 1280, 720};
        QTest::newRow("125 % truncates") << kInitialLogicalWindow << 120u << PixelRect {12, 12, 1600, 900};
        QTest::newRow("150 %") << kInitialLogicalWindow << 144u << PixelRect {15, 15, 1920, 1080};
        QTest::newRow("175 %") << kInitialLogicalWindow << 168u << PixelRect {17, 17, 2240, 1260};
        QTest::newRow("200 %") << kInitialLogicalWindow << 192u << PixelRect {20, 20, 2560, 1440};
        QTest::newRow("uneven factor") << kInitialLogicalWindow << 100u << PixelRect {10, 10, 1333, 750};
        QTest::newRow("below 100 %") << kInitialLogicalWindow << 72u << PixelRect {7, 7, 960, 540};
        // Negative positions are cut toward zero, not rounded down: -10 gives -12.5 and becomes
        // -12, -30 gives -37.5 and becomes -37.
        QTest::newRow("left of the primary monitor")
            << PixelRect {-10, -30, 1280, 720} << 120u << PixelRect {-12, -37, 1600, 900};
    }

    void scaleToDpi()
    {
        QFETCH(PixelRect, logical);
        QFETCH(unsigned, dpi);
        QFETCH(PixelRect, expected);
        const PixelRect scaled = velkin::windows::scaleToDpi(logical, dpi);
        // Compared field by field, so a failure names the value that differs.
        QCOMPARE(scaled.x, expected.x);
        QCOMPARE(scaled.y, expected.y);
        QCOMPARE(scaled.width, expected.width);
        QCOMPARE(scaled.height, expected.height);
    }
};

QTEST_GUILESS_MAIN(TestWindowsHostRules)
#include "tst_windows_host_rules.moc"
