// What arming the reminders of a workspace costs the GUI thread when the notification backend has
// no D-Bus connection (no session bus on the system): the start hands every reminder ahead to the
// backend at once, right behind the watcher's own initialisation. The backend's log lines go to
// stderr as in the app.
#include "core/async.h"
#include "core/manual_clock.h"
#include "services/local_reminder_notification_backend.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void BM_ArmRemindersWithoutBus(benchmark::State &state)
{
    const int reminders = int(state.range(0));
    const DateTime now = DateTime::fromLocal(2025, 6, 18, 10, 30);
    ManualClock clock(now);
    QTemporaryDir dir;
    // Nobody listens there, so the connection never comes up.
    const QDBusConnection nowhere =
        QDBusConnection::connectToBus(u"unix:path="_s + dir.filePath(u"nobody"_s), u"bench_nowhere"_s);
    for (auto _ : state) {
        LocalReminderNotificationBackend backend(nowhere, clock, clock);
        velkin::startDetached(backend.initialize());
        for (int i = 0; i < reminders; ++i)
            velkin::startDetached(backend.schedule(u"Task %1"_s.arg(i), u"Reminder • Home"_s, i + 1,
                                                   now.addSecs(3600 + 60 * i), u"t_%1"_s.arg(i)));
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(backend.canShowNotifications());
    }
    QDBusConnection::disconnectFromBus(u"bench_nowhere"_s);
    state.counters["reminders"] = reminders;
}

} // namespace

// 820 is what a workspace of 10,000 tasks of the start-up benchmark arms.
BENCHMARK(BM_ArmRemindersWithoutBus)->Arg(820)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
