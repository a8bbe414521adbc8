// The views derived from a workspace, as functions of a workspace snapshot: what the sidebar and
// the task list pane show. "now" is passed in, read once by the caller.
#pragma once

#include "core/date_time.h"
#include "models/todo_models.h"
#include "state/workspace.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace WorkspaceViews {

// What the task list pane asks for: the selected list (My Day when it names no list), the
// search text as typed, and the order.
struct TaskQuery
{
    QString selectedListId;
    QString searchQuery;
    TaskSortOption sortOption = TaskSortOption::manual;
};

QList<TodoList> smartLists(const Workspace &ws);
QList<TodoList> topLevelCustomLists(const Workspace &ws);
QList<TodoList> listsInFolder(const Workspace &ws, const QString &folderId);
std::optional<TodoList> listById(const Workspace &ws, const QString &id);
std::optional<TodoTask> taskById(const Workspace &ws, const QString &id);
std::optional<TodoFolder> folderById(const Workspace &ws, const QString &id);
// The title of the task's list, or "Tasks" when no list has its listId.
QString listNameForTask(const Workspace &ws, const TodoTask &task);
// The list with the id, or the first list (My Day) when none has it.
TodoList activeList(const Workspace &ws, const QString &selectedListId);

// Whether the list shows the task (completed or not).
bool listShows(const TodoList &list, const TodoTask &task, const LocalDay &today);
// The list's tasks in workspace order.
QList<TodoTask> tasksForList(const Workspace &ws, const TodoList &list, const DateTime &now);
// Tasks whose title, note or list name contains the lower-cased query, in workspace order.
QList<TodoTask> searchResults(const Workspace &ws, const QString &loweredQuery);
void applySort(QList<TodoTask> &tasks, TaskSortOption option);
// The search results while the trimmed search text is not empty, else the active list's tasks;
// ordered by the query's sort option. Completed tasks included.
QList<TodoTask> visibleTasks(const Workspace &ws, const TaskQuery &query, const DateTime &now);
// Open tasks not in My Day today (dismissed ones included), in workspace order.
QList<TodoTask> myDaySuggestions(const Workspace &ws, const DateTime &now);

// The open tasks the list shows (sidebar badge).
int incompleteCountForList(const Workspace &ws, const TodoList &list, const DateTime &now);
// incompleteCountForList of every list, keyed by list id, in one pass over the tasks.
QHash<QString, int> incompleteCountsForAllLists(const Workspace &ws, const DateTime &now);
// The tasks that differ between two versions of the task collection, when they are few: the old
// records that went or changed, the new records that came or changed. None when more than
// maxEdits differ or the tasks were reordered.
struct TaskEdits
{
    QList<TodoTask> gone;
    QList<TodoTask> came;
};
std::optional<TaskEdits> fewTaskEdits(const QList<TodoTask> &before, const QList<TodoTask> &after,
                                      qsizetype maxEdits);
// Brings counts from incompleteCountsForAllLists over `lists` up to date with the edits.
void applyToOpenCounts(QHash<QString, int> &counts, const QList<TodoList> &lists, const TaskEdits &edits,
                       const DateTime &now);
int taskCountInList(const Workspace &ws, const QString &listId);
int listCountInFolder(const Workspace &ws, const QString &folderId);
int taskCountInFolder(const Workspace &ws, const QString &folderId);

} // namespace WorkspaceViews
