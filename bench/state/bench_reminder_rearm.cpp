// What the reminder watcher adds to a change from another device: one realtime task event over a
// workspace of N tasks, every fifth with a reminder ahead, with the watcher running (1) or not (0).
// Each event then compares the workspace's reminders with what the notification backend was last
// told.
#include "core/manual_clock.h"
#include "state/todo_controller_test_access.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Takes every call and does nothing, so only the controller's own work is measured.
class IdleReminderBackend final : public ReminderNotificationBackend
{
public:
    QCoro::Task<> initialize(TapCallback) override { co_return; }
    QCoro::Task<> requestPermissionsIfNeeded() override { co_return; }
    QCoro::Task<> schedule(QString, QString, int, DateTime, QString) override { co_return; }
    QCoro::Task<> showImmediate(QString, QString, int, QString) override { co_return; }
    QCoro::Task<> cancel(int) override { co_return; }
    QCoro::Task<> cancelAll() override { co_return; }
};

void BM_RealtimeTaskEventWhileWatching(benchmark::State &state)
{
    const int taskCount = int(state.range(0));
    const bool watching = state.range(1) != 0;
    const DateTime now = DateTime::fromLocal(2025, 6, 18, 10, 30);
    ManualClock clock(now);
    IdleReminderBackend backend;
    TodoController controller(ControllerServices {&clock, &clock, &backend});
    QList<TodoList> lists;
    for (int l = 0; l < 50; ++l)
        lists << TodoList(
            {.id = u"l_%1"_s.arg(l), .title = u"List %1"_s.arg(l), .themeId = ScenicThemeId::oceanDusk});
    QList<TodoTask> tasks;
    for (int i = 0; i < taskCount; ++i) {
        TodoTask::Fields f;
        f.id = u"t_%1"_s.arg(i);
        f.title = u"Task %1"_s.arg(i);
        f.listId = u"l_%1"_s.arg(i % 50);
        f.createdAt = now.addSecs(-i * 37);
        if (i % 5 == 0)
            f.reminderAt = now.addSecs(3600 + 60 * i).truncatedToMinute();
        tasks << TodoTask(std::move(f));
    }
    TodoControllerTestAccess::setWorkspace(controller, {}, lists, tasks);
    TodoControllerTestAccess::signInWithRepository(controller, AppUser(u"u1"_s, u""_s, u""_s));
    if (watching)
        controller.startReminderWatcher();

    // A task without a reminder, retitled elsewhere over and over.
    RealtimeRowEvent event;
    event.rowId = u"t_1"_s;
    int round = 0;
    for (auto _ : state) {
        event.task = tasks.at(1).copyWith({.title = u"Retitled %1"_s.arg(++round)});
        controller.applyRealtimeEvent(event);
        benchmark::DoNotOptimize(controller.allTasks().size());
    }
    controller.dispose();
    state.counters["tasks"] = taskCount;
    state.counters["watching"] = watching;
}

} // namespace

BENCHMARK(BM_RealtimeTaskEventWhileWatching)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
