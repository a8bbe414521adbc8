// View-state changes: which list and task are shown, the search text, the completed section and
// the sort order. They mark nothing in the sync queue.
#include "state/todo_controller.h"

void TodoController::selectList(const QString &listId)
{
    _selectedListId = listId;
    _searchQuery.clear();
    _selectedTaskId.reset();
    notifyListeners();
}

void TodoController::selectTask(const std::optional<QString> &taskId)
{
    _selectedTaskId = taskId;
    notifyListeners();
}

void TodoController::selectTask(const QString &taskId)
{
    selectTask(taskId.isEmpty() ? std::nullopt : std::optional(taskId));
}

void TodoController::setSearchQuery(const QString &text)
{
    _searchQuery = text;
    notifyListeners();
}

void TodoController::toggleShowCompleted()
{
    _showCompleted = !_showCompleted;
    notifyListeners();
}

void TodoController::setSortOption(TaskSortOption option)
{
    _sortOption = option;
    notifyListeners();
}

void TodoController::setSortOptionByName(const QString &name)
{
    if (const auto option = taskSortOptionFromName(name))
        setSortOption(*option);
}
