// The stored JSON form (payload) of tasks, steps, lists and folders, and the map form of the user.
// These are the only key names of records; the record classes' toPayloadJson/fromPayloadJson and
// toJson/fromJson are implemented in payload_codec.cpp.
//
// Failure: reading throws PayloadTypeError when a payload is not a JSON object, or when a text or
// boolean key holds a value of another JSON type (null counts as missing). Keys that fall back
// silently instead: "accentColorValue", "steps", non-object elements of "steps", and every date key.
// Callers (cache reader, repository, realtime handler) decide what a failed record means.
#pragma once

#include "models/app_user.h"
#include "models/json.h"
#include "models/task_step.h"
#include "models/todo_folder.h"
#include "models/todo_list.h"
#include "models/todo_task.h"

#include <QByteArray>

#include <stdexcept>

class PayloadTypeError : public std::runtime_error
{
public:
    // key: the offending key ("title", "steps[2].id", or "" when the payload itself is no object).
    PayloadTypeError(const QString &key, const char *expected);
    const QString &key() const { return _key; }
    // The JSON type the key needs: "string", "boolean" or "object".
    const char *expected() const { return _expected; }

private:
    QString _key;
    const char *_expected;
};

namespace PayloadKeys {
// Task
inline constexpr char title[] = "title";
inline constexpr char listId[] = "listId";
inline constexpr char createdAt[] = "createdAt";
inline constexpr char isCompleted[] = "isCompleted";
inline constexpr char isImportant[] = "isImportant";
inline constexpr char inMyDay[] = "inMyDay";
inline constexpr char dueDate[] = "dueDate";
inline constexpr char myDayDismissedOn[] = "myDayDismissedOn";
inline constexpr char completedAt[] = "completedAt";
inline constexpr char reminderAt[] = "reminderAt";
inline constexpr char reminderNotifiedAt[] = "reminderNotifiedAt";
inline constexpr char repeatRule[] = "repeatRule";
inline constexpr char note[] = "note";
inline constexpr char steps[] = "steps";
// Step (also "title" and "isCompleted")
inline constexpr char id[] = "id";
// List (also "title")
inline constexpr char folderId[] = "folderId";
inline constexpr char groupId[] = "groupId"; // older name of folderId, read only
inline constexpr char themeId[] = "themeId";
inline constexpr char accentColorValue[] = "accentColorValue";
// Folder (also "title")
inline constexpr char isExpanded[] = "isExpanded";
// User (also "id")
inline constexpr char name[] = "name";
inline constexpr char email[] = "email";
} // namespace PayloadKeys

// Compact JSON text of a payload, as stored in a backend row's "payload" column.
QByteArray toPayloadText(const TodoTask &task);
QByteArray toPayloadText(const TodoList &list);
QByteArray toPayloadText(const TodoFolder &folder);
