// Derived views of the controller over synthetic workspaces of 1,000, 10,000 and 100,000 tasks in
// 50 custom lists: the list pane for My Day, Important, Planned, a custom list and a search, and
// the sidebar's open-task counts (list by list, and in one pass).
#include "state/todo_controller_test_access.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// The searches below depend on these words: "report" is in one of the 16 things, "errands" appears
// only as a list name, and "zebra" nowhere. Changing a list also changes which entries the seeded
// source picks.
const QStringList kVerbs = {u"Review"_s,  u"Draft"_s,  u"Call"_s,    u"Buy"_s,   u"Schedule"_s,
                            u"Fix"_s,     u"Plan"_s,   u"Email"_s,   u"Clean"_s, u"Book"_s,
                            u"Prepare"_s, u"Update"_s, u"Pick up"_s, u"Send"_s};
const QStringList kThings = {u"quarterly report"_s,
                             u"dentist appointment"_s,
                             u"groceries for the week"_s,
                             u"birthday present for Mia"_s,
                             u"flight to Lisbon"_s,
                             u"garden hose"_s,
                             u"slides for Monday"_s,
                             u"car insurance renewal"_s,
                             u"invoice #4411"_s,
                             u"team offsite agenda"_s,
                             u"bike tyres"_s,
                             u"library books"_s,
                             u"tax documents"_s,
                             u"kitchen shelves"_s,
                             u"podcast episode notes"_s,
                             u"running shoes"_s};
const QStringList kNotes = {u"Ask about the weekend rates before confirming anything."_s,
                            u"Remember the spare key is with the neighbours on the second floor."_s,
                            u"Compare at least three offers; last year's was too expensive."_s,
                            u"Bring the printed copy, they do not accept the one on the phone."_s};
const QStringList kListNames = {u"Work"_s,    u"Home"_s,   u"Errands"_s,  u"Side Project"_s, u"Reading"_s,
                                u"Fitness"_s, u"Travel"_s, u"Finances"_s, u"Garden"_s,       u"Family"_s};

struct Workspace
{
    // Held by pointer, so the controller keeps its address when the struct is moved into the
    // cache.
    std::unique_ptr<TodoController> controller;
    QString customListId;
};

// Builds the workspace on the first request for a size and hands out the same one afterwards,
// which matters because the library may call a benchmark function several times to settle its
// iteration count. The reference stays valid since map entries do not move. The controller is
// shared, so a benchmark has to set any selection or query it relies on.
Workspace &workspace(int taskCount)
{
    static std::map<int, Workspace> cache;
    auto it = cache.find(taskCount);
    if (it != cache.end())
        return it->second;

    // The fixed seed repeats the same draws in every run, and the first 1,000 tasks get the same
    // draws in every size. An added or removed draw shifts all that follow.
    QRandomGenerator rng(42);
    // Dates are relative to the current day, so the share of overdue, current and future tasks
    // does not depend on when the benchmark runs.
    const DateTime now = systemClock().now();
    const DateTime today = now.startOfLocalDay();
    QList<TodoFolder> folders;
    for (int f = 0; f < 5; ++f)
        folders << TodoFolder(u"f_%1"_s.arg(f), u"Folder %1"_s.arg(f));
    QList<TodoList> lists;
    for (int l = 0; l < 50; ++l) {
        TodoList::Fields fields;
        fields.id = u"l_bench_%1"_s.arg(l, 4, 10, QChar(u'0'));
        // Ten names over 50 lists: list 0 is "Work 1", list 12 "Errands 2", list 49 "Family 5".
        fields.title = kListNames[l % kListNames.size()] + u' ' + QString::number(l / kListNames.size() + 1);
        // Every third list, 17 of the 50, stays outside the folders; list 7 goes into folder 7 % 5
        // = 2.
        if (l % 3 != 0)
            fields.folderId = folders[l % folders.size()].id();
        lists << TodoList(std::move(fields));
    }
    QList<TodoTask> tasks;
    tasks.reserve(taskCount);
    for (int i = 0; i < taskCount; ++i) {
        TodoTask::Fields f;
        f.id = u"t_bench_%1"_s.arg(i);
        f.title = kVerbs[rng.bounded(int(kVerbs.size()))] + u' ' + kThings[rng.bounded(int(kThings.size()))];
        // One task in ten goes to the built-in list; the rest spread over 50 lists, about 1,800 in
        // each for 100,000 tasks.
        f.listId = rng.bounded(10) == 0 ? SmartListIds::tasks : lists[rng.bounded(int(lists.size()))].id();
        // Ten minutes apart, newest first: 1,000 tasks reach back about a week, 100,000 nearly two
        // years.
        f.createdAt = now.addSecs(-qint64(i) * 600);
        f.isImportant = rng.bounded(100) < 15;
        f.inMyDay = rng.bounded(100) < 5;
        // Three in ten have a due date, from ten days ago to ten days ahead.
        if (rng.bounded(100) < 30)
            f.dueDate = today.addFixedDays(rng.bounded(21) - 10);
        // Completion time is set only together with the flag, and falls within the last five days.
        if (rng.bounded(100) < 30) {
            f.isCompleted = true;
            f.completedAt = now.addSecs(-qint64(rng.bounded(86400 * 5)));
        }
        // Drawn independently of inMyDay, so a few tasks, about 1 in 400, carry both.
        if (rng.bounded(100) < 5)
            f.myDayDismissedOn = today;
        if (rng.bounded(100) < 30)
            f.note = kNotes[rng.bounded(int(kNotes.size()))];
        tasks << TodoTask(std::move(f));
    }
    Workspace w;
    w.controller = std::make_unique<TodoController>();
    w.customListId = lists[7].id();
    TodoControllerTestAccess::setWorkspace(*w.controller, folders, lists, tasks);
    return cache.emplace(taskCount, std::move(w)).first->second;
}

// An empty listId stands for the workspace's custom list, whose id the callers do not have. List
// and query are both set on each call because the shared controller still holds those of the
// benchmark before.
void visibleTasksOf(benchmark::State &state, const QString &listId, const QString &query)
{
    Workspace &w = workspace(int(state.range(0)));
    TodoController &c = *w.controller;
    c.selectList(listId.isEmpty() ? w.customListId : listId);
    c.setSearchQuery(query);
    qsizetype shown = 0;
    for (auto _ : state) {
        const QList<TodoTask> tasks = c.visibleTasks();
        shown = tasks.size();
        benchmark::DoNotOptimize(shown);
    }
    // The number of rows in the last result, printed beside the time because the two are best read
    // together.
    state.counters["shown"] = double(shown);
}

void BM_VisibleTasks_MyDay(benchmark::State &state)
{
    visibleTasksOf(state, SmartListIds::myDay, {});
}
void BM_VisibleTasks_Important(benchmark::State &state)
{
    visibleTasksOf(state, SmartListIds::important, {});
}
void BM_VisibleTasks_Planned(benchmark::State &state)
{
    visibleTasksOf(state, SmartListIds::planned, {});
}
void BM_VisibleTasks_CustomList(benchmark::State &state)
{
    visibleTasksOf(state, QString(), {});
}
// About one title in 16 contains the word, in lower case: some 6,250 of 100,000.
void BM_VisibleTasks_Search(benchmark::State &state)
{
    visibleTasksOf(state, SmartListIds::myDay, u"Report"_s);
}
void BM_VisibleTasks_SearchNoHit(benchmark::State &state)
{
    visibleTasksOf(state, SmartListIds::myDay, u"zebra"_s);
}
// The word is in no title or note, only in the names of five lists, which hold about 9% of the
// tasks.
void BM_VisibleTasks_SearchListName(benchmark::State &state)
{
    visibleTasksOf(state, SmartListIds::myDay, u"errands"_s);
}

// One iteration asks for every list in turn, so its time compares directly with the single call in
// BM_IncompleteCountsForAllLists.
void BM_IncompleteCountForList_AllLists(benchmark::State &state)
{
    TodoController &c = *workspace(int(state.range(0))).controller;
    const QList<TodoList> lists = c.lists();
    for (auto _ : state) {
        int total = 0;
        for (const TodoList &list : lists)
            total += c.incompleteCountForList(list);
        benchmark::DoNotOptimize(total);
    }
    state.counters["lists"] = double(lists.size());
}

void BM_IncompleteCountsForAllLists(benchmark::State &state)
{
    TodoController &c = *workspace(int(state.range(0))).controller;
    for (auto _ : state) {
        // The hash is built and freed inside the loop, so both costs are measured.
        const QHash<QString, int> counts = c.incompleteCountsForAllLists();
        benchmark::DoNotOptimize(counts.size());
    }
}

// Begins with an arrow, so it only works directly after BENCHMARK(...).
#define VELKIN_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_VisibleTasks_MyDay) VELKIN_SIZES;
BENCHMARK(BM_VisibleTasks_Important) VELKIN_SIZES;
BENCHMARK(BM_VisibleTasks_Planned) VELKIN_SIZES;
BENCHMARK(BM_VisibleTasks_CustomList) VELKIN_SIZES;
BENCHMARK(BM_VisibleTasks_Search) VELKIN_SIZES;
BENCHMARK(BM_VisibleTasks_SearchNoHit) VELKIN_SIZES;
BENCHMARK(BM_VisibleTasks_SearchListName) VELKIN_SIZES;
BENCHMARK(BM_IncompleteCountForList_AllLists) VELKIN_SIZES;
BENCHMARK(BM_IncompleteCountsForAllLists) VELKIN_SIZES;

} // namespace

// This main creates no Qt application object, so what is measured here must not need an event
// loop.
BENCHMARK_MAIN();
