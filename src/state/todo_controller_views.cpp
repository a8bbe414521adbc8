// The controller's views: the workspace views over its own workspace and view state, and the
// profile texts and one-shot consumers. Views read "now" once per call.
#include "state/todo_controller.h"
#include "state/workspace_views.h"

using namespace Qt::StringLiterals;

// --- Workspace views ----------------------------------------------------------------------------

QList<TodoList> TodoController::smartLists() const
{
    return WorkspaceViews::smartLists(_workspace);
}

QList<TodoList> TodoController::topLevelCustomLists() const
{
    return WorkspaceViews::topLevelCustomLists(_workspace);
}

QList<TodoList> TodoController::listsInFolder(const QString &folderId) const
{
    return WorkspaceViews::listsInFolder(_workspace, folderId);
}

std::optional<TodoList> TodoController::listById(const QString &id) const
{
    // The look-ups by id return copies, or nullopt for an unknown id. A copy does not follow later
    // edits, so commands that need the new state look the record up again.
    return WorkspaceViews::listById(_workspace, id);
}

std::optional<TodoTask> TodoController::taskById(const QString &id) const
{
    return WorkspaceViews::taskById(_workspace, id);
}

std::optional<TodoFolder> TodoController::folderById(const QString &id) const
{
    return WorkspaceViews::folderById(_workspace, id);
}

QString TodoController::listNameForTask(const TodoTask &task) const
{
    return WorkspaceViews::listNameForTask(_workspace, task);
}

TodoList TodoController::activeList() const
{
    // Falls back to the first list when the selected id is unknown, so the workspace must hold at
    // least one list.
    return WorkspaceViews::activeList(_workspace, _selectedListId);
}

std::optional<TodoTask> TodoController::selectedTask() const
{
    // The selection is kept as an id and resolved on each call. If the task has gone from the
    // workspace meanwhile, the result is nullopt and not an old copy.
    if (!_selectedTaskId)
        return std::nullopt;
    return taskById(*_selectedTaskId);
}

bool TodoController::isTaskInMyDay(const TodoTask &task) const
{
    return task.isEffectiveInMyDay(_now());
}

bool TodoController::isSearching() const
{
    // Trimmed in the same way as in WorkspaceViews::visibleTasks, so a query of blanks counts as
    // no search in both places.
    return !_searchQuery.trimmed().isEmpty();
}

QList<TodoTask> TodoController::visibleTasks() const
{
    // The braces fill the query by position, so their order must follow the fields of TaskQuery.
    // While a search is on, the selected list plays no part in the result.
    return WorkspaceViews::visibleTasks(_workspace, {_selectedListId, _searchQuery, _sortOption}, _now());
}

QList<TodoTask> TodoController::activeIncompleteTasks() const
{
    // This and activeCompletedTasks split the same sorted view in two and keep its order. Each
    // call filters and sorts afresh, so a caller needing both halves pays for that twice.
    QList<TodoTask> tasks = visibleTasks();
    tasks.removeIf([](const TodoTask &task) { return task.isCompleted(); });
    return tasks;
}

QList<TodoTask> TodoController::activeCompletedTasks() const
{
    QList<TodoTask> tasks = visibleTasks();
    tasks.removeIf([](const TodoTask &task) { return !task.isCompleted(); });
    return tasks;
}

QList<TodoTask> TodoController::myDaySuggestions() const
{
    return WorkspaceViews::myDaySuggestions(_workspace, _now());
}

int TodoController::incompleteCountForList(const TodoList &list) const
{
    return WorkspaceViews::incompleteCountForList(_workspace, list, _now());
}

int TodoController::incompleteCountForList(const QString &listId) const
{
    const qsizetype i = _workspace.listIndex(listId);
    // An unknown id counts as 0, the same as a list with no open tasks.
    return i < 0 ? 0 : incompleteCountForList(_workspace.lists()[i]);
}

QHash<QString, int> TodoController::incompleteCountsForAllLists() const
{
    // Counts for all lists in one pass over the tasks, where calling incompleteCountForList for
    // each list would take one pass per list.
    return WorkspaceViews::incompleteCountsForAllLists(_workspace, _now());
}

int TodoController::taskCountInList(const QString &listId) const
{
    return WorkspaceViews::taskCountInList(_workspace, listId);
}

int TodoController::listCountInFolder(const QString &folderId) const
{
    return WorkspaceViews::listCountInFolder(_workspace, folderId);
}

int TodoController::taskCountInFolder(const QString &folderId) const
{
    return WorkspaceViews::taskCountInFolder(_workspace, folderId);
}

// --- Profile texts ----------------------------------------------------------------------------

QString TodoController::profileName() const
{
    // A signed-in user comes first, even in demo mode; the demo and guest texts are used only
    // without one.
    if (_currentUser)
        return _currentUser->displayName();
    return _isDemoMode ? kDemoProfileName : kGuestProfileName;
}

QString TodoController::profileEmail() const
{
    if (_currentUser)
        return _currentUser->email();
    // A guest has no address, so callers must cope with an empty text.
    return _isDemoMode ? kDemoProfileEmail : QString();
}

QString TodoController::profileInitials() const
{
    if (_currentUser)
        return _currentUser->initials();
    // Without a user, a temporary AppUser is built so the initials follow the same rule as those
    // of a real one.
    return AppUser(QString(), kDemoProfileName, QString()).initials();
}

// --- One-shot consumers -----------------------------------------------------------------------

std::optional<QString> TodoController::consumePendingOpenTaskId()
{
    // Returns the value and clears it in one step, so a second call gives nullopt until a new id
    // is set. Listeners are not notified.
    return std::exchange(_pendingOpenTaskId, std::nullopt);
}

bool TodoController::consumePendingQuickAddFocus()
{
    // Works like consumePendingOpenTaskId: the request is handed out once, and later calls return
    // false.
    return std::exchange(_pendingQuickAddFocus, false);
}
