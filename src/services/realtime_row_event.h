// A change of one workspace row made elsewhere, as the realtime handler hands it to the
// controller after checking that the row belongs to the user and is private to them.
#pragma once

#include "models/todo_folder.h"
#include "models/todo_list.h"
#include "models/todo_task.h"

#include <QString>

#include <optional>

enum class RealtimeTable { folders, lists, tasks, userPrefs };

// Creations and updates are both upserts. ("delete" is a C++ keyword.)
enum class RealtimeRowAction { upsert, remove };

// Member names ("folders", "userPrefs"), as the self-write keys use them.
QString realtimeTableName(RealtimeTable table);
// The backend table holding the rows ("groups", "lists", "tasks", "user_prefs").
QString realtimeTableId(RealtimeTable table);

struct RealtimeRowEvent
{
    RealtimeTable table = RealtimeTable::tasks;
    RealtimeRowAction action = RealtimeRowAction::upsert;
    QString rowId;
    // Set for an upsert of its table only.
    std::optional<TodoFolder> folder;
    std::optional<TodoList> list;
    std::optional<TodoTask> task;
    // Preference events: the "key" column (on a delete only when the payload carries it) and,
    // for an upsert, the "value" column.
    std::optional<QString> key;
    std::optional<QString> value;
};
