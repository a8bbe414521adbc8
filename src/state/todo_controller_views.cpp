// Read-only views derived from the workspace: list look-ups, the list rules, search and sort,
// counts, profile texts and the one-shot consumers. Views read "now" once per call and scan the
// task list afresh; nothing derived is cached. Today is taken as a LocalDay once per call, so the
// My Day rule compares instants instead of converting every task date to local fields.
#include "state/text_search.h"
#include "state/todo_controller.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const QString kFallbackListName = u"Tasks"_s;
constexpr qsizetype kPrefetchAhead = 8;

inline void prefetch(const void *address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    Q_UNUSED(address);
#endif
}
} // namespace

// --- Look-ups ---------------------------------------------------------------------------------

qsizetype TodoController::_taskIndex(const QString &id) const
{
    for (qsizetype i = 0; i < _tasks.size(); ++i) {
        if (_tasks[i].id() == id)
            return i;
    }
    return -1;
}

qsizetype TodoController::_listIndex(const QString &id) const
{
    for (qsizetype i = 0; i < _lists.size(); ++i) {
        if (_lists[i].id() == id)
            return i;
    }
    return -1;
}

qsizetype TodoController::_folderIndex(const QString &id) const
{
    for (qsizetype i = 0; i < _folders.size(); ++i) {
        if (_folders[i].id() == id)
            return i;
    }
    return -1;
}

QList<TodoList> TodoController::smartLists() const
{
    QList<TodoList> result;
    for (const TodoList &list : _lists) {
        if (list.isSmart())
            result.append(list);
    }
    return result;
}

QList<TodoList> TodoController::topLevelCustomLists() const
{
    QList<TodoList> result;
    for (const TodoList &list : _lists) {
        if (!list.isSmart() && !list.folderId())
            result.append(list);
    }
    return result;
}

QList<TodoList> TodoController::listsInFolder(const QString &folderId) const
{
    QList<TodoList> result;
    for (const TodoList &list : _lists) {
        if (!list.isSmart() && list.folderId() == folderId)
            result.append(list);
    }
    return result;
}

std::optional<TodoList> TodoController::listById(const QString &id) const
{
    const qsizetype i = _listIndex(id);
    return i < 0 ? std::nullopt : std::optional(_lists[i]);
}

std::optional<TodoTask> TodoController::taskById(const QString &id) const
{
    const qsizetype i = _taskIndex(id);
    return i < 0 ? std::nullopt : std::optional(_tasks[i]);
}

std::optional<TodoFolder> TodoController::folderById(const QString &id) const
{
    const qsizetype i = _folderIndex(id);
    return i < 0 ? std::nullopt : std::optional(_folders[i]);
}

QString TodoController::listNameForTask(const TodoTask &task) const
{
    const qsizetype i = _listIndex(task.listId());
    return i < 0 ? kFallbackListName : _lists[i].title();
}

TodoList TodoController::activeList() const
{
    const qsizetype i = _listIndex(_selectedListId);
    return i < 0 ? _lists.first() : _lists[i];
}

std::optional<TodoTask> TodoController::selectedTask() const
{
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
    return !_searchQuery.trimmed().isEmpty();
}

// --- The list rule ----------------------------------------------------------------------------

bool TodoController::_listShows(const TodoList &list, const TodoTask &task, const LocalDay &today)
{
    if (!list.smartType())
        return task.listId() == list.id();
    switch (*list.smartType()) {
    case SmartListType::myDay:
        return task.isEffectiveInMyDay(today);
    case SmartListType::important:
        return task.isImportant();
    case SmartListType::planned:
        return task.dueDate().has_value();
    case SmartListType::tasks:
        return task.listId() == SmartListIds::tasks;
    }
    return false;
}

QList<TodoTask> TodoController::_tasksForListRaw(const TodoList &list) const
{
    const LocalDay today = LocalDay::containing(_now());
    QList<TodoTask> result;
    for (const TodoTask &task : _tasks) {
        if (_listShows(list, task, today))
            result.append(task);
    }
    return result;
}

// --- Search and sort --------------------------------------------------------------------------

QList<TodoTask> TodoController::_searchResults(const QString &loweredQuery) const
{
    // A task matches through its list's name when listById(listId) finds a list whose name
    // matches, or when it finds none and the fallback name "Tasks" matches. Decided once per list
    // here, so the scan below needs one look-up, and only for tasks that miss on title and note.
    QHash<QString, bool> listNameMatches; // list id -> its name matches; first list of an id wins
    listNameMatches.reserve(_lists.size());
    bool anyListNameMatches = false;
    for (const TodoList &list : _lists) {
        if (listNameMatches.contains(list.id()))
            continue;
        const bool matches = containsText(list.title().toLower(), loweredQuery);
        listNameMatches.insert(list.id(), matches);
        anyListNameMatches = anyListNameMatches || matches;
    }
    const bool fallbackNameMatches = containsText(kFallbackListName.toLower(), loweredQuery);
    anyListNameMatches = anyListNameMatches || fallbackNameMatches;

    // Each task keeps a signature of its texts, so most misses are ruled out without reading them.
    const TextSignature query = TextSignature::of(loweredQuery);
    const auto found = [&](const QString &textLower, const TextSignature &signature) {
        return signature.mayContain(query) && containsText(textLower, loweredQuery);
    };
    QList<TodoTask> result;
    const qsizetype count = _tasks.size();
    for (qsizetype i = 0; i < count; ++i) {
        // The list-name look-up below keeps the hardware from streaming the task records in on
        // its own; asking a few tasks ahead keeps a large workspace from waiting on memory.
        if (anyListNameMatches && i + kPrefetchAhead < count) {
            const TodoTask &ahead = _tasks[i + kPrefetchAhead];
            prefetch(&ahead.titleSignature());
            prefetch(&ahead.listId());
        }
        const TodoTask &task = _tasks[i];
        if (found(task.titleLower(), task.titleSignature())
            || found(task.noteLower(), task.noteSignature())) {
            result.append(task);
            continue;
        }
        if (!anyListNameMatches)
            continue;
        const auto it = listNameMatches.constFind(task.listId());
        if (it != listNameMatches.cend() ? *it : fallbackNameMatches)
            result.append(task);
    }
    return result;
}

void TodoController::_applySort(QList<TodoTask> &tasks, TaskSortOption option)
{
    const auto newerFirst = [](const TodoTask &a, const TodoTask &b) {
        return a.createdAt() > b.createdAt();
    };
    switch (option) {
    case TaskSortOption::manual:
        return;
    case TaskSortOption::importance:
        std::stable_sort(tasks.begin(), tasks.end(), [&](const TodoTask &a, const TodoTask &b) {
            if (a.isImportant() != b.isImportant())
                return a.isImportant();
            return newerFirst(a, b);
        });
        return;
    case TaskSortOption::dueDate:
        // Due dates are local midnights, so instants order them by day; undated tasks go last.
        std::stable_sort(tasks.begin(), tasks.end(), [](const TodoTask &a, const TodoTask &b) {
            if (!a.dueDate() || !b.dueDate())
                return a.dueDate().has_value() && !b.dueDate().has_value();
            return *a.dueDate() < *b.dueDate();
        });
        return;
    case TaskSortOption::alphabetical:
        // QString orders by UTF-16 code unit, so "Z" sorts after "a" once both are lower-cased.
        std::stable_sort(tasks.begin(), tasks.end(), [](const TodoTask &a, const TodoTask &b) {
            return a.titleLower() < b.titleLower();
        });
        return;
    case TaskSortOption::creationDate:
        std::stable_sort(tasks.begin(), tasks.end(), newerFirst);
        return;
    }
}

QList<TodoTask> TodoController::visibleTasks() const
{
    const QString query = _searchQuery.trimmed();
    QList<TodoTask> tasks =
        query.isEmpty() ? _tasksForListRaw(activeList()) : _searchResults(query.toLower());
    _applySort(tasks, _sortOption);
    return tasks;
}

QList<TodoTask> TodoController::activeIncompleteTasks() const
{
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
    const LocalDay today = LocalDay::containing(_now());
    QList<TodoTask> result;
    for (const TodoTask &task : _tasks) {
        if (!task.isCompleted() && !task.isEffectiveInMyDay(today))
            result.append(task);
    }
    return result;
}

// --- Counts -----------------------------------------------------------------------------------

int TodoController::incompleteCountForList(const TodoList &list) const
{
    const LocalDay today = LocalDay::containing(_now());
    int count = 0;
    for (const TodoTask &task : _tasks) {
        if (!task.isCompleted() && _listShows(list, task, today))
            ++count;
    }
    return count;
}

int TodoController::incompleteCountForList(const QString &listId) const
{
    const qsizetype i = _listIndex(listId);
    return i < 0 ? 0 : incompleteCountForList(_lists[i]);
}

QHash<QString, int> TodoController::incompleteCountsForAllLists() const
{
    const LocalDay today = LocalDay::containing(_now());
    int myDayCount = 0;
    int importantCount = 0;
    int plannedCount = 0;
    QHash<QString, int> byListId; // listId -> open tasks with that listId ("smart_tasks" included)
    byListId.reserve(_lists.size());
    for (const TodoList &list : _lists) {
        if (!list.isSmart())
            byListId.insert(list.id(), 0);
    }
    byListId.insert(SmartListIds::tasks, 0);

    for (const TodoTask &task : _tasks) {
        if (task.isCompleted())
            continue;
        myDayCount += task.isEffectiveInMyDay(today) ? 1 : 0;
        importantCount += task.isImportant() ? 1 : 0;
        plannedCount += task.dueDate().has_value() ? 1 : 0;
        const auto it = byListId.find(task.listId());
        if (it != byListId.end())
            ++*it;
    }

    QHash<QString, int> result;
    result.reserve(_lists.size());
    for (const TodoList &list : _lists) {
        if (result.contains(list.id()))
            continue;
        int count = 0;
        if (!list.smartType()) {
            count = byListId.value(list.id());
        } else {
            switch (*list.smartType()) {
            case SmartListType::myDay:
                count = myDayCount;
                break;
            case SmartListType::important:
                count = importantCount;
                break;
            case SmartListType::planned:
                count = plannedCount;
                break;
            case SmartListType::tasks:
                count = byListId.value(SmartListIds::tasks);
                break;
            }
        }
        result.insert(list.id(), count);
    }
    return result;
}

int TodoController::taskCountInList(const QString &listId) const
{
    int count = 0;
    for (const TodoTask &task : _tasks)
        count += task.listId() == listId ? 1 : 0;
    return count;
}

int TodoController::listCountInFolder(const QString &folderId) const
{
    int count = 0;
    for (const TodoList &list : _lists)
        count += (!list.isSmart() && list.folderId() == folderId) ? 1 : 0;
    return count;
}

int TodoController::taskCountInFolder(const QString &folderId) const
{
    QSet<QString> listIds;
    for (const TodoList &list : _lists) {
        if (!list.isSmart() && list.folderId() == folderId)
            listIds.insert(list.id());
    }
    if (listIds.isEmpty())
        return 0;
    int count = 0;
    for (const TodoTask &task : _tasks)
        count += listIds.contains(task.listId()) ? 1 : 0;
    return count;
}

// --- Profile texts ----------------------------------------------------------------------------

QString TodoController::profileName() const
{
    if (_currentUser)
        return _currentUser->displayName();
    return _isDemoMode ? kDemoProfileName : kGuestProfileName;
}

QString TodoController::profileEmail() const
{
    if (_currentUser)
        return _currentUser->email();
    return _isDemoMode ? kDemoProfileEmail : QString();
}

QString TodoController::profileInitials() const
{
    if (_currentUser)
        return _currentUser->initials();
    return AppUser(QString(), kDemoProfileName, QString()).initials();
}

// --- One-shot consumers -----------------------------------------------------------------------

std::optional<QString> TodoController::consumePendingOpenTaskId()
{
    return std::exchange(_pendingOpenTaskId, std::nullopt);
}

bool TodoController::consumePendingQuickAddFocus()
{
    return std::exchange(_pendingQuickAddFocus, false);
}
