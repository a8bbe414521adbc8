// The workspace's enumerations and their stored names. A value is stored and synced as its member
// name; the look-ups here are the only place that maps between the two.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

enum class RepeatRule { none, daily, weekdays, weekly, monthly };

enum class SmartListType { myDay, important, planned, tasks };

enum class TaskSortOption { manual, importance, dueDate, alphabetical, creationDate };

enum class ScenicThemeId {
    savanna,
    alpineDawn,
    oceanDusk,
    auroraNight,
    forestMist,
    warmSand,
    royalIndigo,
    minimalSlate
};

// "automatic" is written "auto" (a C++ keyword); it is the only mode in use.
enum class PreviewDeviceMode { automatic };

// Sidebar icon of a list; the view maps each to a glyph.
enum class ListIcon { sunOutline, starOutline, calendarOutline, houseOutline, bulletedList };

// Members in declaration order, for pickers and tests.
inline constexpr std::array kAllRepeatRules {RepeatRule::none, RepeatRule::daily, RepeatRule::weekdays,
                                             RepeatRule::weekly, RepeatRule::monthly};
inline constexpr std::array kAllSmartListTypes {SmartListType::myDay, SmartListType::important,
                                                SmartListType::planned, SmartListType::tasks};
inline constexpr std::array kAllTaskSortOptions {TaskSortOption::manual, TaskSortOption::importance,
                                                 TaskSortOption::dueDate, TaskSortOption::alphabetical,
                                                 TaskSortOption::creationDate};
inline constexpr std::array kAllScenicThemes {ScenicThemeId::savanna,     ScenicThemeId::alpineDawn,
                                              ScenicThemeId::oceanDusk,   ScenicThemeId::auroraNight,
                                              ScenicThemeId::forestMist,  ScenicThemeId::warmSand,
                                              ScenicThemeId::royalIndigo, ScenicThemeId::minimalSlate};

// Member names, exactly as declared ("none", "oceanDusk", "auto" ...).
QString repeatRuleName(RepeatRule rule);
QString smartListTypeName(SmartListType type);
QString taskSortOptionName(TaskSortOption option);
QString scenicThemeName(ScenicThemeId theme);
QString previewDeviceModeName(PreviewDeviceMode mode);

// Case-sensitive look-ups by member name. An unknown or absent (null view) name gives the default.
RepeatRule repeatRuleFromName(QStringView name); // default: none
ScenicThemeId scenicThemeFromName(QStringView name); // default: savanna
// By position in kAllScenicThemes (the QML views pass themes as numbers); default: savanna.
constexpr ScenicThemeId scenicThemeFromOrdinal(int ordinal)
{
    const bool known = ordinal >= 0 && ordinal < int(kAllScenicThemes.size());
    return known ? kAllScenicThemes[std::size_t(ordinal)] : ScenicThemeId::savanna;
}
// No default member for these two: an unknown name gives none.
std::optional<SmartListType> smartListTypeFromName(QStringView name);
std::optional<TaskSortOption> taskSortOptionFromName(QStringView name);
