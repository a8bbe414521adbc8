// List, folder and preference commands. Smart lists are never renamed, moved or deleted; deleting
// a list or a folder takes everything inside it along.
#include "state/todo_controller.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {
std::optional<QString> folderFromQml(const QString &folderId)
{
    return folderId.isEmpty() ? std::nullopt : std::optional(folderId);
}
} // namespace

// --- Lists ------------------------------------------------------------------------------------

void TodoController::createList(const QString &title, const std::optional<QString> &folderId)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    const TodoList list(TodoList::Fields {
        .id = _generateId(u"l"_s),
        .title = trimmed,
        .themeId = ScenicThemeId::alpineDawn,
        .folderId = folderId,
        .smartType = std::nullopt,
        .icon = ListIcon::bulletedList,
        .accentColor = TodoList::kDefaultAccentColor,
    });
    QList<TodoList> lists = _lists;
    lists.append(list);
    _lists = std::move(lists);
    _selectedListId = list.id();
    _selectedTaskId.reset();
    _queueListCreated(list.id());
    notifyListeners();
}

void TodoController::createList(const QString &title, const QString &folderId)
{
    createList(title, folderFromQml(folderId));
}

void TodoController::renameList(const QString &listId, const QString &title)
{
    const QString trimmed = title.trimmed();
    const qsizetype index = _listIndex(listId);
    if (trimmed.isEmpty() || index < 0 || _lists[index].isSmart() || _lists[index].title() == trimmed)
        return;
    QList<TodoList> lists = _lists;
    lists[index] = lists[index].copyWith({.title = trimmed});
    _lists = std::move(lists);
    _queueListChange(listId);
    notifyListeners();
}

void TodoController::deleteList(const QString &listId)
{
    const qsizetype index = _listIndex(listId);
    if (index < 0 || _lists[index].isSmart())
        return;

    QStringList removedTaskIds;
    QList<TodoTask> tasks;
    tasks.reserve(_tasks.size());
    for (const TodoTask &task : std::as_const(_tasks)) {
        if (task.listId() == listId)
            removedTaskIds.append(task.id());
        else
            tasks.append(task);
    }
    QList<TodoList> lists = _lists;
    lists.removeIf([&](const TodoList &list) { return list.id() == listId; });
    _tasks = std::move(tasks);
    _lists = std::move(lists);

    if (_selectedTaskId && removedTaskIds.contains(*_selectedTaskId))
        _selectedTaskId.reset();
    if (_selectedListId == listId)
        _selectedListId = SmartListIds::myDay;
    for (const QString &taskId : std::as_const(removedTaskIds)) {
        _cancelTaskNotification(taskId);
        _queueTaskDeleted(taskId);
    }
    _queueListDeleted(listId);
    _scheduleNextReminderCheck();
    notifyListeners();
}

void TodoController::moveListToFolder(const QString &listId, const std::optional<QString> &folderId)
{
    const qsizetype index = _listIndex(listId);
    if (index < 0 || _lists[index].isSmart() || _lists[index].folderId() == folderId)
        return;

    QList<TodoList> lists = _lists;
    lists[index] = folderId ? lists[index].copyWith({.folderId = *folderId})
                            : lists[index].copyWith({.clearFolderId = true});
    _lists = std::move(lists);

    // Dropping a list into a collapsed folder opens it, so the list stays in view.
    bool expandedFolder = false;
    const qsizetype folderIndex = folderId ? _folderIndex(*folderId) : -1;
    if (folderIndex >= 0 && !_folders[folderIndex].isExpanded()) {
        QList<TodoFolder> folders = _folders;
        folders[folderIndex] = folders[folderIndex].copyWith({.isExpanded = true});
        _folders = std::move(folders);
        expandedFolder = true;
    }
    _queueListChange(listId);
    if (expandedFolder)
        _queueFolderChange(*folderId);
    notifyListeners();
}

void TodoController::moveListToFolder(const QString &listId, const QString &folderId)
{
    moveListToFolder(listId, folderFromQml(folderId));
}

// --- Folders ----------------------------------------------------------------------------------

void TodoController::createFolder(const QString &title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    const TodoFolder folder(_generateId(u"f"_s), trimmed, true);
    QList<TodoFolder> folders = _folders;
    folders.append(folder);
    _folders = std::move(folders);
    _queueFolderCreated(folder.id());
    notifyListeners();
}

void TodoController::renameFolder(const QString &folderId, const QString &title)
{
    const QString trimmed = title.trimmed();
    const qsizetype index = _folderIndex(folderId);
    if (trimmed.isEmpty() || index < 0 || _folders[index].title() == trimmed)
        return;
    QList<TodoFolder> folders = _folders;
    folders[index] = folders[index].copyWith({.title = trimmed});
    _folders = std::move(folders);
    _queueFolderChange(folderId);
    notifyListeners();
}

void TodoController::toggleFolderExpanded(const QString &folderId)
{
    const qsizetype index = _folderIndex(folderId);
    if (index >= 0) {
        QList<TodoFolder> folders = _folders;
        const bool expanded = !folders[index].isExpanded();
        folders[index] = folders[index].copyWith({.isExpanded = expanded});
        _folders = std::move(folders);
        _queueFolderChange(folderId);
    }
    notifyListeners();
}

void TodoController::deleteFolder(const QString &folderId)
{
    if (_folderIndex(folderId) < 0)
        return;

    QStringList removedListIds;
    QSet<QString> removedListIdSet;
    for (const TodoList &list : std::as_const(_lists)) {
        if (!list.isSmart() && list.folderId() == folderId) {
            removedListIds.append(list.id());
            removedListIdSet.insert(list.id());
        }
    }
    QStringList removedTaskIds;
    QList<TodoTask> tasks;
    tasks.reserve(_tasks.size());
    for (const TodoTask &task : std::as_const(_tasks)) {
        if (removedListIdSet.contains(task.listId()))
            removedTaskIds.append(task.id());
        else
            tasks.append(task);
    }
    QList<TodoList> lists = _lists;
    lists.removeIf([&](const TodoList &list) { return !list.isSmart() && list.folderId() == folderId; });
    QList<TodoFolder> folders = _folders;
    folders.removeIf([&](const TodoFolder &folder) { return folder.id() == folderId; });
    _tasks = std::move(tasks);
    _lists = std::move(lists);
    _folders = std::move(folders);

    if (_selectedTaskId && removedTaskIds.contains(*_selectedTaskId))
        _selectedTaskId.reset();
    if (removedListIdSet.contains(_selectedListId))
        _selectedListId = SmartListIds::myDay;
    for (const QString &taskId : std::as_const(removedTaskIds)) {
        _cancelTaskNotification(taskId);
        _queueTaskDeleted(taskId);
    }
    for (const QString &listId : std::as_const(removedListIds))
        _queueListDeleted(listId);
    _queueFolderDeleted(folderId);
    _scheduleNextReminderCheck();
    notifyListeners();
}

// --- Preferences ------------------------------------------------------------------------------

void TodoController::toggleDarkMode()
{
    _isDarkMode = !_isDarkMode;
    _queuePrefChange(kDarkModePrefKey);
    notifyListeners();
}

void TodoController::updateActiveListTheme(ScenicThemeId theme)
{
    bool customChanged = false;
    bool smartChanged = false;
    QList<TodoList> lists = _lists;
    for (TodoList &list : lists) {
        if (list.id() != _selectedListId)
            continue;
        list = list.copyWith({.themeId = theme});
        (list.isSmart() ? smartChanged : customChanged) = true;
    }
    _lists = std::move(lists);
    // The themes of all smart lists travel together in one preference.
    if (customChanged)
        _queueListChange(_selectedListId);
    if (smartChanged)
        _queuePrefChange(kSmartThemesPrefKey);
    notifyListeners();
}

void TodoController::updateActiveListThemeByName(const QString &themeName)
{
    for (const ScenicThemeId theme : kAllScenicThemes) {
        if (scenicThemeName(theme) == themeName) {
            updateActiveListTheme(theme);
            return;
        }
    }
}
