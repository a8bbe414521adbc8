// The merge of a remote load: a snapshot of 10,000 tasks (plus 50 lists and 5 folders) from the
// backend merged into a local workspace of 10,000 tasks of which 1,000 have pending changes (edits,
// deletions and tasks created offline), then sorted newest first. Half the remote tasks are
// newer versions of local ones; a few local ones are gone remotely.
#include "core/manual_clock.h"
#include "services/todo_repository.h"
#include "state/todo_controller_test_access.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

TodoTask makeTask(int i, const QString &title, DateTime base)
{
    TodoTask::Fields f;
    f.id = u"t_%1"_s.arg(i);
    f.title = title;
    f.listId = u"l_%1"_s.arg(i % 50);
    f.createdAt = base.addSecs(-i * 37);
    f.note = u"Compare at least three offers; last year's was too expensive."_s;
    return TodoTask(std::move(f));
}

struct Setup
{
    QList<TodoFolder> folders;
    QList<TodoList> lists;
    QList<TodoTask> localTasks;
    WorkspaceSnapshot snapshot;
    QList<QString> dirty, deleted, created;
};

const Setup &setup(int taskCount, int pendingCount)
{
    static std::map<std::pair<int, int>, Setup> cache;
    const auto key = std::make_pair(taskCount, pendingCount);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    Setup s;
    const DateTime base = DateTime::fromLocal(2025, 6, 18, 10, 30);
    for (int f = 0; f < 5; ++f)
        s.folders << TodoFolder(u"f_%1"_s.arg(f), u"Folder %1"_s.arg(f));
    for (int l = 0; l < 50; ++l)
        s.lists << TodoList({.id = u"l_%1"_s.arg(l),
                             .title = u"List %1"_s.arg(l),
                             .themeId = ScenicThemeId::oceanDusk,
                             .folderId = u"f_%1"_s.arg(l % 5)});
    for (int i = 0; i < taskCount; ++i)
        s.localTasks << makeTask(i, u"Local %1"_s.arg(i), base);
    // Remote: the same ids, every second one edited elsewhere, the last 100 gone, 100 new ones.
    for (int i = 0; i < taskCount - 100; ++i)
        s.snapshot.tasks << (i % 2 ? makeTask(i, u"Remote %1"_s.arg(i), base) : s.localTasks.at(i));
    for (int i = taskCount; i < taskCount + 100; ++i)
        s.snapshot.tasks << makeTask(i, u"New remote %1"_s.arg(i), base);
    s.snapshot.folders = s.folders;
    s.snapshot.lists = s.lists;
    s.snapshot.prefs = {{u"dark_mode"_s, u"true"_s},
                        {u"smart_themes"_s, uR"({"smart_my_day":"auroraNight"})"_s}};
    // Pending: edits spread over the list, some deletions, some tasks created offline.
    for (int p = 0; p < pendingCount; ++p) {
        const int i = (p * 7919) % taskCount;
        if (p % 10 == 0)
            s.deleted << u"t_%1"_s.arg(i);
        else
            s.dirty << u"t_%1"_s.arg(i);
    }
    return cache.emplace(key, std::move(s)).first->second;
}

void BM_MergeRemoteSnapshot(benchmark::State &state)
{
    const int taskCount = int(state.range(0));
    const int pendingCount = int(state.range(1));
    const Setup &s = setup(taskCount, pendingCount);
    ManualClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        TodoController controller(ControllerServices {&clock, &clock});
        TodoControllerTestAccess::setWorkspace(controller, s.folders, s.lists, s.localTasks);
        TodoControllerTestAccess::signInWithRepository(controller, AppUser(u"u1"_s, u""_s, u""_s));
        PendingSyncQueue &queue = TodoControllerTestAccess::queue(controller);
        for (const QString &id : s.dirty)
            queue.markTaskDirty(id);
        for (const QString &id : s.deleted)
            queue.markTaskDeleted(id);
        state.ResumeTiming();

        TodoControllerTestAccess::mergeRemoteSnapshot(controller, s.snapshot);
        benchmark::DoNotOptimize(controller.allTasks().size());

        state.PauseTiming();
        controller.dispose();
        state.ResumeTiming();
    }
    state.counters["tasks"] = taskCount;
    state.counters["pending"] = pendingCount;
}

} // namespace

BENCHMARK(BM_MergeRemoteSnapshot)
    ->Args({10000, 1000})
    ->Args({1000, 100})
    ->Args({100000, 10000})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
