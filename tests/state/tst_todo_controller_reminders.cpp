// Reminders in the controller, on the manual clock with a recording backend: when the in-app
// check runs and what it delivers, how the operating-system schedule follows the commands, and
// what opening a task from a notification selects.
#include "controller_fixture.h"
#include "services/reminder_notification_id.h"
#include "services/todo_repository.h"
#include "support/await.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace fixture;
using namespace std::chrono_literals;
using velkin::test::awaitResult;

using Command = std::function<void(TodoController &)>;
using TaskTweak = std::function<void(TodoTask::Fields &)>;
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(TaskTweak)

namespace {

const DateTime kTen = DateTime::fromLocal(2025, 6, 18, 10, 0);

QString nid(const QString &taskId)
{
    return QString::number(notificationIdForTask(taskId));
}

QString cancelOf(const QString &taskId)
{
    return u"cancel "_s + nid(taskId);
}

TodoTask remindedTask(const QString &id, const QString &title, const QString &listId, DateTime reminderAt,
                      const TaskTweak &tweak = {})
{
    return task(id, title, listId, kTen.addFixedDays(-1), [&](TodoTask::Fields &f) {
        f.reminderAt = reminderAt;
        if (tweak)
            tweak(f);
    });
}

} // namespace

class TstTodoControllerReminders : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ControllerOnClock> _env;
    TodoController &c() { return *_env->controller; }
    ManualClock &clock() { return *_env->clock; }
    RecordingReminderBackend &backend() { return *_env->reminders; }

    // Folder f1 holds list l1 "Groceries"; l2 "Chores" is at top level.
    void startAt(DateTime now, QList<TodoTask> tasks)
    {
        _env = std::make_unique<ControllerOnClock>(now);
        TodoControllerTestAccess::setWorkspace(
            c(), {TodoFolder(u"f1"_s, u"Home"_s, true)},
            {customList(u"l1"_s, u"Groceries"_s, u"f1"_s), customList(u"l2"_s, u"Chores"_s)},
            std::move(tasks));
    }
    // Starts the watcher and forgets what the start-up resync sent.
    void startWatching()
    {
        c().startReminderWatcher();
        backend().log.clear();
    }
    TodoTask taskNamed(const QString &id) { return *c().taskById(id); }
    // Time until the check timer fires (the only timer in these tests), or -1 when none.
    qint64 checkDelayMicros()
    {
        const auto deadline = clock().nextDeadline();
        return deadline ? clock().now().microsTo(*deadline) : -1;
    }
    QStringList firedIds(QCoro::Task<QList<TodoTask>> check)
    {
        auto outcome = awaitResult(std::move(check));
        return outcome.ok() ? idsOf(*outcome.value) : QStringList {u"<exception>"_s};
    }

private Q_SLOTS:
    void cleanup() { _env.reset(); }

    void firesOnceAtTheReminderMinute()
    {
        startAt(DateTime::fromLocal(2025, 6, 18, 9, 55, 30),
                {remindedTask(u"r"_s, u"Buy milk"_s, u"l1"_s, kTen)});
        startWatching();
        QSignalSpy changed(&c(), &TodoController::changed);

        clock().advance(std::chrono::microseconds(clock().now().microsTo(kTen) - 1));
        QVERIFY(backend().callsOf(u"show"_s).isEmpty());
        QCOMPARE(c().reminderAlertToken(), 0);

        clock().advance(1us);
        QCOMPARE(backend().log,
                 (QStringList {cancelOf(u"r"_s),
                               u"show "_s + nid(u"r"_s) + u" Buy milk | Reminder • Groceries | r"_s}));
        QCOMPARE(taskNamed(u"r"_s).reminderNotifiedAt(), kTen);
        QCOMPARE(c().reminderAlertToken(), 1);
        QCOMPARE(c().reminderAlertTask()->id(), u"r"_s);
        QCOMPARE(c().reminderAlertTask()->reminderNotifiedAt(), kTen);
        // One notification for the delivery mark, one for the banner.
        QCOMPARE(changed.count(), 2);

        // No reminder lies ahead any more: no check is armed, and nothing follows at 10:01.
        backend().log.clear();
        QCOMPARE(checkDelayMicros(), -1);
        clock().advance(1min);
        QVERIFY(firedIds(c().checkDueReminders()).isEmpty());
        QVERIFY(backend().log.isEmpty());
        QCOMPARE(c().reminderAlertToken(), 1);
    }

    // Every arming of the check waits 1 to 60 seconds, so a far reminder is still looked at
    // every minute (a clock that jumps is noticed) and fires on its minute.
    void checkIsReArmedAtLeastOnceAMinute()
    {
        const DateTime start = DateTime::fromLocal(2025, 6, 18, 7, 12, 20, 250000);
        startAt(start, {remindedTask(u"r"_s, u"Stretch"_s, u"l2"_s, kTen)});
        startWatching();
        int checks = 0;
        while (clock().now() < kTen) {
            const qint64 delay = checkDelayMicros();
            QVERIFY2(delay >= DateTime::kMicrosPerSecond && delay <= 60 * DateTime::kMicrosPerSecond,
                     qPrintable(QString::number(delay)));
            clock().advance(std::chrono::microseconds(delay));
            ++checks;
        }
        QCOMPARE(clock().now(), kTen);
        QCOMPARE(checks,
                 int((start.microsTo(kTen) + 60 * DateTime::kMicrosPerSecond - 1)
                     / (60 * DateTime::kMicrosPerSecond)));
        QCOMPARE(backend().callsOf(u"show"_s).size(), 1);
        QCOMPARE(checkDelayMicros(), -1);
    }

    void checkDelay_data()
    {
        QTest::addColumn<DateTime>("now");
        QTest::addColumn<QList<TodoTask>>("tasks");
        QTest::addColumn<qint64>("delayMillis"); // -1: no check armed

        const auto at = [](int h, int m, int s = 0, int us = 0) {
            return DateTime::fromLocal(2025, 6, 18, h, m, s, us);
        };
        QTest::newRow("hours ahead: a minute")
            << at(7, 0) << QList {remindedTask(u"a"_s, u"A"_s, u"l1"_s, kTen)} << qint64(60000);
        QTest::newRow("half a minute ahead")
            << at(9, 59, 30) << QList {remindedTask(u"a"_s, u"A"_s, u"l1"_s, kTen)} << qint64(30000);
        QTest::newRow("under a second: one second")
            << at(9, 59, 59, 600000) << QList {remindedTask(u"a"_s, u"A"_s, u"l1"_s, kTen)} << qint64(1000);
        QTest::newRow("reminder cut to its minute")
            << at(9, 59, 50) << QList {remindedTask(u"a"_s, u"A"_s, u"l1"_s, at(10, 0, 45))} << qint64(10000);
        QTest::newRow("rounded up to the millisecond")
            << at(9, 59, 40, 250) << QList {remindedTask(u"a"_s, u"A"_s, u"l1"_s, kTen)} << qint64(20000);
        // "soon" lies in the current minute once cut (and was delivered), so the next minute
        // boundary counts.
        QTest::newRow("earliest future minute")
            << at(9, 59, 30)
            << QList {remindedTask(u"late"_s, u"L"_s, u"l1"_s, at(11, 0)),
                      remindedTask(u"soon"_s, u"S"_s, u"l1"_s, at(9, 59, 45),
                                   [&](auto &f) { f.reminderNotifiedAt = at(9, 59, 45); }),
                      remindedTask(u"next"_s, u"N"_s, u"l1"_s, at(10, 0, 30))}
            << qint64(30000);
        QTest::newRow("completed reminder left out")
            << at(9, 59, 30)
            << QList {remindedTask(u"done"_s, u"D"_s, u"l1"_s, at(10, 0),
                                   [](auto &f) { f.isCompleted = true; }),
                      remindedTask(u"open"_s, u"O"_s, u"l1"_s, at(10, 30))}
            << qint64(60000);
        QTest::newRow("only missed and completed reminders: none")
            << at(9, 59)
            << QList {remindedTask(u"past"_s, u"P"_s, u"l1"_s, at(9, 40)),
                      remindedTask(u"done"_s, u"D"_s, u"l1"_s, at(10, 0),
                                   [](auto &f) { f.isCompleted = true; })}
            << qint64(-1);
        // Due now (set during its own minute, or late from the cache or another device): the
        // next check, a second away, shows it.
        QTest::newRow("reminder on the current minute: a second")
            << at(10, 0, 20) << QList {remindedTask(u"a"_s, u"A"_s, u"l1"_s, kTen)} << qint64(1000);
        QTest::newRow("missed by 14 minutes: a second")
            << at(10, 14)
            << QList {remindedTask(u"a"_s, u"A"_s, u"l1"_s, kTen),
                      remindedTask(u"b"_s, u"B"_s, u"l1"_s, at(10, 30))}
            << qint64(1000);
        QTest::newRow("delivered this minute: none")
            << at(10, 0, 20)
            << QList {remindedTask(u"a"_s, u"A"_s, u"l1"_s, kTen,
                                   [](auto &f) { f.reminderNotifiedAt = kTen; })}
            << qint64(-1);
        QTest::newRow("missed by 16 minutes: none")
            << at(10, 16) << QList {remindedTask(u"a"_s, u"A"_s, u"l1"_s, kTen)} << qint64(-1);
    }

    void checkDelay()
    {
        QFETCH(DateTime, now);
        QFETCH(QList<TodoTask>, tasks);
        QFETCH(qint64, delayMillis);
        // The backend waits, so the start-up check cannot re-arm anything behind our back.
        startAt(now, tasks);
        backend().holdInitialize = true;
        c().startReminderWatcher();
        const qint64 delay = checkDelayMicros();
        QCOMPARE(delay < 0 ? qint64(-1) : delay / DateTime::kMicrosPerMilli, delayMillis);
    }

    // A reminder missed by up to 15 minutes is still delivered; later it is not.
    void deliveryWindow_data()
    {
        QTest::addColumn<DateTime>("checkAt");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("10:00") << kTen << true;
        QTest::newRow("10:10 (late start)") << kTen.addSecs(600) << true;
        QTest::newRow("10:15") << kTen.addSecs(900) << true;
        QTest::newRow("10:16") << kTen.addSecs(960) << false;
        QTest::newRow("09:59:59") << kTen.addSecs(-1) << false;
    }

    void deliveryWindow()
    {
        QFETCH(DateTime, checkAt);
        QFETCH(bool, delivered);
        startAt(checkAt, {remindedTask(u"r"_s, u"Buy milk"_s, u"l1"_s, kTen)});
        QSignalSpy changed(&c(), &TodoController::changed);

        QCOMPARE(firedIds(c().checkDueReminders()), delivered ? QStringList {u"r"_s} : QStringList {});
        QCOMPARE(backend().callsOf(u"show"_s).size(), delivered ? 1 : 0);
        QCOMPARE(taskNamed(u"r"_s).reminderNotifiedAt(), delivered ? std::optional(kTen) : std::nullopt);
        QCOMPARE(c().reminderAlertToken(), delivered ? 1 : 0);
        QCOMPARE(changed.count(), delivered ? 2 : 0);
    }

    // Start-up: nothing happens until the backend has connected; then the whole schedule is
    // brought up to date in task order, and the first check delivers what is due.
    void startUpResyncsThenChecksOnceTheBackendIsReady()
    {
        const DateTime now = kTen.addSecs(5 * 60);
        startAt(
            now,
            {
                remindedTask(u"due"_s, u"Due"_s, u"l1"_s, kTen),
                remindedTask(u"later"_s, u"Later"_s, u"l2"_s, DateTime::fromLocal(2025, 6, 18, 11, 0)),
                task(u"plain"_s, u"Plain"_s, u"l1"_s, now),
                remindedTask(u"done"_s, u"Done"_s, u"l1"_s, DateTime::fromLocal(2025, 6, 18, 12, 0),
                             [](auto &f) { f.isCompleted = true; }),
                remindedTask(u"orphan"_s, u"Orphan"_s, u"l_gone"_s, DateTime::fromLocal(2025, 6, 19, 8, 0)),
            });
        backend().holdInitialize = true;
        c().startReminderWatcher();
        QVERIFY(c().reminderWatcherActive());
        QCOMPARE(backend().log, QStringList {u"initialize"_s});
        QVERIFY(backend().tap);
        // The check is armed at once, without waiting for the backend: "due" is due now.
        QCOMPARE(checkDelayMicros(), DateTime::kMicrosPerSecond);

        backend().release();
        QCOMPARE(
            backend().log,
            (QStringList {
                u"initialize"_s,
                cancelOf(u"due"_s), // its minute has passed
                u"schedule "_s + nid(u"later"_s) + u" Later | Reminder • Chores | later @ 2025-06-18 11:00"_s,
                cancelOf(u"done"_s),
                u"schedule "_s + nid(u"orphan"_s)
                    + u" Orphan | Reminder • Tasks | orphan @ 2025-06-19 08:00"_s,
                cancelOf(u"due"_s),
                u"show "_s + nid(u"due"_s) + u" Due | Reminder • Groceries | due"_s,
            }));
        QCOMPARE(c().reminderAlertToken(), 1);
        QCOMPARE(checkDelayMicros(), 60 * DateTime::kMicrosPerSecond);
    }

    // The operating-system copy follows completion and reminder changes, and each change
    // re-arms the in-app check.
    void scheduleFollowsCompletionAndReminderChanges()
    {
        const DateTime eleven = DateTime::fromLocal(2025, 6, 18, 11, 0);
        startAt(DateTime::fromLocal(2025, 6, 18, 9, 29, 30),
                {remindedTask(u"r"_s, u"Call Sam"_s, u"l2"_s, eleven)});
        startWatching();
        const QString scheduled = u"schedule "_s + nid(u"r"_s) + u" Call Sam | Reminder • Chores | r @ "_s;

        c().toggleTaskCompleted(u"r"_s);
        QCOMPARE(backend().log, QStringList {cancelOf(u"r"_s)});
        QCOMPARE(checkDelayMicros(), -1);

        backend().log.clear();
        c().toggleTaskCompleted(u"r"_s);
        QCOMPARE(backend().log, QStringList {scheduled + u"2025-06-18 11:00"_s});
        QCOMPARE(checkDelayMicros(), 60 * DateTime::kMicrosPerSecond);

        // A new time (cut to the minute) moves the schedule; the check now aims at it.
        backend().log.clear();
        c().updateTaskReminder(u"r"_s, DateTime::fromLocal(2025, 6, 18, 9, 30, 40, 999));
        QCOMPARE(backend().log, (QStringList {u"permissions"_s, scheduled + u"2025-06-18 09:30"_s}));
        QCOMPARE(taskNamed(u"r"_s).reminderAt(), DateTime::fromLocal(2025, 6, 18, 9, 30));
        QCOMPARE(checkDelayMicros(), 30 * DateTime::kMicrosPerSecond);

        // Cleared: cancelled, and nothing left to check for.
        backend().log.clear();
        c().updateTaskReminder(u"r"_s, std::nullopt);
        QCOMPARE(backend().log, QStringList {cancelOf(u"r"_s)});
        QCOMPARE(checkDelayMicros(), -1);

        // A reminder set to a minute already passed is not scheduled with the system.
        backend().log.clear();
        c().updateTaskReminder(u"r"_s, DateTime::fromLocal(2025, 6, 18, 9, 0));
        QCOMPARE(backend().log, (QStringList {u"permissions"_s, cancelOf(u"r"_s)}));
    }

    // A delivered reminder moved to a new time is delivered again at that time.
    void movedReminderIsDeliveredAgain()
    {
        startAt(kTen, {remindedTask(u"r"_s, u"Buy milk"_s, u"l1"_s, kTen)});
        // The start-up check delivers it.
        startWatching();
        QCOMPARE(c().reminderAlertToken(), 1);
        QCOMPARE(taskNamed(u"r"_s).reminderNotifiedAt(), kTen);
        c().updateTaskReminder(u"r"_s, kTen.addSecs(5 * 60));
        QVERIFY(!taskNamed(u"r"_s).reminderNotifiedAt());
        backend().log.clear();
        clock().advance(5min);
        QCOMPARE(backend().callsOf(u"show"_s).size(), 1);
        QCOMPARE(taskNamed(u"r"_s).reminderNotifiedAt(), kTen.addSecs(5 * 60));
        QCOMPARE(c().reminderAlertToken(), 2);
    }

    // Deleting a task, or a list or folder with its tasks, cancels exactly the removed tasks'
    // notifications and re-arms the check for what is left.
    void deletionCancelsNotifications_data()
    {
        QTest::addColumn<Command>("remove");
        QTest::addColumn<QStringList>("cancelled");
        QTest::addColumn<qint64>("nextCheckSeconds"); // -1: none

        // milk is due in 30 s, eggs and sweep later.
        QTest::newRow("task") << Command([](auto &c) { c.deleteTask(u"milk"_s); }) << QStringList {u"milk"_s}
                              << qint64(60);
        QTest::newRow("list") << Command([](auto &c) { c.deleteList(u"l2"_s); }) << QStringList {u"sweep"_s}
                              << qint64(30);
        QTest::newRow("folder with its lists") << Command([](auto &c) { c.deleteFolder(u"f1"_s); })
                                               << QStringList {u"milk"_s, u"eggs"_s} << qint64(60);
        QTest::newRow("last reminder") << Command([](auto &c) {
            c.deleteFolder(u"f1"_s);
            c.deleteTask(u"sweep"_s);
        }) << QStringList {u"milk"_s, u"eggs"_s, u"sweep"_s}
                                       << qint64(-1);
        QTest::newRow("unknown task")
            << Command([](auto &c) { c.deleteTask(u"nope"_s); }) << QStringList {} << qint64(30);
    }

    void deletionCancelsNotifications()
    {
        QFETCH(Command, remove);
        QFETCH(QStringList, cancelled);
        QFETCH(qint64, nextCheckSeconds);
        startAt(kTen.addSecs(-30),
                {
                    remindedTask(u"milk"_s, u"Milk"_s, u"l1"_s, kTen),
                    remindedTask(u"eggs"_s, u"Eggs"_s, u"l1"_s, kTen.addSecs(3600)),
                    remindedTask(u"sweep"_s, u"Sweep"_s, u"l2"_s, kTen.addSecs(7200)),
                });
        startWatching();
        QCOMPARE(checkDelayMicros(), 30 * DateTime::kMicrosPerSecond);
        remove(c());
        QStringList expected;
        for (const QString &id : cancelled)
            expected << cancelOf(id);
        QCOMPARE(backend().log, expected);
        QCOMPARE(checkDelayMicros(),
                 nextCheckSeconds < 0 ? -1 : nextCheckSeconds * DateTime::kMicrosPerSecond);
    }

    // Changes from another device reach the schedule exactly when they change a notification:
    // a load or event that leaves every reminder as it was sends nothing to the backend.
    void remoteChangesReachTheScheduleOnce_data()
    {
        QTest::addColumn<Command>("change");
        QTest::addColumn<QStringList>("calls");

        const DateTime eleven = DateTime::fromLocal(2025, 6, 18, 11, 0);
        const auto event = [](std::function<void(RealtimeRowEvent &)> fill) {
            return Command([fill](TodoController &c) {
                RealtimeRowEvent e;
                fill(e);
                c.applyRealtimeEvent(e);
            });
        };
        const auto taskEvent = [&](const TodoTask &t) {
            return event([t](RealtimeRowEvent &e) {
                e.rowId = t.id();
                e.task = t;
            });
        };
        const auto load = [](QList<TodoTask> tasks) {
            return Command([tasks](TodoController &c) {
                WorkspaceSnapshot snapshot;
                snapshot.folders = {TodoFolder(u"f1"_s, u"Home"_s, true)};
                snapshot.lists = {customList(u"l1"_s, u"Groceries"_s, u"f1"_s),
                                  customList(u"l2"_s, u"Chores"_s)};
                snapshot.tasks = tasks;
                TodoControllerTestAccess::mergeRemoteSnapshot(c, snapshot);
            });
        };
        const TodoTask a = remindedTask(u"a"_s, u"Milk"_s, u"l1"_s, eleven);
        const TodoTask b = remindedTask(u"b"_s, u"Sweep"_s, u"l2"_s, eleven.addSecs(3600));
        const TodoTask c = task(u"c"_s, u"Plain"_s, u"l1"_s, kTen.addFixedDays(-2));
        const QString scheduleA = u"schedule "_s + nid(u"a"_s) + u" "_s;

        QTest::newRow("load with nothing new") << load({a, b, c}) << QStringList {};
        QTest::newRow("note of a task without reminder")
            << taskEvent(c.copyWith({.note = u"n"_s})) << QStringList {};
        QTest::newRow("renamed")
            << taskEvent(a.copyWith({.title = u"Oat milk"_s}))
            << QStringList {scheduleA + u"Oat milk | Reminder • Groceries | a @ 2025-06-18 11:00"_s};
        QTest::newRow("moved") << taskEvent(a.copyWith({.reminderAt = eleven.addSecs(1800)}))
                               << QStringList {scheduleA
                                               + u"Milk | Reminder • Groceries | a @ 2025-06-18 11:30"_s};
        QTest::newRow("set") << taskEvent(c.copyWith({.reminderAt = eleven}))
                             << QStringList {u"schedule "_s + nid(u"c"_s)
                                             + u" Plain | Reminder • Groceries | c @ 2025-06-18 11:00"_s};
        QTest::newRow("completed") << taskEvent(a.copyWith({.isCompleted = true}))
                                   << QStringList {cancelOf(u"a"_s)};
        QTest::newRow("cleared") << taskEvent(a.copyWith({.clearReminder = true}))
                                 << QStringList {cancelOf(u"a"_s)};
        QTest::newRow("deleted") << event([](RealtimeRowEvent &e) {
            e.action = RealtimeRowAction::remove;
            e.rowId = u"b"_s;
        }) << QStringList {cancelOf(u"b"_s)};
        QTest::newRow("gone from a load") << load({b, c}) << QStringList {cancelOf(u"a"_s)};
        QTest::newRow("its list renamed")
            << event([](RealtimeRowEvent &e) {
                   e.table = RealtimeTable::lists;
                   e.rowId = u"l2"_s;
                   e.list = customList(u"l2"_s, u"Housework"_s);
               })
            << QStringList {u"schedule "_s + nid(u"b"_s)
                            + u" Sweep | Reminder • Housework | b @ 2025-06-18 12:00"_s};
    }

    void remoteChangesReachTheScheduleOnce()
    {
        QFETCH(Command, change);
        QFETCH(QStringList, calls);
        const DateTime eleven = DateTime::fromLocal(2025, 6, 18, 11, 0);
        startAt(DateTime::fromLocal(2025, 6, 18, 9, 0),
                {remindedTask(u"a"_s, u"Milk"_s, u"l1"_s, eleven),
                 remindedTask(u"b"_s, u"Sweep"_s, u"l2"_s, eleven.addSecs(3600)),
                 task(u"c"_s, u"Plain"_s, u"l1"_s, kTen.addFixedDays(-2))});
        TodoControllerTestAccess::signInWithRepository(c(), AppUser(u"u1"_s, u"Ada"_s, u"ada@example.org"_s));
        startWatching();
        change(c());
        QCOMPARE(backend().log, calls);
        // The same change again is nothing new.
        backend().log.clear();
        change(c());
        QCOMPARE(backend().log, QStringList {});
    }

    // Demo mode's sample reminder is scheduled like any other, and leaving demo mode (signing
    // out of it) cancels it: the sign-in screen leaves no reminder behind.
    void leavingDemoModeCancelsItsReminders()
    {
        startAt(kTen, {});
        startWatching();
        c().enterDemoMode();
        const QStringList scheduled = backend().callsOf(u"schedule"_s);
        QCOMPARE(scheduled.size(), 1);
        const QString id = scheduled.first().section(u' ', 1, 1);
        QCOMPARE(checkDelayMicros(), 60 * DateTime::kMicrosPerSecond);

        backend().log.clear();
        QVERIFY(awaitResult(c().signOut()).ok());
        QCOMPARE(backend().log, QStringList {u"cancel "_s + id});
        QCOMPARE(c().allTasks().size(), 0);
        clock().advance(3h);
        QVERIFY(backend().callsOf(u"show"_s).isEmpty());
    }

    void notificationNamesTheTaskList_data()
    {
        QTest::addColumn<QString>("listId");
        QTest::addColumn<QString>("body");
        QTest::newRow("custom list") << u"l1"_s << u"Reminder • Groceries"_s;
        QTest::newRow("smart Tasks list") << u"smart_tasks"_s << u"Reminder • Tasks"_s;
        QTest::newRow("deleted list") << u"l_gone"_s << u"Reminder • Tasks"_s;
    }

    void notificationNamesTheTaskList()
    {
        QFETCH(QString, listId);
        QFETCH(QString, body);
        startAt(kTen, {remindedTask(u"abc"_s, u"Water the herbs"_s, listId, kTen)});
        QCOMPARE(firedIds(c().checkDueReminders()), QStringList {u"abc"_s});
        // The id is the task id's fixed hash, the same on every run and device.
        QCOMPARE(backend().callsOf(u"show"_s),
                 QStringList {u"show 440920331 Water the herbs | "_s + body + u" | abc"_s});
    }

    // Two checks at once (timer and resume) deliver each reminder once, and a task deleted or
    // completed while an earlier one is being shown is not shown at all.
    void overlappingChecksDeliverEachReminderOnce()
    {
        startAt(kTen,
                {remindedTask(u"a"_s, u"A"_s, u"l1"_s, kTen), remindedTask(u"b"_s, u"B"_s, u"l1"_s, kTen),
                 remindedTask(u"c"_s, u"C"_s, u"l1"_s, kTen)});
        backend().holdShows = true;
        auto first = c().checkDueReminders(); // waits on the notification of a
        QCOMPARE(backend().heldCount(), 1);
        c().toggleTaskCompleted(u"c"_s);
        auto second = c().checkDueReminders(); // a is marked already: it takes b
        QCOMPARE(backend().heldCount(), 2);
        backend().holdShows = false;
        backend().release();

        QCOMPARE(firedIds(std::move(first)), QStringList {u"a"_s});
        QCOMPARE(firedIds(std::move(second)), QStringList {u"b"_s});
        QCOMPARE(backend().callsOf(u"show"_s),
                 (QStringList {u"show "_s + nid(u"a"_s) + u" A | Reminder • Groceries | a"_s,
                               u"show "_s + nid(u"b"_s) + u" B | Reminder • Groceries | b"_s}));
        QCOMPARE(c().reminderAlertToken(), 2);
        QVERIFY(!taskNamed(u"c"_s).reminderNotifiedAt());
    }

    // The delivery mark is a task change like any other: it is queued for the next sync.
    void deliveryIsQueuedForSync()
    {
        startAt(kTen.addSecs(120), {remindedTask(u"r"_s, u"Buy milk"_s, u"l1"_s, kTen)});
        TodoControllerTestAccess::signInWithRepository(c(), AppUser(u"u1"_s, u"Ada"_s, u"ada@example.org"_s));
        QCOMPARE(firedIds(c().checkDueReminders()), QStringList {u"r"_s});
        QCOMPARE(queueSummary(c().syncQueue()), u"dirtyTaskIds=r"_s);
        QCOMPARE(taskNamed(u"r"_s).reminderNotifiedAt(), kTen);
    }

    // A task deleted while its own notification is being shown is still reported, with its
    // delivery mark, and the banner still gets it.
    void taskDeletedWhileShownIsStillReported()
    {
        startAt(kTen, {remindedTask(u"a"_s, u"A"_s, u"l1"_s, kTen)});
        backend().holdShows = true;
        auto check = c().checkDueReminders();
        c().deleteTask(u"a"_s);
        backend().release();
        auto outcome = awaitResult(std::move(check));
        QVERIFY(outcome.ok());
        QCOMPARE(idsOf(*outcome.value), QStringList {u"a"_s});
        QCOMPARE(outcome.value->first().reminderNotifiedAt(), kTen);
        QCOMPARE(c().reminderAlertTask()->id(), u"a"_s);
        QCOMPARE(c().reminderAlertToken(), 1);
    }

    void openTaskFromNotification_data()
    {
        QTest::addColumn<TaskTweak>("tweak");
        QTest::addColumn<QString>("selectedList");

        QTest::newRow("in My Day") << TaskTweak([](auto &f) { f.inMyDay = true; }) << u"smart_my_day"_s;
        QTest::newRow("due today, so in My Day")
            << TaskTweak([](auto &f) { f.dueDate = DateTime::fromLocal(2025, 6, 18); }) << u"smart_my_day"_s;
        QTest::newRow("custom list") << TaskTweak() << u"l1"_s;
        QTest::newRow("dismissed from My Day: its list") << TaskTweak([](auto &f) {
            f.dueDate = DateTime::fromLocal(2025, 6, 18);
            f.myDayDismissedOn = DateTime::fromLocal(2025, 6, 18);
        }) << u"l1"_s;
        QTest::newRow("smart Tasks list")
            << TaskTweak([](auto &f) { f.listId = u"smart_tasks"_s; }) << u"smart_tasks"_s;
        QTest::newRow("list gone: selection stays")
            << TaskTweak([](auto &f) { f.listId = u"l_gone"_s; }) << u"l2"_s;
    }

    void openTaskFromNotification()
    {
        QFETCH(TaskTweak, tweak);
        QFETCH(QString, selectedList);
        startAt(kTen, {remindedTask(u"r"_s, u"Buy milk"_s, u"l1"_s, kTen, tweak)});
        QCOMPARE(firedIds(c().checkDueReminders()), QStringList {u"r"_s});
        QVERIFY(c().reminderAlertTask());
        c().selectList(u"l2"_s);
        c().setSearchQuery(u"milk"_s);
        QSignalSpy changed(&c(), &TodoController::changed);

        c().openTaskFromNotification(u"r"_s);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(c().selectedListId(), selectedList);
        QCOMPARE(c().searchQuery(), QString());
        QCOMPARE(c().selectedTaskId(), std::optional(u"r"_s));
        QVERIFY(!c().reminderAlertTask());
        QCOMPARE(c().showListRequestToken(), 1);
        QCOMPARE(c().pendingOpenRequestToken(), 1);
        QCOMPARE(c().consumePendingOpenTaskId(), std::optional(u"r"_s));
        QCOMPARE(c().consumePendingOpenTaskId(), std::nullopt);
        // The banner counter belongs to the check alone.
        QCOMPARE(c().reminderAlertToken(), 1);
    }

    void openingAMissingTaskDoesNothing()
    {
        startAt(kTen, {remindedTask(u"r"_s, u"Buy milk"_s, u"l1"_s, kTen)});
        c().selectList(u"l2"_s);
        c().setSearchQuery(u"milk"_s);
        const QString before = snapshot(c());
        QSignalSpy changed(&c(), &TodoController::changed);
        c().openTaskFromNotification(u"gone"_s);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(snapshot(c()), before);
        QCOMPARE(c().showListRequestToken(), 0);
        QCOMPARE(c().pendingOpenRequestToken(), 0);
        QCOMPARE(c().consumePendingOpenTaskId(), std::nullopt);
    }

    // The watcher hands the backend a click callback that opens the task.
    void clickOnANotificationOpensItsTask()
    {
        startAt(kTen.addSecs(-60), {remindedTask(u"r"_s, u"Buy milk"_s, u"l1"_s, kTen)});
        startWatching();
        QVERIFY(backend().tap);
        backend().tap(u"r"_s);
        QCOMPARE(c().selectedListId(), u"l1"_s);
        QCOMPARE(c().selectedTaskId(), std::optional(u"r"_s));
        QCOMPARE(c().pendingOpenRequestToken(), 1);
    }

    // Without the watcher (and after disposal) no check is armed; the schedule still follows.
    void noCheckWithoutTheWatcher()
    {
        startAt(kTen.addSecs(-60), {remindedTask(u"r"_s, u"Buy milk"_s, u"l1"_s, kTen)});
        c().updateTaskReminder(u"r"_s, kTen.addSecs(60));
        QCOMPARE(checkDelayMicros(), -1);
        QCOMPARE(backend().callsOf(u"schedule"_s).size(), 1);

        c().startReminderWatcher();
        QCOMPARE(checkDelayMicros(), 60 * DateTime::kMicrosPerSecond);
        c().dispose();
        QVERIFY(!c().reminderWatcherActive());
        QCOMPARE(checkDelayMicros(), -1);
        c().updateTaskReminder(u"r"_s, kTen.addSecs(120));
        QCOMPARE(checkDelayMicros(), -1);
    }

    // A backend that finishes connecting after disposal starts no check.
    void disposalBeforeTheBackendIsReadyStopsTheStartUp()
    {
        startAt(kTen.addSecs(60), {remindedTask(u"r"_s, u"Buy milk"_s, u"l1"_s, kTen)});
        backend().holdInitialize = true;
        c().startReminderWatcher();
        c().dispose();
        backend().release();
        QCOMPARE(backend().log, QStringList {u"initialize"_s});
        QVERIFY(!taskNamed(u"r"_s).reminderNotifiedAt());
    }
};

QTEST_GUILESS_MAIN(TstTodoControllerReminders)
#include "tst_todo_controller_reminders.moc"
