// Reminders end to end: the controller with its own D-Bus backend on a private session bus of
// the test's, with a recording notification server. A due reminder becomes one Notify call, and a
// click on it (ActionInvoked "default") opens the task. The cases follow the app's own order:
// the watcher starts first, the workspace arrives later (offline cache, load, realtime).
#include "controller_fixture.h"
#include "failed_connect_log.h"
#include "private_session_bus.h"
#include "recording_notification_server.h"
#include "services/local_cache_store_io.h"
#include "services/local_reminder_notification_backend.h"
#include "services/todo_repository.h"
#include "support/await.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace fixture;
using namespace std::chrono_literals;
using velkin::test::awaitResult;

Q_DECLARE_METATYPE(std::function<void(TodoController &)>)

namespace {

const DateTime kTen = DateTime::fromLocal(2025, 6, 18, 10, 0);
const AppUser kUser(u"u1"_s, u"Ada"_s, u"ada@example.org"_s);

TodoTask reminded(const QString &id, const QString &title, std::optional<DateTime> reminderAt)
{
    return task(id, title, u"l1"_s, kTen.addFixedDays(-1),
                [&](TodoTask::Fields &f) { f.reminderAt = reminderAt; });
}

// Returns once the server has handled every call sent before on this connection, and the
// connection's receivers every signal the server sent before.
bool roundTrip(QDBusConnection &bus)
{
    const QDBusMessage probe = QDBusMessage::createMethodCall(
        u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s,
        u"org.freedesktop.Notifications"_s, u"GetServerInformation"_s);
    QDBusPendingCallWatcher watcher(bus.asyncCall(probe));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    if (!finished.wait())
        return false;
    QCoreApplication::sendPostedEvents();
    return true;
}

// A private bus with the recording server on it, and a controller on the manual clock whose
// D-Bus backend talks over its own connection to that bus (the app's backend, another bus).
struct BusRig
{
    explicit BusRig(DateTime start) : clock(start) { }

    // Without busUp the backend's connection never comes up, as on a system without a session bus.
    bool start(bool withServer = true, bool busUp = true)
    {
        QString error;
        if (!bus.start(&error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        if (withServer && !server.registerOn(bus.connect(u"server"_s)))
            return false;
        appBus = busUp ? bus.connect(u"app"_s) : bus.connectNowhere(u"app"_s);
        if (appBus.isConnected() != busUp)
            return false;
        backend = std::make_unique<LocalReminderNotificationBackend>(appBus, clock, clock);
        ControllerServices services {&clock, &clock, backend.get()};
        services.cacheStore = cacheStore;
        controller = std::make_unique<TodoController>(services);
        return true;
    }
    // Every call the backend made so far has been answered and handled.
    bool settle()
    {
        if (!appBus.isConnected()) {
            QCoreApplication::sendPostedEvents();
            return true;
        }
        for (int i = 0; i < 3; ++i) {
            if (!roundTrip(appBus))
                return false;
        }
        return true;
    }
    // Notify calls for one title.
    int shownCount(const QString &title) const
    {
        return int(std::count_if(server.shown.cbegin(), server.shown.cend(),
                                 [&](const auto &s) { return s.summary == title; }));
    }
    TodoController &c() { return *controller; }

    PrivateSessionBus bus;
    RecordingNotificationServer server;
    QDBusConnection appBus {QString()};
    ManualClock clock;
    std::shared_ptr<LocalCacheStore> cacheStore;
    std::unique_ptr<LocalReminderNotificationBackend> backend;
    std::unique_ptr<TodoController> controller;
};

} // namespace

class TstTodoControllerRemindersDbus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dueReminderIsShownAndItsClickOpensTheTask()
    {
        PrivateSessionBus bus;
        QString error;
        QVERIFY2(bus.start(&error), qPrintable(error));
        // The controller makes its backend on "the session bus": this one.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
        RecordingNotificationServer server;
        QVERIFY(server.registerOn(bus.connect(u"server"_s)));
        QDBusConnection clientBus = QDBusConnection::sessionBus();
        QVERIFY(clientBus.isConnected());

        const DateTime ten = DateTime::fromLocal(2025, 6, 18, 10, 0);
        ManualClock clock(ten.addSecs(-90));
        TodoController c(ControllerServices {&clock, &clock});
        auto *made = dynamic_cast<LocalReminderNotificationBackend *>(&c.reminderBackend());
        QVERIFY(made);
        LocalReminderNotificationBackend &backend = *made;
        TodoControllerTestAccess::setWorkspace(
            c, {}, {customList(u"l1"_s, u"Groceries"_s)},
            {task(u"r"_s, u"Buy milk"_s, u"l1"_s, ten.addFixedDays(-1), [&](auto &f) { f.reminderAt = ten; }),
             task(u"other"_s, u"Other"_s, u"l1"_s, ten.addFixedDays(-1))});

        c.startReminderWatcher();
        QTRY_VERIFY(backend.isInitialized());
        // The start-up resync hands the future reminder to the backend's own schedule.
        QTRY_COMPARE(backend.scheduledCount(), 1);
        QVERIFY(roundTrip(clientBus));
        QVERIFY(server.shown.isEmpty());

        clock.advance(89s);
        QVERIFY(roundTrip(clientBus));
        QVERIFY(server.shown.isEmpty());
        QCOMPARE(c.reminderAlertToken(), 0);

        clock.advance(1s);
        QTRY_COMPARE(c.reminderAlertToken(), 1);
        QVERIFY(roundTrip(clientBus));
        QCOMPARE(c.taskById(u"r"_s)->reminderNotifiedAt(), ten);
        QCOMPARE(backend.scheduledCount(), 0);
        // The scheduled copy and the in-app check both ran at the minute: one notification.
        QCOMPARE(server.shown.size(), 1);
        QCOMPARE(server.open.size(), 1);
        const uint openId = *server.open.cbegin();
        const auto shown = std::find_if(server.shown.cbegin(), server.shown.cend(),
                                        [&](const auto &s) { return s.id == openId; });
        QVERIFY(shown != server.shown.cend());
        QCOMPARE(shown->appName, u"Velkin"_s);
        QCOMPARE(shown->summary, u"Buy milk"_s);
        QCOMPARE(shown->body, u"Reminder • Groceries"_s);
        QVERIFY(shown->actions.contains(u"default"_s));

        // A minute later nothing more arrives.
        const qsizetype notifyCount = server.shown.size();
        clock.advance(1min);
        QVERIFY(roundTrip(clientBus));
        QCOMPARE(server.shown.size(), notifyCount);

        c.selectList(u"smart_important"_s);
        c.setSearchQuery(u"milk"_s);
        server.invokeAction(openId, u"default"_s);
        QTRY_COMPARE(c.pendingOpenRequestToken(), 1);
        QCOMPARE(c.selectedListId(), u"l1"_s);
        QCOMPARE(c.selectedTaskId(), std::optional(u"r"_s));
        QCOMPARE(c.searchQuery(), QString());
        QCOMPARE(c.showListRequestToken(), 1);
        QCOMPARE(c.consumePendingOpenTaskId(), std::optional(u"r"_s));
        QVERIFY(!c.reminderAlertTask());
    }

    // Start-up on a large offline cache: the notification service answers (the resync and the
    // first check run on an empty workspace) before the cache is installed.
    void cachedReminderIsShownWhenTheServiceAnswersFirst_data()
    {
        QTest::addColumn<DateTime>("reminderAt");
        QTest::addColumn<DateTime>("shownAt");
        QTest::newRow("a minute ahead") << kTen.addSecs(60) << kTen.addSecs(60);
        // Missed while the app was closed, still within the quarter of an hour.
        QTest::newRow("due two minutes ago") << kTen.addSecs(-120) << kTen.addSecs(1);
    }

    void cachedReminderIsShownWhenTheServiceAnswersFirst()
    {
        QFETCH(DateTime, reminderAt);
        QFETCH(DateTime, shownAt);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            CachedWorkspaceState::Fields f;
            f.user = kUser;
            f.customLists = {customList(u"l1"_s, u"Groceries"_s)};
            f.tasks = {reminded(u"r"_s, u"Buy milk"_s, reminderAt),
                       reminded(u"plain"_s, u"Plain"_s, std::nullopt)};
            auto store = std::make_shared<IoLocalCacheStore>(dir.path());
            QVERIFY(awaitResult(store->save(CachedWorkspaceState(std::move(f)))).ok());
        }
        BusRig rig(kTen);
        rig.cacheStore = std::make_shared<IoLocalCacheStore>(dir.path());
        QVERIFY(rig.start());

        rig.c().startReminderWatcher();
        QTRY_VERIFY(rig.backend->isInitialized());
        QVERIFY(rig.settle());
        QVERIFY(rig.c().allTasks().isEmpty());

        // No authentication service: the session check counts as offline and the cache stays.
        QVERIFY(awaitResult(rig.c().bootstrapSession()).ok());
        QCOMPARE(rig.c().allTasks().size(), 2);
        QVERIFY(rig.settle());
        QCOMPARE(rig.shownCount(u"Buy milk"_s), 0);

        rig.clock.advance(std::chrono::microseconds(kTen.microsTo(shownAt) - 1));
        QVERIFY(rig.settle());
        QCOMPARE(rig.shownCount(u"Buy milk"_s), 0);
        rig.clock.advance(1us);
        QTRY_COMPARE(rig.c().reminderAlertToken(), 1);
        QVERIFY(rig.settle());
        QCOMPARE(rig.shownCount(u"Buy milk"_s), 1);
        QCOMPARE(rig.server.shown.size(), 1);
        QCOMPARE(rig.c().taskById(u"r"_s)->reminderNotifiedAt(), reminderAt);
    }

    // Start-up on a large offline cache, in the app's order: the watcher's attempt to connect
    // ends, then the cache arms every reminder in it at once, then a due one is shown. However
    // the service fails, the reminders armed together make one attempt between them; without a
    // bus connection (which never comes up) the first attempt is the only one. The banner comes
    // in every case.
    void remindersArmedAtStartShareTheirConnectAttempts_data()
    {
        QTest::addColumn<bool>("busUp");
        QTest::addColumn<bool>("serviceRuns");
        QTest::addColumn<int>("attempts");
        QTest::newRow("service runs") << true << true << 1;
        // The watcher's, the cache's reminders', the due reminder's.
        QTest::newRow("no service") << true << false << 3;
        QTest::newRow("no bus") << false << false << 1;
    }

    void remindersArmedAtStartShareTheirConnectAttempts()
    {
        QFETCH(bool, busUp);
        QFETCH(bool, serviceRuns);
        QFETCH(int, attempts);
        constexpr int kTasks = 1000;
        // Every fifth task has a reminder: ahead, missed long ago, or on a completed task.
        int ahead = 0;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            CachedWorkspaceState::Fields f;
            f.user = kUser;
            f.customLists = {customList(u"l1"_s, u"Groceries"_s)};
            for (int i = 0; i < kTasks; ++i) {
                std::optional<DateTime> at;
                if (i % 5 == 0)
                    at = i % 3 == 0 ? kTen.addSecs(-3 * 3600) : kTen.addFixedDays(1).addSecs(60 * i);
                TodoTask t = reminded(u"t%1"_s.arg(i), u"Task %1"_s.arg(i), at);
                if (i % 5 == 0 && i % 3 == 1)
                    t = t.copyWith({.isCompleted = true});
                else if (at && *at > kTen)
                    ++ahead;
                f.tasks.append(t);
            }
            f.tasks.append(reminded(u"due"_s, u"Buy milk"_s, kTen.addSecs(-60)));
            auto store = std::make_shared<IoLocalCacheStore>(dir.path());
            QVERIFY(awaitResult(store->save(CachedWorkspaceState(std::move(f)))).ok());
        }
        const FailedConnectLog failedAttempts;
        BusRig rig(kTen);
        rig.cacheStore = std::make_shared<IoLocalCacheStore>(dir.path());
        QVERIFY(rig.start(serviceRuns, busUp));

        rig.c().startReminderWatcher();
        QTRY_VERIFY(serviceRuns ? rig.backend->isInitialized() : !rig.c().canShowReminderNotifications());
        QVERIFY(rig.settle());
        QVERIFY(rig.c().allTasks().isEmpty());
        QVERIFY(awaitResult(rig.c().bootstrapSession()).ok());
        QCOMPARE(rig.c().allTasks().size(), kTasks + 1);
        QVERIFY(rig.settle());

        rig.clock.advance(1s);
        QTRY_COMPARE(rig.c().reminderAlertToken(), 1);
        QVERIFY(rig.settle());
        QCOMPARE(rig.c().reminderAlertTask()->id(), u"due"_s);
        QCOMPARE(rig.c().taskById(u"due"_s)->reminderNotifiedAt(), kTen.addSecs(-60));
        QCOMPARE(rig.c().canShowReminderNotifications(), serviceRuns);
        QCOMPARE(rig.backend->scheduledCount(), serviceRuns ? ahead : 0);
        QCOMPARE(rig.shownCount(u"Buy milk"_s), serviceRuns ? 1 : 0);
        QCOMPARE(failedAttempts.count() + rig.server.calls.count(u"GetCapabilities"_s), attempts);
    }

    // Reminders set, moved or cleared on another device arrive by a realtime event or a load;
    // the notification follows them to the minute, and the old time shows nothing.
    void remindersFromAnotherDeviceAreFollowed_data()
    {
        using Change = std::function<void(TodoController &)>;
        QTest::addColumn<std::optional<DateTime>>("before");
        QTest::addColumn<Change>("change");
        QTest::addColumn<std::optional<DateTime>>("shownAt");

        const auto realtime = [](std::optional<DateTime> at) {
            return Change([at](TodoController &c) {
                RealtimeRowEvent event;
                event.table = RealtimeTable::tasks;
                event.rowId = u"r"_s;
                event.task = reminded(u"r"_s, u"Buy milk"_s, at);
                c.applyRealtimeEvent(event);
            });
        };
        const auto load = [](std::optional<DateTime> at) {
            return Change([at](TodoController &c) {
                WorkspaceSnapshot snapshot;
                snapshot.lists = {customList(u"l1"_s, u"Groceries"_s)};
                snapshot.tasks = {reminded(u"r"_s, u"Buy milk"_s, at)};
                TodoControllerTestAccess::mergeRemoteSnapshot(c, snapshot);
            });
        };
        const std::optional<DateTime> none;
        const std::optional<DateTime> two = kTen.addSecs(120);
        const std::optional<DateTime> ten = kTen.addSecs(600);
        QTest::newRow("realtime sets") << none << realtime(two) << two;
        QTest::newRow("realtime moves earlier") << ten << realtime(two) << two;
        QTest::newRow("realtime moves later") << two << realtime(ten) << ten;
        QTest::newRow("realtime clears") << two << realtime(none) << none;
        QTest::newRow("load sets") << none << load(two) << two;
        QTest::newRow("load moves earlier") << ten << load(two) << two;
        QTest::newRow("load clears") << two << load(none) << none;
    }

    void remindersFromAnotherDeviceAreFollowed()
    {
        using Change = std::function<void(TodoController &)>;
        QFETCH(std::optional<DateTime>, before);
        QFETCH(Change, change);
        QFETCH(std::optional<DateTime>, shownAt);
        // Started between two minutes, so the once-a-minute check does not land on the minute.
        BusRig rig(kTen.addSecs(10));
        QVERIFY(rig.start());
        TodoControllerTestAccess::signInWithRepository(rig.c(), kUser);
        TodoControllerTestAccess::setWorkspace(rig.c(), {}, {customList(u"l1"_s, u"Groceries"_s)},
                                               {reminded(u"r"_s, u"Buy milk"_s, before)});
        rig.c().startReminderWatcher();
        QTRY_VERIFY(rig.backend->isInitialized());
        QVERIFY(rig.settle());

        // Half a minute before the new time, after the last check that aimed at the old one.
        rig.clock.advance(80s);
        change(rig.c());
        QVERIFY(rig.settle());

        // Past both times, one minute at a time; the notification arrives at its minute.
        const DateTime end = kTen.addSecs(15 * 60);
        while (rig.clock.now() < end) {
            const DateTime next = rig.clock.now().truncatedToMinute().addSecs(60);
            rig.clock.advance(std::chrono::microseconds(rig.clock.now().microsTo(next)));
            QVERIFY(rig.settle());
            const int expected = shownAt && next >= *shownAt ? 1 : 0;
            QVERIFY2(rig.shownCount(u"Buy milk"_s) == expected,
                     qPrintable(next.toLocalQDateTime().toString(u"HH:mm"_s)));
        }
        QCOMPARE(rig.server.shown.size(), shownAt ? 1 : 0);
        QCOMPARE(rig.c().reminderAlertToken(), shownAt ? 1 : 0);
        QCOMPARE(rig.backend->scheduledCount(), 0);
    }

    // Set at 10:00:20 for 10:00: due now, shown within seconds rather than never.
    void reminderForTheCurrentMinuteIsShownWithinSeconds()
    {
        BusRig rig(kTen.addSecs(20));
        QVERIFY(rig.start());
        TodoControllerTestAccess::setWorkspace(rig.c(), {}, {customList(u"l1"_s, u"Groceries"_s)},
                                               {reminded(u"r"_s, u"Buy milk"_s, std::nullopt)});
        rig.c().startReminderWatcher();
        QTRY_VERIFY(rig.backend->isInitialized());
        QVERIFY(rig.settle());

        rig.c().updateTaskReminder(u"r"_s, kTen);
        QVERIFY(rig.settle());
        QCOMPARE(rig.shownCount(u"Buy milk"_s), 0);
        rig.clock.advance(1s);
        QTRY_COMPARE(rig.shownCount(u"Buy milk"_s), 1);
        QCOMPARE(rig.c().taskById(u"r"_s)->reminderNotifiedAt(), kTen);
        // The banner comes once the service has answered the call it just counted.
        QTRY_COMPARE(rig.c().reminderAlertToken(), 1);

        rig.clock.advance(15min);
        QVERIFY(rig.settle());
        QCOMPARE(rig.server.shown.size(), 1);
    }

    // Whichever runs first at the minute (the backend's own timer or the in-app check, here the
    // one made on resume), and whatever another device sends back later, one notification and
    // one banner per reminder time.
    void eachReminderIsShownOncePerTime_data()
    {
        QTest::addColumn<bool>("checkFirst");
        QTest::addColumn<bool>("staleCopyArrives");
        QTest::newRow("scheduled copy first") << false << false;
        QTest::newRow("in-app check first") << true << false;
        QTest::newRow("another device's copy without the delivery mark") << false << true;
    }

    void eachReminderIsShownOncePerTime()
    {
        QFETCH(bool, checkFirst);
        QFETCH(bool, staleCopyArrives);
        BusRig rig(kTen.addSecs(-30));
        QVERIFY(rig.start());
        TodoControllerTestAccess::signInWithRepository(rig.c(), kUser);
        TodoControllerTestAccess::setWorkspace(rig.c(), {}, {customList(u"l1"_s, u"Groceries"_s)},
                                               {reminded(u"r"_s, u"Buy milk"_s, kTen)});
        rig.c().startReminderWatcher();
        QTRY_COMPARE(rig.backend->scheduledCount(), 1);
        QVERIFY(rig.settle());

        if (checkFirst) {
            rig.clock.setNow(kTen);
            QCOMPARE(idsOf(*awaitResult(rig.c().checkDueReminders()).value), QStringList {u"r"_s});
            rig.clock.fireDue();
        } else {
            rig.clock.advance(30s);
        }
        QTRY_COMPARE(rig.c().reminderAlertToken(), 1);
        QVERIFY(rig.settle());
        QCOMPARE(rig.shownCount(u"Buy milk"_s), 1);
        QCOMPARE(rig.server.open.size(), 1);

        if (staleCopyArrives) {
            // The delivery mark went out; then another device's older write comes back.
            TodoControllerTestAccess::queue(rig.c()).clear();
            RealtimeRowEvent event;
            event.table = RealtimeTable::tasks;
            event.rowId = u"r"_s;
            event.task = reminded(u"r"_s, u"Buy milk"_s, kTen);
            rig.c().applyRealtimeEvent(event);
            QVERIFY(!rig.c().taskById(u"r"_s)->reminderNotifiedAt());
        }
        rig.clock.advance(1min);
        QVERIFY(awaitResult(rig.c().checkDueReminders()).value->isEmpty());
        QVERIFY(rig.settle());
        QCOMPARE(rig.server.shown.size(), 1);
        QCOMPARE(rig.server.open.size(), 1);
        QCOMPARE(rig.c().reminderAlertToken(), 1);
    }

    // No notification service on the bus: the user is told once it is known, the banner still
    // comes, and a service that appears later is used (and the line goes away).
    void missingServiceIsReportedAndTheBannerStillComes()
    {
        BusRig rig(kTen.addSecs(-30));
        QVERIFY(rig.start(false));
        TodoControllerTestAccess::setWorkspace(
            rig.c(), {}, {customList(u"l1"_s, u"Groceries"_s)},
            {reminded(u"a"_s, u"Buy milk"_s, kTen), reminded(u"b"_s, u"Call Sam"_s, kTen.addSecs(60))});
        QVERIFY(rig.c().canShowReminderNotifications());
        QSignalSpy changed(rig.controller.get(), &TodoController::changed);
        rig.c().startReminderWatcher();
        QTRY_VERIFY(!rig.c().canShowReminderNotifications());
        QVERIFY(changed.count() >= 1);
        QVERIFY(!rig.backend->isInitialized());

        rig.clock.advance(30s);
        QTRY_COMPARE(rig.c().reminderAlertToken(), 1);
        QCOMPARE(rig.c().reminderAlertTask()->id(), u"a"_s);
        QCOMPARE(rig.c().taskById(u"a"_s)->reminderNotifiedAt(), kTen);
        QVERIFY(!rig.c().canShowReminderNotifications());

        // The service starts: the next reminder reaches it.
        QVERIFY(rig.server.registerOn(rig.bus.connect(u"server"_s)));
        rig.clock.advance(60s);
        QTRY_COMPARE(rig.shownCount(u"Call Sam"_s), 1);
        QTRY_VERIFY(rig.c().canShowReminderNotifications());
        QTRY_COMPARE(rig.c().reminderAlertToken(), 2);
        QCOMPARE(rig.shownCount(u"Buy milk"_s), 0);
    }
};

QTEST_GUILESS_MAIN(TstTodoControllerRemindersDbus)
#include "tst_todo_controller_reminders_dbus.moc"
