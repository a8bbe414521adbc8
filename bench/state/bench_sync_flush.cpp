// A flush of 1,000 dirty tasks against the dev server over loopback. The requests go one at a
// time, so this is the client's and the server's cost per request; the counter gives requests per
// second.
#include "state/sync_device.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void BM_FlushDirtyTasks(benchmark::State &state)
{
    const int taskCount = int(state.range(0));
    velkin::test::DevServerProcess server;
    if (!server.start()) {
        state.SkipWithError(qPrintable(server.errorString()));
        return;
    }
    ManualClock clock;
    syncfx::Device device(server, clock);
    TodoController &c = device.c();
    if (!device.signIn(server.testUserId()) || !device.run(c.bootstrapSession()).ok()) {
        state.SkipWithError("sign-in failed");
        return;
    }
    QList<TodoTask> tasks;
    for (int i = 0; i < taskCount; ++i)
        tasks << fixture::task(u"t_%1"_s.arg(i), u"Task %1"_s.arg(i), u"smart_tasks"_s, clock.now().addSecs(-i));
    TodoControllerTestAccess::setWorkspace(c, {}, {}, tasks);

    qint64 requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PendingSyncQueue &queue = TodoControllerTestAccess::queue(c);
        queue.clear();
        for (const TodoTask &t : tasks)
            queue.markTaskDirty(t.id());
        state.ResumeTiming();

        device.run(c.flushPendingChanges());

        state.PauseTiming();
        if (c.hasPendingChanges() || c.isOffline())
            state.SkipWithError("flush failed");
        requests += taskCount;
        // Out of the echo window, so the next round starts like the first.
        clock.advance(std::chrono::seconds(7));
        state.ResumeTiming();
    }
    state.counters["requests/s"] = benchmark::Counter(double(requests), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_FlushDirtyTasks)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
