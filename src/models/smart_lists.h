// The four built-in smart lists and their fixed ids. They head every workspace's list collection.
#pragma once

#include "models/todo_list.h"

#include <QList>
#include <QString>

namespace SmartListIds {
inline const QString myDay = QStringLiteral("smart_my_day");
inline const QString important = QStringLiteral("smart_important");
inline const QString planned = QStringLiteral("smart_planned");
// Also the listId of a task outside every custom list.
inline const QString tasks = QStringLiteral("smart_tasks");
} // namespace SmartListIds

// The four smart lists with their default themes, in sidebar order: My Day, Important, Planned, Tasks.
QList<TodoList> defaultSmartLists();
// True for one of the four fixed ids.
bool isSmartListId(const QString &id);
