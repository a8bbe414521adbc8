// Member names of the enumerations and the case-sensitive look-ups with their defaults.
#include "models/enums.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks the enumeration names in both directions. One test runs the members through name and
// look-up, one feeds unknown names to the look-ups, and one compares a few names with literal
// texts. The last is needed because a name changed in both directions at once would still read
// back.
class TstEnums : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void namesReadBack();
    void unknownNamesGiveDefaults_data();
    void unknownNamesGiveDefaults();
    void storedNames();
};

void TstEnums::namesReadBack()
{
    // A new member is covered as soon as it is in its kAll array, and not before.
    for (RepeatRule rule : kAllRepeatRules)
        QCOMPARE(repeatRuleFromName(repeatRuleName(rule)), rule);
    for (ScenicThemeId theme : kAllScenicThemes)
        QCOMPARE(scenicThemeFromName(scenicThemeName(theme)), theme);
    for (SmartListType type : kAllSmartListTypes)
        QCOMPARE(smartListTypeFromName(smartListTypeName(type)), type);
    for (TaskSortOption option : kAllTaskSortOptions)
        QCOMPARE(taskSortOptionFromName(taskSortOptionName(option)), option);
}

void TstEnums::unknownNamesGiveDefaults_data()
{
    QTest::addColumn<QString>("name");
    // A row goes through four look-ups, so its name must be unknown to all of them.
    QTest::addRow("absent") << QString();
    QTest::addRow("empty") << u""_s;
    QTest::addRow("other case") << u"Weekly"_s;
    QTest::addRow("other case theme") << u"OCEANDUSK"_s;
    QTest::addRow("padded") << u" weekly"_s;
    QTest::addRow("unknown") << u"yearly"_s;
}

void TstEnums::unknownNamesGiveDefaults()
{
    QFETCH(QString, name);
    QCOMPARE(repeatRuleFromName(name), RepeatRule::none);
    QCOMPARE(scenicThemeFromName(name), ScenicThemeId::savanna);
    // These two look-ups have no default member and report an unknown name as an empty optional.
    QVERIFY(!smartListTypeFromName(name));
    QVERIFY(!taskSortOptionFromName(name));
}

void TstEnums::storedNames()
{
    // These texts are a stored format shared with other devices.
    QCOMPARE(repeatRuleName(RepeatRule::weekdays), u"weekdays"_s);
    QCOMPARE(scenicThemeName(ScenicThemeId::oceanDusk), u"oceanDusk"_s);
    QCOMPARE(scenicThemeName(ScenicThemeId::minimalSlate), u"minimalSlate"_s);
    // The text differs from the member name because auto is a C++ keyword and cannot name an
    // enumerator.
    QCOMPARE(previewDeviceModeName(PreviewDeviceMode::automatic), u"auto"_s);
}

QTEST_GUILESS_MAIN(TstEnums)
#include "tst_enums.moc"
