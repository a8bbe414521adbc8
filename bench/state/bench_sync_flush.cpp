// A flush of 1,000 dirty tasks against the dev server over loopback, with requests answered at
// once and with every answer delayed by 60 ms (a far-away backend); the counter gives requests per
// second. BM_PlainClientUpserts is the yardstick: the same upserts sent straight through the
// repository, a fixed number at a time, with none of the flush's bookkeeping (six: what one network
// manager's connections carry; sixteen: the flush's window).
#include "state/sync_device.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <deque>

using namespace Qt::StringLiterals;

namespace {

// Setup runs once and untimed: sign in, load taskCount tasks into the controller, then install the
// delay. Each round marks all of them dirty with the timer paused, so the measured time is that of
// one flushPendingChanges().
void BM_FlushDirtyTasks(benchmark::State &state)
{
    const int taskCount = int(state.range(0));
    const int delayMs = int(state.range(1));
    velkin::test::DevServerProcess server;
    if (!server.start()) {
        state.SkipWithError(qPrintable(server.errorString()));
        return;
    }
    // Server and clock are declared before the device built from them, so the device is destroyed
    // first.
    ManualClock clock;
    syncfx::Device device(server, clock);
    TodoController &c = device.c();
    if (!device.signIn(server.testUserId()) || !device.run(c.bootstrapSession()).ok()) {
        state.SkipWithError("sign-in failed");
        return;
    }
    QList<TodoTask> tasks;
    for (int i = 0; i < taskCount; ++i)
        tasks << fixture::task(u"t_%1"_s.arg(i), u"Task %1"_s.arg(i), u"smart_tasks"_s,
                               clock.now().addSecs(-i));
    TodoControllerTestAccess::setWorkspace(c, {}, {}, tasks);
    if (delayMs > 0)
        server.delay(u"PUT"_s, u"/v1/tablesdb/todo_db/tables/tasks/rows/*"_s, delayMs, 0);

    qint64 requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Clearing first leaves exactly taskCount dirty ids, whatever the bootstrap or the round
        // before left queued.
        PendingSyncQueue &queue = TodoControllerTestAccess::queue(c);
        queue.clear();
        for (const TodoTask &t : tasks)
            queue.markTaskDirty(t.id());
        state.ResumeTiming();

        device.run(c.flushPendingChanges());

        state.PauseTiming();
        // Success is read from the controller: a flush that gave up shows as changes still pending
        // or as the offline state.
        if (c.hasPendingChanges() || c.isOffline())
            state.SkipWithError("flush failed");
        requests += taskCount;
        // Out of the echo window, so the next round starts like the first.
        clock.advance(std::chrono::seconds(7));
        state.ResumeTiming();
    }
    // kIsRate divides by the measured time, which leaves out the paused parts: 5 rounds of 1,000
    // tasks in 2 s give 2,500. The count is one per task, not what the server saw.
    state.counters["requests/s"] = benchmark::Counter(double(requests), benchmark::Counter::kIsRate);
}

// The tasks never enter the controller here; they go straight to the repository, so no queue has
// to be refilled and nothing is paused inside the loop.
void BM_PlainClientUpserts(benchmark::State &state)
{
    const int taskCount = int(state.range(0));
    // Must be at least 1: with 0 the first pass would take the front of an empty deque.
    const std::size_t width = std::size_t(state.range(1));
    const int delayMs = int(state.range(2));
    velkin::test::DevServerProcess server;
    if (!server.start()) {
        state.SkipWithError(qPrintable(server.errorString()));
        return;
    }
    ManualClock clock;
    syncfx::Device device(server, clock);
    if (!device.signIn(server.testUserId()) || !device.run(device.c().bootstrapSession()).ok()) {
        state.SkipWithError("sign-in failed");
        return;
    }
    QList<TodoTask> tasks;
    for (int i = 0; i < taskCount; ++i)
        tasks << fixture::task(u"t_%1"_s.arg(i), u"Task %1"_s.arg(i), u"smart_tasks"_s,
                               clock.now().addSecs(-i));
    const QString owner = server.testUserId();
    TodoRepository &repo = *device.repository;
    if (delayMs > 0)
        server.delay(u"PUT"_s, u"/v1/tablesdb/todo_db/tables/tasks/rows/*"_s, delayMs, 0);

    qint64 requests = 0;
    for (auto _ : state) {
        // A coroutine lambda finds its captures through the closure object, so the closure has to
        // outlive the coroutine; as a named local it does.
        const auto upsertAll = [&]() -> QCoro::Task<> {
            std::deque<QCoro::Task<>> window;
            for (const TodoTask &task : tasks) {
                // A QCoro task starts when it is called, so at most width upserts are under way.
                // With width 6, t_0 to t_5 start at once and t_6 waits for t_0, even if t_3 was
                // answered sooner.
                if (window.size() == width) {
                    co_await std::move(window.front());
                    window.pop_front();
                }
                window.push_back(repo.upsertTask(owner, task));
            }
            // Up to width upserts are still unanswered after the last task; waiting for them keeps
            // their time in the measurement and brings out their errors.
            for (QCoro::Task<> &sent : window)
                co_await std::move(sent);
        };
        if (!device.run(upsertAll()).ok())
            state.SkipWithError("upserts failed");
        requests += taskCount;
    }
    state.counters["requests/s"] = benchmark::Counter(double(requests), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_FlushDirtyTasks)->Args({1000, 0})->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
// Wall-clock time is needed because waiting for answers uses hardly any CPU time.
BENCHMARK(BM_FlushDirtyTasks)->Args({1000, 60})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PlainClientUpserts)
    ->Args({1000, 6, 0})
    ->Args({1000, 16, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
// One iteration is enough with the delay: 1,000 upserts six at a time take about 167 waits of 60
// ms, or 10 s; sixteen at a time about 63, or 3.8 s.
BENCHMARK(BM_PlainClientUpserts)
    ->Args({1000, 6, 60})
    ->Args({1000, 16, 60})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
