/*
 * Maps the enumerations to their stored names and back. The name functions hold the texts, and the
 * look-ups search the member arrays through those same functions, so reading cannot drift from
 * writing. A new member therefore needs both a case here and an entry in its array: without the
 * entry its name is written but not recognised when read back.
 */
#include "models/enums.h"

using namespace Qt::StringLiterals;

namespace {
template<typename E, std::size_t N>
std::optional<E> lookUp(const std::array<E, N> &members, QString (*nameOf)(E), QStringView name)
{
    // An absent name matches nothing, which leaves the choice of a default to the caller.
    if (name.isNull())
        return std::nullopt;
    // A linear search is enough for arrays of at most eight members.
    for (E member : members) {
        if (nameOf(member) == name)
            return member;
    }
    return std::nullopt;
}
} // namespace

QString repeatRuleName(RepeatRule rule)
{
    switch (rule) {
    case RepeatRule::none:
        return u"none"_s;
    case RepeatRule::daily:
        return u"daily"_s;
    case RepeatRule::weekdays:
        return u"weekdays"_s;
    case RepeatRule::weekly:
        return u"weekly"_s;
    case RepeatRule::monthly:
        return u"monthly"_s;
    }
    // Reached only by a value outside the enumerators, such as one cast from a number. The
    // switches have no default label, so a compiler can still warn about a member without a case.
    return u"none"_s;
}

QString smartListTypeName(SmartListType type)
{
    switch (type) {
    case SmartListType::myDay:
        return u"myDay"_s;
    case SmartListType::important:
        return u"important"_s;
    case SmartListType::planned:
        return u"planned"_s;
    case SmartListType::tasks:
        return u"tasks"_s;
    }
    return u"tasks"_s;
}

QString taskSortOptionName(TaskSortOption option)
{
    switch (option) {
    case TaskSortOption::manual:
        return u"manual"_s;
    case TaskSortOption::importance:
        return u"importance"_s;
    case TaskSortOption::dueDate:
        return u"dueDate"_s;
    case TaskSortOption::alphabetical:
        return u"alphabetical"_s;
    case TaskSortOption::creationDate:
        return u"creationDate"_s;
    }
    return u"manual"_s;
}

QString scenicThemeName(ScenicThemeId theme)
{
    switch (theme) {
    case ScenicThemeId::savanna:
        return u"savanna"_s;
    case ScenicThemeId::alpineDawn:
        return u"alpineDawn"_s;
    case ScenicThemeId::oceanDusk:
        return u"oceanDusk"_s;
    case ScenicThemeId::auroraNight:
        return u"auroraNight"_s;
    case ScenicThemeId::forestMist:
        return u"forestMist"_s;
    case ScenicThemeId::warmSand:
        return u"warmSand"_s;
    case ScenicThemeId::royalIndigo:
        return u"royalIndigo"_s;
    case ScenicThemeId::minimalSlate:
        return u"minimalSlate"_s;
    }
    return u"savanna"_s;
}

QString previewDeviceModeName(PreviewDeviceMode mode)
{
    switch (mode) {
    case PreviewDeviceMode::automatic:
        // The one name that differs from its enumerator.
        return u"auto"_s;
    }
    return u"auto"_s;
}

RepeatRule repeatRuleFromName(QStringView name)
{
    // Unknown text falls back to no repetition, so a record with an unfamiliar rule still loads.
    return lookUp(kAllRepeatRules, &repeatRuleName, name).value_or(RepeatRule::none);
}

ScenicThemeId scenicThemeFromName(QStringView name)
{
    return lookUp(kAllScenicThemes, &scenicThemeName, name).value_or(ScenicThemeId::savanna);
}

std::optional<SmartListType> smartListTypeFromName(QStringView name)
{
    // Hands the empty result on, so the caller can tell an unknown name from a real member.
    return lookUp(kAllSmartListTypes, &smartListTypeName, name);
}

std::optional<TaskSortOption> taskSortOptionFromName(QStringView name)
{
    return lookUp(kAllTaskSortOptions, &taskSortOptionName, name);
}
