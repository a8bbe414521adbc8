// Applying one controller change to the task list pane's row model over 10,000 and 100,000 tasks:
// ticking one task (one move), a search keystroke (many removes) and a notification that changes
// nothing, against the controller's own work.
#include "qml/tasks/task_list_model.h"
#include "qml/tasks/task_view_clock.h"
#include "state/todo_controller.h"
#include "state/todo_controller_test_access.h"
#include "ui/ui_bench_workspace.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TodoController> workspace(int count)
{
    auto controller = std::make_unique<TodoController>();
    const DateTime now = systemClock().now();
    QList<TodoTask> tasks;
    for (int i = 0; i < count; ++i) {
        TodoTask::Fields f;
        f.id = u"t%1"_s.arg(i);
        f.title = (i % 10 == 0 ? u"Call plumber %1"_s : u"Buy milk %1"_s).arg(i);
        f.listId = u"l_work"_s;
        f.createdAt = now.addSecs(-i * 60);
        if (i % 5 == 0)
            f.dueDate = now.startOfLocalDay().addFixedDays(i % 9 - 4);
        tasks << TodoTask(std::move(f));
    }
    TodoControllerTestAccess::setWorkspace(
        *controller, {}, {TodoList({.id = u"l_work"_s, .title = u"Work"_s})}, std::move(tasks));
    controller->selectList(u"l_work"_s);
    return controller;
}

void BM_TickOneTask(benchmark::State &state)
{
    auto controller = workspace(int(state.range(0)));
    TaskListModel model;
    model.setController(controller.get());
    for (auto _ : state)
        controller->toggleTaskCompleted(u"t500"_s); // each toggle refreshes the model once
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TickOneTask)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State &state)
{
    auto controller = workspace(int(state.range(0)));
    TaskListModel model;
    model.setController(controller.get());
    bool searching = false;
    for (auto _ : state) {
        searching = !searching;
        controller->setSearchQuery(searching ? u"plumber"_s : QString());
    }
}
BENCHMARK(BM_SearchKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A notification that changes nothing the pane shows (a sync status change, a reconnect probe).
void BM_NotificationWithNothingChanged(benchmark::State &state)
{
    auto controller = workspace(int(state.range(0)));
    TaskListModel model;
    model.setController(controller.get());
    for (auto _ : state)
        Q_EMIT controller->changed();
}
BENCHMARK(BM_NotificationWithNothingChanged)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The controller's own work for the same notification, without any model listening.
void BM_TickOneTaskControllerOnly(benchmark::State &state)
{
    auto controller = workspace(int(state.range(0)));
    for (auto _ : state) {
        controller->toggleTaskCompleted(u"t500"_s);
        benchmark::DoNotOptimize(controller->activeIncompleteTasks());
        benchmark::DoNotOptimize(controller->activeCompletedTasks());
    }
}
BENCHMARK(BM_TickOneTaskControllerOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The UI benchmark's workspace (four custom lists, round robin): each iteration is one of the
// pane's big changes and its way back, as the rows see them.
std::unique_ptr<TodoController> uiWorkspace(int count)
{
    auto controller = std::make_unique<TodoController>();
    const CachedWorkspaceState state = velkin::bench::benchWorkspace(count, 4);
    TodoControllerTestAccess::setWorkspace(*controller, state.folders(), state.customLists(), state.tasks());
    controller->selectList(velkin::bench::benchListId(0));
    return controller;
}

template<typename Step> void alternate(benchmark::State &state, Step &&there, Step &&back)
{
    auto controller = uiWorkspace(int(state.range(0)));
    TaskListModel model;
    model.setController(controller.get());
    for (auto _ : state) {
        there(*controller);
        back(*controller);
    }
    state.SetItemsProcessed(2 * state.iterations());
}

void selectPair(benchmark::State &state, const QString &to)
{
    const auto go = [](const QString &id) { return [id](TodoController &c) { c.selectList(id); }; };
    alternate(state, go(to), go(velkin::bench::benchListId(0)));
}

void searchPair(benchmark::State &state, const QString &query)
{
    const auto type = [](const QString &q) { return [q](TodoController &c) { c.setSearchQuery(q); }; };
    alternate(state, type(query), type(QString()));
}

void BM_CustomListAndPlanned(benchmark::State &state)
{
    selectPair(state, SmartListIds::planned);
}
void BM_CustomListAndMyDay(benchmark::State &state)
{
    selectPair(state, SmartListIds::myDay);
}
void BM_CustomListAndAnother(benchmark::State &state)
{
    selectPair(state, velkin::bench::benchListId(1));
}
// "7": about four in ten tasks match; "r": every task does.
void BM_SearchSomeMatchAndBack(benchmark::State &state)
{
    searchPair(state, u"7"_s);
}
void BM_SearchAllMatchAndBack(benchmark::State &state)
{
    searchPair(state, u"r"_s);
}
BENCHMARK(BM_CustomListAndPlanned)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomListAndMyDay)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomListAndAnother)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchSomeMatchAndBack)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAllMatchAndBack)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
