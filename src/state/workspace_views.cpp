// Read-only views derived from a workspace: list look-ups, the list rules, search and sort, and
// counts. Each call reads the workspace afresh and nothing derived is cached. Today is taken as a
// LocalDay once per call, so the My Day rule compares instants instead of converting every task
// date to local fields.
#include "state/workspace_views.h"

#include "core/few_edits.h"
#include "state/text_search.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Shown for a task whose list is unknown. Search uses the same name, so such a task can be found
// by the list name the user sees.
const QString kFallbackListName = u"Tasks"_s;
// How many tasks ahead of the current one the search asks memory for.
constexpr qsizetype kPrefetchAhead = 8;

// Only a hint to the processor: results are the same where it does nothing.
inline void prefetch(const void *address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    Q_UNUSED(address);
#endif
}
} // namespace

namespace WorkspaceViews {

// --- Look-ups ---------------------------------------------------------------------------------

QList<TodoList> smartLists(const Workspace &ws)
{
    QList<TodoList> result;
    for (const TodoList &list : ws.lists()) {
        if (list.isSmart())
            result.append(list);
    }
    return result;
}

QList<TodoList> topLevelCustomLists(const Workspace &ws)
{
    QList<TodoList> result;
    for (const TodoList &list : ws.lists()) {
        // Lists inside a folder are left out here; listsInFolder returns those, so the two
        // together cover the custom lists without overlap.
        if (!list.isSmart() && !list.folderId())
            result.append(list);
    }
    return result;
}

QList<TodoList> listsInFolder(const Workspace &ws, const QString &folderId)
{
    QList<TodoList> result;
    for (const TodoList &list : ws.lists()) {
        // A list without a folder has an empty optional, which equals no text, so it never
        // matches, not even an empty folderId.
        if (!list.isSmart() && list.folderId() == folderId)
            result.append(list);
    }
    return result;
}

std::optional<TodoList> listById(const Workspace &ws, const QString &id)
{
    const qsizetype i = ws.listIndex(id);
    return i < 0 ? std::nullopt : std::optional(ws.lists()[i]);
}

std::optional<TodoTask> taskById(const Workspace &ws, const QString &id)
{
    const qsizetype i = ws.taskIndex(id);
    return i < 0 ? std::nullopt : std::optional(ws.tasks()[i]);
}

std::optional<TodoFolder> folderById(const Workspace &ws, const QString &id)
{
    const qsizetype i = ws.folderIndex(id);
    return i < 0 ? std::nullopt : std::optional(ws.folders()[i]);
}

QString listNameForTask(const Workspace &ws, const TodoTask &task)
{
    const qsizetype i = ws.listIndex(task.listId());
    // A task can name a list that is not in the workspace, so the fallback name stands in and no
    // error is raised.
    return i < 0 ? kFallbackListName : ws.lists()[i].title();
}

TodoList activeList(const Workspace &ws, const QString &selectedListId)
{
    const qsizetype i = ws.listIndex(selectedListId);
    // Needs at least one list, since first() must not be called on an empty one. A new or reset
    // workspace has the default smart lists.
    return i < 0 ? ws.lists().first() : ws.lists()[i];
}

// --- The list rule ----------------------------------------------------------------------------

bool listShows(const TodoList &list, const TodoTask &task, const LocalDay &today)
{
    // The one rule for what a list shows, used by the task view, the single count and
    // applyToOpenCounts. incompleteCountsForAllLists spells the same rule out in its own pass, so
    // change both together. Completed tasks are not left out here; callers that count open tasks
    // check that themselves.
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

QList<TodoTask> tasksForList(const Workspace &ws, const TodoList &list, const DateTime &now)
{
    // The day is worked out once, so every task in the scan is judged against the same day.
    const LocalDay today = LocalDay::containing(now);
    QList<TodoTask> result;
    for (const TodoTask &task : ws.tasks()) {
        if (listShows(list, task, today))
            result.append(task);
    }
    return result;
}

// --- Search and sort --------------------------------------------------------------------------

QList<TodoTask> searchResults(const Workspace &ws, const QString &loweredQuery)
{
    // A task matches through its list's name when listById(listId) finds a list whose name
    // matches, or when it finds none and the fallback name "Tasks" matches. Decided once per list
    // here, so the scan below needs one look-up, and only for tasks that miss on title and note.
    QHash<QString, bool> listNameMatches; // list id -> its name matches; first list of an id wins
    // The query must already be trimmed and lower-cased, as visibleTasks passes it, because it is
    // compared with lower-cased texts. The search covers the tasks of all lists, completed ones
    // included.
    listNameMatches.reserve(ws.lists().size());
    bool anyListNameMatches = false;
    for (const TodoList &list : ws.lists()) {
        // Look-ups by id return the first list with an id, so a later list with the same id must
        // not replace its answer.
        if (listNameMatches.contains(list.id()))
            continue;
        const bool matches = containsText(list.title().toLower(), loweredQuery);
        listNameMatches.insert(list.id(), matches);
        anyListNameMatches = anyListNameMatches || matches;
    }
    const bool fallbackNameMatches = containsText(kFallbackListName.toLower(), loweredQuery);
    // The fallback counts too: if only "Tasks" matches, the scan must still look up list ids to
    // find the tasks whose list is unknown.
    anyListNameMatches = anyListNameMatches || fallbackNameMatches;

    // Each task keeps a signature of its texts, so most misses are ruled out without reading them.
    const TextSignature query = TextSignature::of(loweredQuery);
    // The signature can only rule a text out. When it says the query may be contained,
    // containsText has to confirm it.
    const auto found = [&](const QString &textLower, const TextSignature &signature) {
        return signature.mayContain(query) && containsText(textLower, loweredQuery);
    };
    QList<TodoTask> result;
    const qsizetype count = ws.tasks().size();
    for (qsizetype i = 0; i < count; ++i) {
        // The list-name look-up below keeps the hardware from streaming the task records in on
        // its own; asking a few tasks ahead keeps a large workspace from waiting on memory.
        if (anyListNameMatches && i + kPrefetchAhead < count) {
            const TodoTask &ahead = ws.tasks()[i + kPrefetchAhead];
            prefetch(&ahead.titleSignature());
            prefetch(&ahead.listId());
        }
        const TodoTask &task = ws.tasks()[i];
        // Title and note are tried before the list name, and continue keeps a task that matches in
        // several ways from being added twice.
        if (found(task.titleLower(), task.titleSignature())
            || found(task.noteLower(), task.noteSignature())) {
            result.append(task);
            continue;
        }
        if (!anyListNameMatches)
            continue;
        const auto it = listNameMatches.constFind(task.listId());
        // For the query "tas", a task whose listId is not in the table matches through the
        // fallback name, while a task in a known list titled "Home" does not match here.
        if (it != listNameMatches.cend() ? *it : fallbackNameMatches)
            result.append(task);
    }
    return result;
}

void applySort(QList<TodoTask> &tasks, TaskSortOption option)
{
    const auto newerFirst = [](const TodoTask &a, const TodoTask &b) {
        return a.createdAt() > b.createdAt();
    };
    switch (option) {
    // Leaves the tasks in the order they have in the workspace.
    case TaskSortOption::manual:
        return;
    case TaskSortOption::importance:
        // Important tasks come first, and within each group the newest first.
        std::stable_sort(tasks.begin(), tasks.end(), [&](const TodoTask &a, const TodoTask &b) {
            if (a.isImportant() != b.isImportant())
                return a.isImportant();
            return newerFirst(a, b);
        });
        return;
    case TaskSortOption::dueDate:
        // Due dates are local midnights, so instants order them by day; undated tasks go last.
        std::stable_sort(tasks.begin(), tasks.end(), [](const TodoTask &a, const TodoTask &b) {
            // With a date missing, a goes first only if it alone has one. Two undated tasks are
            // therefore equal and keep their order, which the sort needs for a consistent
            // comparison. Dates none, 5 March, none, 3 March end up as 3 March, 5 March, none,
            // none.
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

QList<TodoTask> visibleTasks(const Workspace &ws, const TaskQuery &query, const DateTime &now)
{
    // A query left empty by trimming shows the selected list; otherwise the search replaces the
    // list altogether. Sorting is applied to both.
    const QString text = query.searchQuery.trimmed();
    QList<TodoTask> tasks = text.isEmpty() ? tasksForList(ws, activeList(ws, query.selectedListId), now)
                                           : searchResults(ws, text.toLower());
    applySort(tasks, query.sortOption);
    return tasks;
}

QList<TodoTask> myDaySuggestions(const Workspace &ws, const DateTime &now)
{
    const LocalDay today = LocalDay::containing(now);
    QList<TodoTask> result;
    for (const TodoTask &task : ws.tasks()) {
        // Open tasks that My Day does not show now, in workspace order; the sort option is not
        // applied.
        if (!task.isCompleted() && !task.isEffectiveInMyDay(today))
            result.append(task);
    }
    return result;
}

// --- Counts -----------------------------------------------------------------------------------

int incompleteCountForList(const Workspace &ws, const TodoList &list, const DateTime &now)
{
    // Goes through the tasks once for one list. For the counts of all lists,
    // incompleteCountsForAllLists does it in a single pass.
    const LocalDay today = LocalDay::containing(now);
    int count = 0;
    for (const TodoTask &task : ws.tasks()) {
        if (!task.isCompleted() && listShows(list, task, today))
            ++count;
    }
    return count;
}

QHash<QString, int> incompleteCountsForAllLists(const Workspace &ws, const DateTime &now)
{
    const LocalDay today = LocalDay::containing(now);
    int myDayCount = 0;
    int importantCount = 0;
    int plannedCount = 0;
    QHash<QString, int> byListId; // listId -> open tasks with that listId ("smartws.tasks()" included)
    byListId.reserve(ws.lists().size());
    for (const TodoList &list : ws.lists()) {
        // Every custom list starts at 0, so the scan below can tell a known list from an unknown
        // one by whether its id is in the table.
        if (!list.isSmart())
            byListId.insert(list.id(), 0);
    }
    byListId.insert(SmartListIds::tasks, 0);

    for (const TodoTask &task : ws.tasks()) {
        if (task.isCompleted())
            continue;
        // One task can count in several places: an open, important task with a due date in a
        // custom list adds 1 to Important, to Planned and to that list, and to My Day if it is
        // effectively there today.
        myDayCount += task.isEffectiveInMyDay(today) ? 1 : 0;
        importantCount += task.isImportant() ? 1 : 0;
        plannedCount += task.dueDate().has_value() ? 1 : 0;
        // Uses find and not operator[], so a task with an unknown listId adds no entry; it still
        // counts for the smart lists above.
        const auto it = byListId.find(task.listId());
        if (it != byListId.end())
            ++*it;
    }

    QHash<QString, int> result;
    result.reserve(ws.lists().size());
    for (const TodoList &list : ws.lists()) {
        // A repeated id is counted for its first list only, the same choice the look-ups by id
        // make.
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

std::optional<TaskEdits> fewTaskEdits(const QList<TodoTask> &before, const QList<TodoTask> &after,
                                      qsizetype maxEdits)
{
    // Compares the two lists by id and by content and gives up when they differ too much. The
    // limit passed is twice maxEdits, 6 for 3, because one edited task can appear both as removed
    // in its old form and as inserted in its new one.
    const std::optional<FewEdits> found = findFewEdits(
        size_t(before.size()), size_t(after.size()),
        [&](size_t i, size_t k) { return before[qsizetype(i)].id() == after[qsizetype(k)].id(); },
        [&](size_t i, size_t k) { return before[qsizetype(i)].isCopyOf(after[qsizetype(k)]); },
        size_t(2 * maxEdits));
    // No value means too many edits, not none; the caller then has to count afresh.
    if (!found)
        return std::nullopt;
    TaskEdits edits;
    for (const size_t i : found->removed)
        edits.gone.append(before[qsizetype(i)]);
    for (const size_t k : found->inserted)
        edits.came.append(after[qsizetype(k)]);
    return edits;
}

// Brings open counts up to date from the edits alone, without scanning every task. The counts must
// belong to the tasks before the edits and to the same day and lists: a new day can change My Day
// for tasks that are not among the edits.
void applyToOpenCounts(QHash<QString, int> &counts, const QList<TodoList> &lists, const TaskEdits &edits,
                       const DateTime &now)
{
    const LocalDay today = LocalDay::containing(now);
    const auto apply = [&](const QList<TodoTask> &tasks, int by) {
        for (const TodoTask &task : tasks) {
            // Completing a task works through this check: its old, open form in gone takes 1 off,
            // and its new, completed form in came is skipped.
            if (task.isCompleted())
                continue;
            for (qsizetype l = 0; l < lists.size(); ++l) {
                const TodoList &list = lists[l];
                // The first list of an id holds its count.
                bool first = true;
                // Looks back through the earlier lists for the same id, so a repeated id is not
                // adjusted twice.
                for (qsizetype e = 0; e < l && first; ++e)
                    first = lists[e].id() != list.id();
                if (first && listShows(list, task, today))
                    counts[list.id()] += by;
            }
        }
    };
    // A task that was only renamed is taken off and added again in the same lists, so its counts
    // come out unchanged.
    apply(edits.gone, -1);
    apply(edits.came, 1);
}

int taskCountInList(const Workspace &ws, const QString &listId)
{
    // Counts by the stored listId, completed tasks included, so the result can be higher than the
    // open count of the same list.
    int count = 0;
    for (const TodoTask &task : ws.tasks())
        count += task.listId() == listId ? 1 : 0;
    return count;
}

int listCountInFolder(const Workspace &ws, const QString &folderId)
{
    int count = 0;
    for (const TodoList &list : ws.lists())
        count += (!list.isSmart() && list.folderId() == folderId) ? 1 : 0;
    return count;
}

int taskCountInFolder(const Workspace &ws, const QString &folderId)
{
    // The ids are gathered first, so the tasks need only one pass however many lists the folder
    // has. Completed tasks count as well.
    QSet<QString> listIds;
    for (const TodoList &list : ws.lists()) {
        if (!list.isSmart() && list.folderId() == folderId)
            listIds.insert(list.id());
    }
    // With no lists in the folder no task can match, so the scan is skipped.
    if (listIds.isEmpty())
        return 0;
    int count = 0;
    for (const TodoTask &task : ws.tasks())
        count += listIds.contains(task.listId()) ? 1 : 0;
    return count;
}

} // namespace WorkspaceViews
