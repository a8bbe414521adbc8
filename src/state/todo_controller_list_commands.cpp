// List, folder and preference commands. Smart lists are never renamed, moved or deleted; deleting
// a list or a folder takes everything inside it along.
#include "state/todo_controller.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {
// An empty id from QML stands for "no folder" and becomes nullopt. Any other string passes through
// as it is, without a check that such a folder exists.
std::optional<QString> folderFromQml(const QString &folderId)
{
    return folderId.isEmpty() ? std::nullopt : std::optional(folderId);
}
} // namespace

// --- Lists ------------------------------------------------------------------------------------

void TodoController::createList(const QString &title, const std::optional<QString> &folderId)
{
    // A title of " Work " is stored as "Work". One made only of blanks ends the command here: no
    // list, no selection change, no notification.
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
    // The workspace is changed by copying the whole list, editing the copy and handing it back
    // through its setter. The commands below follow the same pattern.
    QList<TodoList> lists = _workspace.lists();
    lists.append(list);
    _workspace.setLists(std::move(lists));
    _selectedListId = list.id();
    _selectedTaskId.reset();
    // Queued after setLists, so the id already names a list in the workspace.
    _sync->queueCreated(RecordKind::list, list.id());
    notifyListeners();
}

void TodoController::createList(const QString &title, const QString &folderId)
{
    // The std::optional argument picks the other overload, so this does not call itself.
    createList(title, folderFromQml(folderId));
}

// The id is taken by value, here and in the commands below, so it stays intact when the caller
// passes a string that lives inside a record being replaced.
void TodoController::renameList(QString listId, const QString &title)
{
    const QString trimmed = title.trimmed();
    // A negative index means the id is unknown. It has to be ruled out before the lists are
    // indexed, so the order of the tests below matters. An unchanged title also returns, which
    // keeps a rename to the same name out of the queue.
    const qsizetype index = _workspace.listIndex(listId);
    if (trimmed.isEmpty() || index < 0 || _workspace.lists()[index].isSmart()
        || _workspace.lists()[index].title() == trimmed)
        return;
    QList<TodoList> lists = _workspace.lists();
    lists[index] = lists[index].copyWith({.title = trimmed});
    _workspace.setLists(std::move(lists));
    _sync->queueChange(RecordKind::list, listId);
    notifyListeners();
}

// Works on copies first, then installs the reduced tasks and lists, and only then repairs the
// selection, cancels reminders and queues the deletions. An unknown id or a smart list changes
// nothing.
void TodoController::deleteList(QString listId)
{
    const qsizetype index = _workspace.listIndex(listId);
    if (index < 0 || _workspace.lists()[index].isSmart())
        return;

    // One pass splits the tasks into those that stay and the ids of those that go. The ids are
    // kept because the records are gone by the time reminders and the queue need them.
    QStringList removedTaskIds;
    QList<TodoTask> tasks;
    tasks.reserve(_workspace.tasks().size());
    for (const TodoTask &task : std::as_const(_workspace.tasks())) {
        if (task.listId() == listId)
            removedTaskIds.append(task.id());
        else
            tasks.append(task);
    }
    QList<TodoList> lists = _workspace.lists();
    lists.removeIf([&](const TodoList &list) { return list.id() == listId; });
    // Tasks are replaced before lists, so the workspace does not hold a task whose list has just
    // been removed.
    _workspace.setTasks(std::move(tasks));
    _workspace.setLists(std::move(lists));

    if (_selectedTaskId && removedTaskIds.contains(*_selectedTaskId))
        _selectedTaskId.reset();
    // The by-value id matters here: a reference to _selectedListId would now read as My Day, and
    // the wrong list would be queued as deleted below.
    if (_selectedListId == listId)
        _selectedListId = SmartListIds::myDay;
    // Each task gets its own deletion, ahead of the list's. A list with three tasks queues four
    // deletions: three tasks, then the list.
    for (const QString &taskId : std::as_const(removedTaskIds)) {
        _reminders->cancelTask(taskId);
        _sync->queueDeleted(RecordKind::task, taskId);
    }
    _sync->queueDeleted(RecordKind::list, listId);
    // Armed once after the loop, since the next reminder due may have belonged to a task just
    // deleted.
    _reminders->armNextCheck(_workspace);
    notifyListeners();
}

void TodoController::moveListToFolder(QString listId, const std::optional<QString> &folderId)
{
    const qsizetype index = _workspace.listIndex(listId);
    if (index < 0 || _workspace.lists()[index].isSmart() || _workspace.lists()[index].folderId() == folderId)
        return;

    QList<TodoList> lists = _workspace.lists();
    // Taking a list out of its folder needs a flag of its own, because a copyWith that does not
    // mention the folder, as in renameList, leaves it as it was.
    lists[index] = folderId ? lists[index].copyWith({.folderId = *folderId})
                            : lists[index].copyWith({.clearFolderId = true});
    _workspace.setLists(std::move(lists));

    // Dropping a list into a collapsed folder opens it, so the list stays in view.
    bool expandedFolder = false;
    // The index is -1 both when the list leaves its folder and when the id matches no folder; in
    // either case nothing is opened.
    const qsizetype folderIndex = folderId ? _workspace.folderIndex(*folderId) : -1;
    if (folderIndex >= 0 && !_workspace.folders()[folderIndex].isExpanded()) {
        QList<TodoFolder> folders = _workspace.folders();
        folders[folderIndex] = folders[folderIndex].copyWith({.isExpanded = true});
        _workspace.setFolders(std::move(folders));
        expandedFolder = true;
    }
    _sync->queueChange(RecordKind::list, listId);
    // The folder is queued only if this move opened it. A move into a folder that is already open
    // queues the list alone.
    if (expandedFolder)
        _sync->queueChange(RecordKind::folder, *folderId);
    notifyListeners();
}

void TodoController::moveListToFolder(QString listId, const QString &folderId)
{
    moveListToFolder(listId, folderFromQml(folderId));
}

// --- Folders ----------------------------------------------------------------------------------

void TodoController::createFolder(const QString &title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    // Unlike createList, this leaves the selection where it was, since only lists and tasks can be
    // selected.
    const TodoFolder folder(_generateId(u"f"_s), trimmed, true);
    QList<TodoFolder> folders = _workspace.folders();
    folders.append(folder);
    _workspace.setFolders(std::move(folders));
    _sync->queueCreated(RecordKind::folder, folder.id());
    notifyListeners();
}

void TodoController::renameFolder(QString folderId, const QString &title)
{
    const QString trimmed = title.trimmed();
    const qsizetype index = _workspace.folderIndex(folderId);
    if (trimmed.isEmpty() || index < 0 || _workspace.folders()[index].title() == trimmed)
        return;
    QList<TodoFolder> folders = _workspace.folders();
    folders[index] = folders[index].copyWith({.title = trimmed});
    _workspace.setFolders(std::move(folders));
    _sync->queueChange(RecordKind::folder, folderId);
    notifyListeners();
}

// The open or closed state is part of the folder record, so a toggle is queued like a rename. An
// unknown id changes and queues nothing, but listeners are still notified.
void TodoController::toggleFolderExpanded(QString folderId)
{
    const qsizetype index = _workspace.folderIndex(folderId);
    if (index >= 0) {
        QList<TodoFolder> folders = _workspace.folders();
        const bool expanded = !folders[index].isExpanded();
        folders[index] = folders[index].copyWith({.isExpanded = expanded});
        _workspace.setFolders(std::move(folders));
        _sync->queueChange(RecordKind::folder, folderId);
    }
    notifyListeners();
}

// The same steps as deleteList, one level up: the folder gives the lists, the lists give the
// tasks.
void TodoController::deleteFolder(QString folderId)
{
    if (_workspace.folderIndex(folderId) < 0)
        return;

    // The list keeps workspace order for queueing; the set makes the lookup quick for each task in
    // the pass below.
    QStringList removedListIds;
    QSet<QString> removedListIdSet;
    for (const TodoList &list : std::as_const(_workspace.lists())) {
        // This condition must stay the same as the one in removeIf below. If they differed, a list
        // could vanish without its deletion being queued, or be queued while still present.
        if (!list.isSmart() && list.folderId() == folderId) {
            removedListIds.append(list.id());
            removedListIdSet.insert(list.id());
        }
    }
    QStringList removedTaskIds;
    QList<TodoTask> tasks;
    tasks.reserve(_workspace.tasks().size());
    for (const TodoTask &task : std::as_const(_workspace.tasks())) {
        if (removedListIdSet.contains(task.listId()))
            removedTaskIds.append(task.id());
        else
            tasks.append(task);
    }
    QList<TodoList> lists = _workspace.lists();
    lists.removeIf([&](const TodoList &list) { return !list.isSmart() && list.folderId() == folderId; });
    QList<TodoFolder> folders = _workspace.folders();
    folders.removeIf([&](const TodoFolder &folder) { return folder.id() == folderId; });
    _workspace.setTasks(std::move(tasks));
    _workspace.setLists(std::move(lists));
    _workspace.setFolders(std::move(folders));

    if (_selectedTaskId && removedTaskIds.contains(*_selectedTaskId))
        _selectedTaskId.reset();
    if (removedListIdSet.contains(_selectedListId))
        _selectedListId = SmartListIds::myDay;
    // Deletions are queued from the inside out. A folder with two lists and five tasks queues
    // eight: five tasks, two lists, then the folder.
    for (const QString &taskId : std::as_const(removedTaskIds)) {
        _reminders->cancelTask(taskId);
        _sync->queueDeleted(RecordKind::task, taskId);
    }
    for (const QString &listId : std::as_const(removedListIds))
        _sync->queueDeleted(RecordKind::list, listId);
    _sync->queueDeleted(RecordKind::folder, folderId);
    _reminders->armNextCheck(_workspace);
    notifyListeners();
}

// --- Preferences ------------------------------------------------------------------------------

void TodoController::toggleDarkMode()
{
    _isDarkMode = !_isDarkMode;
    _sync->queuePrefChange(kDarkModePrefKey);
    notifyListeners();
}

void TodoController::updateActiveListTheme(ScenicThemeId theme)
{
    // Tells the two ways of syncing apart: a custom list carries its theme in its own record, a
    // smart list through the shared preference.
    bool customChanged = false;
    bool smartChanged = false;
    QList<TodoList> lists = _workspace.lists();
    for (TodoList &list : lists) {
        if (list.id() != _selectedListId)
            continue;
        list = list.copyWith({.themeId = theme});
        (list.isSmart() ? smartChanged : customChanged) = true;
    }
    _workspace.setLists(std::move(lists));
    // The themes of all smart lists travel together in one preference.
    if (customChanged)
        _sync->queueChange(RecordKind::list, _selectedListId);
    if (smartChanged)
        _sync->queuePrefChange(kSmartThemesPrefKey);
    notifyListeners();
}

// The name must match exactly. An unknown one runs through the loop and changes nothing, without a
// notification.
void TodoController::updateActiveListThemeByName(const QString &themeName)
{
    for (const ScenicThemeId theme : kAllScenicThemes) {
        if (scenicThemeName(theme) == themeName) {
            updateActiveListTheme(theme);
            return;
        }
    }
}
