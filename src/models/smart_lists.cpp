/*
 * Builds the four built-in lists and recognises their ids. Both functions name the same four
 * SmartListIds, so a list added to one must be added to the other.
 */
#include "models/smart_lists.h"

using namespace Qt::StringLiterals;

QList<TodoList> defaultSmartLists()
{
    const auto smart = [](const QString &id, const QString &title, SmartListType type, ScenicThemeId theme,
                          ListIcon icon, quint32 accent) {
        // No folder is set, so a smart list stays at top level; smartType is what makes isSmart()
        // true.
        return TodoList({.id = id,
                         .title = title,
                         .themeId = theme,
                         .folderId = std::nullopt,
                         .smartType = type,
                         .icon = icon,
                         .accentColor = accent});
    };
    // The order here is the sidebar order. Accents are ARGB: 0xFF3E68A8 is alpha FF (opaque), red
    // 3E, green 68, blue A8.
    return {
        smart(SmartListIds::myDay, u"My Day"_s, SmartListType::myDay, ScenicThemeId::savanna,
              ListIcon::sunOutline, 0xFF3E68A8),
        smart(SmartListIds::important, u"Important"_s, SmartListType::important, ScenicThemeId::oceanDusk,
              ListIcon::starOutline, 0xFFC24667),
        smart(SmartListIds::planned, u"Planned"_s, SmartListType::planned, ScenicThemeId::forestMist,
              ListIcon::calendarOutline, 0xFF2B7A78),
        smart(SmartListIds::tasks, u"Tasks"_s, SmartListType::tasks, ScenicThemeId::royalIndigo,
              ListIcon::houseOutline, 0xFF4B63B8),
    };
}

bool isSmartListId(const QString &id)
{
    return id == SmartListIds::myDay || id == SmartListIds::important || id == SmartListIds::planned
        || id == SmartListIds::tasks;
}
