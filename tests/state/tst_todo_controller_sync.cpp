// The sync engine against the dev server: start-up with and without a cache, the flush and its
// failure classes, probes while offline, the merge of a remote load, realtime changes, and the
// account operations. Time only moves through the manual clock; the waits below are for socket
// I/O.
#include "sync_device.h"

#include <QJsonArray>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace fixture;
using namespace syncfx;

#define WAIT_FOR(cond) QTRY_VERIFY_WITH_TIMEOUT(cond, 15000)

namespace {

const QString kTasksRows = u"/v1/tablesdb/todo_db/tables/tasks/rows"_s;
const QString kOfflineStatus = u"Offline — changes saved locally (will sync when online)."_s;
const QString kReauthPendingStatus = u"Session expired — sign in again to sync pending changes."_s;
const QString kWelcomeTitle = u"Welcome to Velkin — click me to add steps, due dates & notes"_s;

QStringList sortedTitles(const TodoController &c)
{
    QStringList titles = localTaskTitles(c).values();
    titles.sort();
    return titles;
}

} // namespace

class TstTodoControllerSync : public QObject, private OneDeviceFixture
{
    Q_OBJECT

    void networkDown() { server().dropNext(u"*"_s, u"/v1/*"_s, 0); }
    void networkUp() { server().clearRules(); }

    void seedTask(const QString &id, const QString &title, DateTime createdAt, bool events = true)
    {
        server().seedRow(u"tasks"_s, id, taskRow(uid(), task(id, title, u"smart_tasks"_s, createdAt)), {},
                         events);
    }

    bool waitForRealtime() { return server().waitForRealtimeConnections(1, uid()); }

private Q_SLOTS:
    void init()
    {
        QString error;
        QVERIFY2(setUpDevice(&error), qPrintable(error));
    }

    void cleanup() { tearDownDevice(); }

    void welcomeTaskOnlyOnAFreshAccount()
    {
        QVERIFY(dev().signIn(uid()));
        QVERIFY(dev().run(c().bootstrapSession()).ok());
        QCOMPARE(c().allTasks().size(), 1);
        const TodoTask welcome = c().allTasks().first();
        QCOMPARE(welcome.title(), kWelcomeTitle);
        QCOMPARE(welcome.note(), u"Your tasks sync securely via Appwrite Cloud."_s);
        QCOMPARE(welcome.listId(), u"smart_tasks"_s);
        QVERIFY(welcome.isImportant() && welcome.inMyDay() && !welcome.isCompleted());
        QCOMPARE(welcome.dueDate(), clock().now().startOfLocalDay());
        QCOMPARE(welcome.createdAt(), clock().now());
        QVERIFY(!welcome.reminderAt() && welcome.steps().isEmpty());
        QCOMPARE(queueSummary(c().syncQueue()), u"dirtyTaskIds=new createdTaskIds=new"_s);
        QVERIFY(c().lastSyncedAt());

        // The batch window pushes it.
        QCOMPARE(TodoControllerTestAccess::batchRemaining(c()), 60s);
        clock().advance(60s);
        WAIT_FOR(dev().idle() && !c().hasPendingChanges());
        QCOMPARE(serverTaskTitles(server()).values(), QStringList {kWelcomeTitle});

        c().deleteTask(welcome.id());
        clock().advance(60s);
        WAIT_FOR(dev().idle() && !c().hasPendingChanges());
        QVERIFY(serverTaskTitles(server()).isEmpty());

        // The next start finds the same empty backend, but has synced before: no new welcome task.
        dev().restart();
        QVERIFY(dev().run(c().bootstrapSession()).ok());
        QVERIFY(c().hasCurrentUser());
        QVERIFY(c().allTasks().isEmpty());
        QVERIFY(!c().hasPendingChanges());
    }

    void bootstrap_data()
    {
        QTest::addColumn<bool>("withCache");
        QTest::addColumn<bool>("withPending");
        QTest::addColumn<QString>("session"); // valid, expired, unreachable
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("reauth");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("cacheKept");
        QTest::addColumn<bool>("probeArmed");

        const QStringList cached {u"Cached"_s, kWelcomeTitle};
        const QStringList withPending {u"Cached"_s, u"Pending"_s, kWelcomeTitle};
        QTest::newRow("online, no cache") << false << false << u"valid"_s << true << false << false
                                          << QString() << QStringList {kWelcomeTitle} << true << false;
        QTest::newRow("online, cache with pending") << true << true << u"valid"_s << true << false << false
                                                    << QString() << withPending << true << false;
        QTest::newRow("no network, cache") << true << true << u"unreachable"_s << true << true << false
                                           << QString() << withPending << true << true;
        QTest::newRow("no network, no cache") << false << false << u"unreachable"_s << false << false << false
                                              << QString() << QStringList() << false << false;
        QTest::newRow("expired, cache with pending") << true << true << u"expired"_s << true << false << true
                                                     << kReauthPendingStatus << withPending << true << false;
        QTest::newRow("expired, cache, nothing pending")
            << true << false << u"expired"_s << false << false << false << QString() << QStringList() << false
            << false;
        QTest::newRow("expired, no cache") << false << false << u"expired"_s << false << false << false
                                           << QString() << QStringList() << false << false;
    }

    void bootstrap()
    {
        QFETCH(bool, withCache);
        QFETCH(bool, withPending);
        QFETCH(QString, session);
        QFETCH(bool, signedIn);
        QFETCH(bool, offline);
        QFETCH(bool, reauth);
        QFETCH(QString, status);
        QFETCH(QStringList, titles);
        QFETCH(bool, cacheKept);
        QFETCH(bool, probeArmed);

        if (withCache) {
            QVERIFY(startOnline());
            c().addTask(u"Cached"_s);
            QVERIFY(dev().run(c().flushPendingChanges()).ok());
            if (withPending)
                c().addTask(u"Pending"_s);
            dev().restart();
        } else {
            QVERIFY(dev().signIn(uid()));
        }
        if (session == u"expired")
            server().expireSessionsOf(uid());
        if (session == u"unreachable")
            networkDown();

        // While the cache is read nothing is known yet; the first notification after it shows the
        // cached workspace, or the sign-in screen waiting.
        bool sawRestoring = false;
        std::optional<bool> firstLoading;
        std::optional<int> firstTaskCount;
        connect(&c(), &TodoController::changed, this, [&] {
            if (c().isRestoringCache()) {
                sawRestoring = !firstLoading;
                return;
            }
            if (!firstLoading) {
                firstLoading = c().isAuthLoading();
                firstTaskCount = int(c().allTasks().size());
            }
        });
        QVERIFY(dev().run(c().bootstrapSession()).ok());

        QVERIFY(sawRestoring);
        QVERIFY(!c().isRestoringCache());
        QCOMPARE(*firstLoading, !withCache);
        QCOMPARE(*firstTaskCount, withCache ? int(withPending ? 3 : 2) : 0);
        QVERIFY(!c().isAuthLoading());
        QCOMPARE(c().hasCurrentUser(), signedIn);
        QCOMPARE(c().isOffline(), offline);
        QCOMPARE(c().requiresReauth(), reauth);
        QCOMPARE(c().syncStatusMessageText(), status);
        QCOMPARE(sortedTitles(c()), titles);
        QCOMPARE(dev().cacheFileExists(), cacheKept);
        QCOMPARE(TodoControllerTestAccess::reconnectTimerActive(c()), probeArmed);
        if (probeArmed)
            QCOMPARE(TodoControllerTestAccess::reconnectRemaining(c()), 5s);
        if (!signedIn)
            QCOMPARE(c().lists().size(), defaultSmartLists().size());
        if (session == u"valid") // pending pushed before the load; a new welcome task waits for the batch
            QCOMPARE(serverTaskTitles(server()).size(), titles.size() - (withCache ? 0 : 1));
    }

    // With the network down the probes come after 5, 10, 20, 30 and then every 30 seconds; after
    // a success the next outage starts again at 5 seconds.
    void probesBackOffAndRestartAfterSuccess()
    {
        QVERIFY(startOnline());
        networkDown();
        c().addTask(u"Written offline"_s);
        clock().advance(60s);
        WAIT_FOR(dev().idle() && c().isOffline());
        QCOMPARE(c().syncStatusMessageText(), kOfflineStatus);
        QVERIFY(c().hasPendingChanges());
        QVERIFY(!TodoControllerTestAccess::batchTimerActive(c()));

        for (const auto delay : {5s, 10s, 20s, 30s, 30s, 30s}) {
            QCOMPARE(TodoControllerTestAccess::reconnectRemaining(c()), std::chrono::milliseconds(delay));
            clock().advance(delay);
            WAIT_FOR(dev().idle() && TodoControllerTestAccess::reconnectTimerActive(c()));
            QVERIFY(c().isOffline());
        }
        // While offline a change arms no batch: the probe is already armed.
        c().addTask(u"Also offline"_s);
        QVERIFY(!TodoControllerTestAccess::batchTimerActive(c()));

        networkUp();
        clock().advance(30s);
        WAIT_FOR(dev().idle() && !c().isOffline());
        QCOMPARE(c().reconnectAttempt(), 0);
        QVERIFY(!c().hasPendingChanges());
        QVERIFY(!c().syncStatusMessage());
        QVERIFY(serverTaskTitles(server()).values().contains(u"Also offline"_s));

        networkDown();
        c().addTask(u"Second outage"_s);
        clock().advance(60s);
        WAIT_FOR(dev().idle() && c().isOffline());
        QCOMPARE(TodoControllerTestAccess::reconnectRemaining(c()), 5s);
    }

    void flushFailureClasses_data()
    {
        QTest::addColumn<int>("status"); // 0: connection cut
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("reauth");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("batchArmed");
        QTest::addColumn<bool>("probeArmed");
        const QString saveFailed =
            u"Save failed (will retry): AppwriteException: row_invalid_structure, Bad row (%1)"_s;
        // Refused for what the row holds: sending it unchanged again is refused again.
        const QString refused = u"Save failed: AppwriteException: row_invalid_structure, Bad row (%1)"_s;
        QTest::newRow("400") << 400 << false << false << refused.arg(400) << false << false;
        QTest::newRow("404") << 404 << false << false << refused.arg(404) << false << false;
        QTest::newRow("408") << 408 << false << false << saveFailed.arg(408) << true << false;
        QTest::newRow("429") << 429 << false << false << saveFailed.arg(429) << true << false;
        QTest::newRow("401") << 401 << false << true << kReauthPendingStatus << false << false;
        QTest::newRow("403") << 403 << false << true << kReauthPendingStatus << false << false;
        QTest::newRow("500") << 500 << true << false << kOfflineStatus << false << true;
        QTest::newRow("503") << 503 << true << false << kOfflineStatus << false << true;
        QTest::newRow("connection cut") << 0 << true << false << kOfflineStatus << false << true;
    }

    void flushFailureClasses()
    {
        QFETCH(int, status);
        QFETCH(bool, offline);
        QFETCH(bool, reauth);
        QFETCH(QString, message);
        QFETCH(bool, batchArmed);
        QFETCH(bool, probeArmed);
        QVERIFY(startOnline());
        const std::optional<DateTime> syncedBefore = c().lastSyncedAt();
        clock().advance(10s);
        c().addTask(u"Refused"_s);
        if (status == 0)
            server().dropNext(u"PUT"_s, kTasksRows + u"/*"_s, 2);
        else
            server().failNext(u"PUT"_s, kTasksRows + u"/*"_s, status, 1, u"row_invalid_structure"_s,
                              u"Bad row"_s);

        QVERIFY(dev().run(c().flushPendingChanges()).ok());

        QCOMPARE(c().isOffline(), offline);
        QCOMPARE(c().requiresReauth(), reauth);
        QCOMPARE(c().syncStatusMessageText(), message);
        // Unless refused, the first write may have landed: the task no longer counts as created here.
        QCOMPARE(queueSummary(c().syncQueue()),
                 status == 0 || status >= 500 ? u"dirtyTaskIds=new"_s
                                              : u"dirtyTaskIds=new createdTaskIds=new"_s);
        QCOMPARE(c().lastSyncedAt(), syncedBefore);
        QCOMPARE(TodoControllerTestAccess::batchTimerActive(c()), batchArmed);
        QCOMPARE(TodoControllerTestAccess::reconnectTimerActive(c()), probeArmed);
        // The failed task is still in the cache with its queue entry.
        const auto cached = dev().cachedState();
        QVERIFY(cached && cached->tasks().size() == 2);
        QVERIFY(QByteArray(Json::toCompactText(cached->pendingQueue()))
                    .contains(c().allTasks().first().id().toUtf8()));

        if (reauth) {
            // Edits are queued and cached, but nothing is written and no probe runs.
            c().addTask(u"While expired"_s);
            QVERIFY(!TodoControllerTestAccess::batchTimerActive(c()));
            QVERIFY(!TodoControllerTestAccess::reconnectTimerActive(c()));
            QCOMPARE(dev().cachedState()->tasks().size(), 3);
            QVERIFY(dev().run(c().flushPendingChanges()).ok());
            QCOMPARE(c().pendingChangesCount(), 2);
        }
        if (batchArmed) {
            // A passing client error is retried with the next batch.
            clock().advance(60s);
            WAIT_FOR(dev().idle() && !c().hasPendingChanges());
            QVERIFY(!c().syncStatusMessage());
        } else if (!offline && !reauth) {
            // A refused record stays queued but is not sent again by itself; it goes with the next change.
            clock().advance(5min);
            QVERIFY(dev().idle());
            QCOMPARE(c().pendingChangesCount(), 1);
            c().addTask(u"Next change"_s);
            clock().advance(60s);
            WAIT_FOR(dev().idle() && !c().hasPendingChanges());
            QVERIFY(!c().syncStatusMessage());
        }
    }

    // Only the last failure of a flush decides; every failed id goes back.
    void lastFailureDecides_data()
    {
        QTest::addColumn<bool>(
            "folderRefused"); // folder write 401, task deletion cut; else the other way round
        QTest::newRow("401 then connection cut") << true;
        QTest::newRow("connection cut then 401") << false;
    }

    void lastFailureDecides()
    {
        QFETCH(bool, folderRefused);
        seedTask(u"t_srv"_s, u"On the server"_s, clock().now().addSecs(-60));
        QVERIFY(startOnline());
        c().createFolder(u"Home"_s);
        c().deleteTask(u"t_srv"_s);
        const QString folderRows = u"/v1/tablesdb/todo_db/tables/groups/rows/*"_s;
        if (folderRefused) {
            server().failNext(u"PUT"_s, folderRows, 401);
            server().dropNext(u"DELETE"_s, kTasksRows + u"/*"_s, 2);
        } else {
            server().dropNext(u"PUT"_s, folderRows, 2);
            server().failNext(u"DELETE"_s, kTasksRows + u"/*"_s, 401);
        }

        QVERIFY(dev().run(c().flushPendingChanges()).ok());

        QCOMPARE(c().isOffline(), folderRefused);
        QCOMPARE(c().requiresReauth(), !folderRefused);
        QCOMPARE(c().syncStatusMessageText(), folderRefused ? kOfflineStatus : kReauthPendingStatus);
        QCOMPARE(queueSummary(c().syncQueue()),
                 folderRefused ? u"dirtyFolderIds=new createdFolderIds=new deletedTaskIds=t_srv"_s
                               : u"dirtyFolderIds=new deletedTaskIds=t_srv"_s);
    }

    // Containers are written before their contents and deleted after them.
    void writeOrder()
    {
        seedTask(u"t_old"_s, u"Old"_s, clock().now().addSecs(-60));
        QVERIFY(startOnline());
        c().createFolder(u"Home"_s);
        const QString folderId = c().folders().first().id();
        c().createList(u"Errands"_s, folderId);
        c().addTask(u"Milk"_s);
        c().toggleDarkMode();
        c().deleteTask(u"t_old"_s);
        server().clearRequests();
        QVERIFY(dev().run(c().flushPendingChanges()).ok());
        QStringList writes;
        for (const QJsonValue &r : server().requests()) {
            const QJsonObject o = r.toObject();
            const QString method = o.value(u"method"_s).toString();
            if (method != u"PUT" && method != u"DELETE")
                continue;
            const QStringList parts = o.value(u"path"_s).toString().split(u'/');
            writes << method + u' ' + parts.value(parts.size() - 3);
        }
        QCOMPARE(writes,
                 (QStringList {u"PUT groups"_s, u"PUT lists"_s, u"PUT tasks"_s, u"PUT user_prefs"_s,
                               u"DELETE tasks"_s}));
        QVERIFY(!c().hasPendingChanges());
        // Every written record is remembered as this device's own write.
        QVERIFY(c().recentSelfWrites().contains(u"folders:"_s + folderId));
        QVERIFY(c().recentSelfWrites().contains(u"tasks:t_old"_s));
        QVERIFY(c().recentSelfWrites().contains(u"userPrefs:dark_mode"_s));
    }

    // Deleted here while offline, still on the server: the reconnect deletes it there first and
    // the load does not bring it back.
    void taskDeletedOfflineDoesNotComeBack()
    {
        seedTask(u"t1"_s, u"Doomed"_s, clock().now().addSecs(-60));
        QVERIFY(startOnline());
        QVERIFY(c().taskById(u"t1"_s));
        networkDown();
        c().deleteTask(u"t1"_s);
        clock().advance(60s);
        WAIT_FOR(dev().idle() && c().isOffline());
        QVERIFY(serverTaskTitles(server()).contains(u"t1"_s));

        networkUp();
        clock().advance(5s);
        WAIT_FOR(dev().idle() && !c().isOffline());
        QVERIFY(!c().taskById(u"t1"_s));
        QVERIFY(!serverTaskTitles(server()).contains(u"t1"_s));
        QVERIFY(!c().hasPendingChanges());
    }

    // Another device writes a task while this device's edit or deletion of it is on its way, and
    // that request fails. Until it has gone through it is still this device's pending change:
    // the other version is not taken meanwhile, from a realtime event or a load, and the retry
    // sends the edit or the deletion. (Taken, the retry would have written the other version back
    // over newer ones, or deleted a task shown again.)
    void pendingChangeInFlightWinsOverRemoteVersions_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<bool>("byLoad");
        QTest::newRow("edit, event") << false << false;
        QTest::newRow("deletion, event") << true << false;
        QTest::newRow("edit, load") << false << true;
        QTest::newRow("deletion, load") << true << true;
    }

    void pendingChangeInFlightWinsOverRemoteVersions()
    {
        QFETCH(bool, deleting);
        QFETCH(bool, byLoad);
        seedTask(u"t1"_s, u"Before"_s, clock().now().addSecs(-60));
        QVERIFY(startOnline());
        QVERIFY(waitForRealtime());
        if (deleting)
            c().deleteTask(u"t1"_s);
        else
            c().updateTaskTitle(u"t1"_s, u"Edited here"_s);
        const QString rule = server().hold(deleting ? u"DELETE"_s : u"PUT"_s, kTasksRows + u"/*"_s, 0);
        auto flush = c().flushPendingChanges();
        QVERIFY(server().waitForHeld(1));
        clock().advance(7s); // past the window in which an event for t1 would be this device's echo
        if (byLoad) {
            seedTask(u"t1"_s, u"Written elsewhere"_s, clock().now().addSecs(-60), false);
            QVERIFY(dev().run(c().refreshFromBackend()).ok());
        } else {
            seedTask(u"t1"_s, u"Written elsewhere"_s, clock().now().addSecs(-60));
            seedTask(u"marker"_s, u"Marker"_s, clock().now().addSecs(-60)); // arrives after t1's event
            WAIT_FOR(c().taskById(u"marker"_s).has_value());
        }
        QVERIFY(server().cutHeldUntil(rule, [&] { return flush.isReady(); }));
        server().clearRules();
        QCOMPARE(c().taskById(u"t1"_s).has_value(), !deleting);
        QVERIFY(c().syncQueue().isTaskDirty(u"t1"_s));

        if (c().isOffline())
            QVERIFY(dev().run(c().tryReconnectAndSync()).ok());
        QVERIFY(dev().run(c().flushPendingChanges()).ok());
        QVERIFY(!c().hasPendingChanges());
        if (deleting) {
            QVERIFY(!serverTaskTitles(server()).contains(u"t1"_s));
            QVERIFY(!c().taskById(u"t1"_s));
        } else {
            QCOMPARE(serverTaskTitles(server()).value(u"t1"_s), u"Edited here"_s);
            QCOMPARE(c().taskById(u"t1"_s)->title(), u"Edited here"_s);
        }
    }

    // A load read the tasks before this device's write of one landed, and its answer comes after
    // the flush has ended: the snapshot is older than the write, so it does not undo it here (the
    // task would vanish, an edit revert, a deleted task come back, until the next load).
    void aLoadReadBeforeAWriteLandedDoesNotUndoIt_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("new task") << u"add"_s;
        QTest::newRow("edit") << u"edit"_s;
        QTest::newRow("deletion") << u"delete"_s;
    }

    void aLoadReadBeforeAWriteLandedDoesNotUndoIt()
    {
        QFETCH(QString, change);
        seedTask(u"t1"_s, u"Before"_s, clock().now().addSecs(-60));
        QVERIFY(startOnline());
        QString id = u"t1"_s;
        if (change == u"add") {
            c().addTask(u"New here"_s);
            id = c().syncQueue().dirtyTaskIds().values().constFirst();
        } else if (change == u"edit") {
            c().updateTaskTitle(id, u"Edited here"_s);
        } else {
            c().deleteTask(id);
        }
        const QString rule = server().hold(u"GET"_s, kTasksRows + u'*', 1, true);
        auto load = TodoControllerTestAccess::loadRemoteWorkspace(c(), uid());
        QVERIFY(server().waitForHeld(1));
        QVERIFY(dev().run(c().flushPendingChanges()).ok());
        QVERIFY(!c().hasPendingChanges());
        server().release(rule);
        WAIT_FOR(load.isReady() && dev().idle());

        const QMap<QString, QString> onServer = serverTaskTitles(server());
        const std::optional<TodoTask> here = c().taskById(id);
        QCOMPARE(here.has_value(), onServer.contains(id));
        if (here)
            QCOMPARE(here->title(), onServer.value(id));
        QCOMPARE(here.has_value(), change != u"delete");
    }

    // A flush and a load under way at once: the sync spinner runs until the later of the two ends,
    // whichever ends first.
    void syncingLastsUntilTheFlushAndTheLoadHaveBothEnded_data()
    {
        QTest::addColumn<bool>("flushEndsFirst");
        QTest::newRow("the flush ends first") << true;
        QTest::newRow("the load ends first") << false;
    }

    void syncingLastsUntilTheFlushAndTheLoadHaveBothEnded()
    {
        QFETCH(bool, flushEndsFirst);
        seedTask(u"t1"_s, u"Before"_s, clock().now().addSecs(-60));
        QVERIFY(startOnline());
        c().updateTaskTitle(u"t1"_s, u"Edited here"_s);
        const QString rule = flushEndsFirst ? server().hold(u"GET"_s, kTasksRows + u'*', 1, true)
                                            : server().hold(u"PUT"_s, kTasksRows + u"/*"_s, 1, true);
        auto first = flushEndsFirst ? TodoControllerTestAccess::loadRemoteWorkspace(c(), uid())
                                    : c().flushPendingChanges();
        QVERIFY(server().waitForHeld(1));
        QVERIFY(c().isSyncing());
        if (flushEndsFirst)
            QVERIFY(dev().run(c().flushPendingChanges()).ok());
        else
            QVERIFY(dev().run(TodoControllerTestAccess::loadRemoteWorkspace(c(), uid())).ok());
        QVERIFY(c().isSyncing());
        server().release(rule);
        WAIT_FOR(first.isReady() && dev().idle());
        QVERIFY(!c().isSyncing());
    }

    // The first write of a new task reached the server although it failed for the device:
    // deleting the task afterwards deletes the row too, while after a write the server refused
    // there is nothing to delete.
    void deletingANewTaskAfterAFailedFirstWrite_data()
    {
        QTest::addColumn<int>("fault"); // 0: answer lost; 1: landed, then the resend got a 503; 2: refused
        QTest::addColumn<bool>("landed");
        QTest::newRow("answer lost") << 0 << true;
        QTest::newRow("503 after a resend") << 1 << true;
        QTest::newRow("refused") << 2 << false;
    }

    void deletingANewTaskAfterAFailedFirstWrite()
    {
        QFETCH(int, fault);
        QFETCH(bool, landed);
        QVERIFY(startOnline());
        c().addTask(u"Written once"_s);
        const QString id = c().allTasks().first().id();
        if (fault == 0) {
            server().dropNext(u"PUT"_s, kTasksRows + u"/*"_s, 2, true);
        } else if (fault == 1) {
            server().dropNext(u"PUT"_s, kTasksRows + u"/*"_s, 1, true);
            server().failNext(u"PUT"_s, kTasksRows + u"/*"_s, 503, 1);
        } else {
            server().failNext(u"PUT"_s, kTasksRows + u"/*"_s, 400, 1);
        }
        QVERIFY(dev().run(c().flushPendingChanges()).ok());
        QCOMPARE(serverTaskTitles(server()).contains(id), landed);
        // A write that landed stays queued, unless its echo came back before the failure and
        // so showed it landed.
        if (!landed)
            QVERIFY(c().hasPendingChanges());

        server().clearRules();
        server().clearRequests();
        c().deleteTask(id);
        if (c().isOffline())
            QVERIFY(dev().run(c().tryReconnectAndSync()).ok());
        else
            QVERIFY(dev().run(c().flushPendingChanges()).ok());
        QVERIFY(!serverTaskTitles(server()).contains(id));
        QVERIFY(!c().hasPendingChanges());
        bool deleteSent = false;
        for (const QJsonValue &request : server().requests())
            deleteSent |= request.toObject().value(u"method"_s) == u"DELETE"_s;
        QCOMPARE(deleteSent, landed);
    }

    // A pending local edit wins over the other device's version, in a realtime event and in a
    // load; the next flush writes it.
    void pendingEditWinsOverRemoteVersions()
    {
        seedTask(u"t1"_s, u"Original"_s, clock().now().addSecs(-60));
        QVERIFY(startOnline());
        QVERIFY(waitForRealtime());
        c().updateTaskTitle(u"t1"_s, u"Edited here"_s);

        seedTask(u"t1"_s, u"Edited there"_s, clock().now().addSecs(-60));
        seedTask(u"marker"_s, u"Marker"_s, clock().now().addSecs(-30));
        WAIT_FOR(c().taskById(u"marker"_s).has_value());
        QCOMPARE(c().taskById(u"t1"_s)->title(), u"Edited here"_s);

        QVERIFY(dev().run(TodoControllerTestAccess::loadRemoteWorkspace(c(), uid())).ok());
        QCOMPARE(c().taskById(u"t1"_s)->title(), u"Edited here"_s);
        QCOMPARE(queueSummary(c().syncQueue()), u"dirtyTaskIds=t1"_s);

        QVERIFY(dev().run(c().flushPendingChanges()).ok());
        QCOMPARE(serverTaskTitles(server()).value(u"t1"_s), u"Edited here"_s);
    }

    // On a load, a record the server no longer has disappears unless it has a pending change.
    void recordsMissingOnTheServer()
    {
        seedTask(u"kept"_s, u"Kept"_s, clock().now().addSecs(-300));
        seedTask(u"gone"_s, u"Gone"_s, clock().now().addSecs(-200));
        QVERIFY(startOnline());
        c().selectTask(u"gone"_s);
        c().addTask(u"Made offline"_s);
        server().deleteRowAsOtherDevice(u"tasks"_s, u"gone"_s, false);

        QVERIFY(dev().run(TodoControllerTestAccess::loadRemoteWorkspace(c(), uid())).ok());
        QCOMPARE(sortedTitles(c()), (QStringList {u"Kept"_s, u"Made offline"_s}));
        QVERIFY(!c().selectedTaskId());
        QCOMPARE(c().pendingChangesCount(), 1);
        // Newest first after the merge.
        QCOMPARE(c().allTasks().first().title(), u"Made offline"_s);
    }

    // The device's own write comes back as the echo carrying what it wrote: dropped. Another
    // device's change of the same task at once after it is applied, however soon it comes.
    void ownEchoIsKnownByWhatWasWritten()
    {
        seedTask(u"t1"_s, u"Original"_s, clock().now().addSecs(-60));
        QVERIFY(startOnline());
        QVERIFY(waitForRealtime());
        c().updateTaskTitle(u"t1"_s, u"Mine"_s);
        QVERIFY(dev().run(c().flushPendingChanges()).ok());
        QSignalSpy spy(&c(), &TodoController::changed);
        seedTask(u"m1"_s, u"Marker"_s, clock().now().addSecs(-30)); // arrives after the echo
        WAIT_FOR(c().taskById(u"m1"_s).has_value());
        QCOMPARE(spy.count(), 1); // the marker's change only: the echo changed nothing

        clock().advance(1s);
        seedTask(u"t1"_s, u"Theirs, a second later"_s, clock().now().addSecs(-60));
        WAIT_FOR(c().taskById(u"t1"_s)->title() == u"Theirs, a second later");
        QCOMPARE(spy.count(), 2);
        // An applied event is cached at once.
        const auto cached = dev().cachedState();
        QVERIFY(cached);
        const auto cachedT1 = std::find_if(cached->tasks().cbegin(), cached->tasks().cend(),
                                           [](const TodoTask &t) { return t.id() == u"t1"; });
        QVERIFY(cachedT1 != cached->tasks().cend());
        QCOMPARE(cachedT1->title(), u"Theirs, a second later"_s);
    }

    // Another device changes a task just after this device's write of it has landed, while the
    // write's answer is still on its way (or is lost): the echo came first, so the other change
    // is newer and is taken once the write is through; device and server agree without a reload.
    void anotherDevicesChangeAfterOwnWriteLanded_data()
    {
        QTest::addColumn<bool>("answerLost");
        QTest::newRow("answered") << false;
        QTest::newRow("answer lost") << true;
    }

    void anotherDevicesChangeAfterOwnWriteLanded()
    {
        QFETCH(bool, answerLost);
        seedTask(u"t1"_s, u"Original"_s, clock().now().addSecs(-60));
        QVERIFY(startOnline());
        QVERIFY(waitForRealtime());
        c().updateTaskTitle(u"t1"_s, u"Mine"_s);
        const QString rule = server().hold(u"PUT"_s, kTasksRows + u"/*"_s, 1, true);
        auto flush = c().flushPendingChanges();
        QVERIFY(server().waitForHeld(1));
        seedTask(u"t1"_s, u"Theirs, after mine"_s, clock().now().addSecs(-60));
        seedTask(u"m1"_s, u"Marker"_s, clock().now().addSecs(-30)); // arrives after both events
        WAIT_FOR(c().taskById(u"m1"_s).has_value());
        QCOMPARE(c().taskById(u"t1"_s)->title(), u"Mine"_s); // still on its way

        if (answerLost)
            server().failNext(u"PUT"_s, kTasksRows + u"/*"_s, 503, 2); // the network stack's resend
        server().release(rule, answerLost);
        WAIT_FOR(flush.isReady());
        server().clearRules();
        QCOMPARE(c().taskById(u"t1"_s)->title(), u"Theirs, after mine"_s);
        QCOMPARE(serverTaskTitles(server()).value(u"t1"_s), u"Theirs, after mine"_s);
        QVERIFY(!c().hasPendingChanges() && !c().isOffline());
    }

    // Every cache write during a flush holds the records still on their way as pending: the
    // write of the next edit, and the one on quit. A device killed then and started again sends
    // them once more.
    void changesInFlightStayInTheCache_data()
    {
        QTest::addColumn<bool>("onQuit");
        QTest::newRow("the next edit's cache write") << false;
        QTest::newRow("the cache write on quit") << true;
    }

    void changesInFlightStayInTheCache()
    {
        QFETCH(bool, onQuit);
        QVERIFY(startOnline());
        c().addTask(u"In flight"_s);
        const QString inFlight = c().allTasks().first().id();
        const QString rule = server().hold(u"PUT"_s, kTasksRows + u"/*"_s, 0);
        auto flush = c().flushPendingChanges();
        QVERIFY(server().waitForHeld(1));
        QString meanwhile;
        if (onQuit) {
            QVERIFY(c().flushLocalCacheBlocking(3s));
        } else {
            c().addTask(u"Meanwhile"_s);
            meanwhile = c().allTasks().first().id();
        }
        const auto cached = dev().cachedState();
        QVERIFY(cached);
        QVERIFY(queueHolds(cached->pendingQueue(), "dirtyTaskIds", inFlight));
        // Not "created here": the write may have landed, so a deletion must still be sent.
        QVERIFY(!queueHolds(cached->pendingQueue(), "createdLocallyTaskIds", inFlight));

        // Killed: nothing more reaches the disk; the held request dies with the process.
        dev().controller.reset();
        QVERIFY(server().cutHeldUntil(rule, [&] { return flush.isReady(); }));
        server().clearRules();
        dev().restart();
        QVERIFY(dev().run(c().bootstrapSession()).ok());
        QVERIFY(!c().hasPendingChanges());
        QCOMPARE(serverTaskTitles(server()).value(inFlight), u"In flight"_s);
        if (!onQuit)
            QCOMPARE(serverTaskTitles(server()).value(meanwhile), u"Meanwhile"_s);
    }

    // Signing in again as the same user while changes are pending keeps them and sends them first.
    void signInAgainAsTheSameUser()
    {
        QVERIFY(startOnline());
        c().addTask(u"Written while expired"_s);
        server().expireSessionsOf(uid());
        QVERIFY(dev().run(c().flushPendingChanges()).ok());
        QVERIFY(c().requiresReauth());

        server().clearRequests();
        QVERIFY(dev().run(c().signInWithGoogle()).ok());

        QVERIFY(!c().authErrorMessage());
        QVERIFY(!c().requiresReauth() && !c().isAuthLoading());
        QCOMPARE(sortedTitles(c()), (QStringList {kWelcomeTitle, u"Written while expired"_s}));
        QVERIFY(!c().hasPendingChanges());
        QVERIFY(serverTaskTitles(server()).values().contains(u"Written while expired"_s));
        // The push went out before the load read the tasks.
        qsizetype put = -1;
        qsizetype get = -1;
        const QJsonArray requests = server().requests();
        for (qsizetype i = 0; i < requests.size(); ++i) {
            const QJsonObject o = requests.at(i).toObject();
            const QString path = o.value(u"path"_s).toString();
            if (put < 0 && o.value(u"method"_s) == u"PUT"_s && path.startsWith(kTasksRows))
                put = i;
            if (get < 0 && o.value(u"method"_s) == u"GET"_s && path == kTasksRows)
                get = i;
        }
        QVERIFY(put >= 0 && get > put);
        QVERIFY(dev().cachedState()->user().id() == uid());
    }

    void signInAsAnotherUserDiscardsTheWorkspace()
    {
        QVERIFY(startOnline());
        c().addTask(u"Ada's pending task"_s);
        const QString other = u"a1a1a1a1a1a1a1a1a1a1"_s;
        QVERIFY(!server().createUser(other, u"bo@example.com"_s, u"Bo"_s).isEmpty());
        server().setOAuthUser(other);
        // Ada's session has run out; Bo signs in on her device.
        server().expireSessionsOf(uid());
        QVERIFY(dev().run(c().flushPendingChanges()).ok());
        QVERIFY(c().requiresReauth());

        QVERIFY(dev().run(c().signInWithGoogle()).ok());

        QVERIFY2(!c().authErrorMessage(), qPrintable(c().authErrorMessageText()));
        QCOMPARE(c().currentUser()->id(), other);
        // A fresh account: only its own welcome task, and that one queued.
        QCOMPARE(sortedTitles(c()), QStringList {kWelcomeTitle});
        QCOMPARE(queueSummary(c().syncQueue()), u"dirtyTaskIds=new createdTaskIds=new"_s);
        QVERIFY(!serverTaskTitles(server()).values().contains(u"Ada's pending task"_s));
        QCOMPARE(dev().cachedState()->user().id(), other);
    }

    void failedSignInLeavesTheStateAlone()
    {
        server().setOAuthDenied(true);
        QVERIFY(dev().run(c().signInWithGoogle()).ok());
        QVERIFY2(c().authErrorMessageText().startsWith(u"Google sign-in failed: AppwriteException"_s),
                 qPrintable(c().authErrorMessageText()));
        QVERIFY(!c().hasCurrentUser() && !c().isAuthLoading());
        QVERIFY(!dev().cacheFileExists());
    }

    void signOut_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("online: pending changes pushed first") << false;
        QTest::newRow("offline: pending changes discarded") << true;
    }

    void signOut()
    {
        QFETCH(bool, offline);
        QVERIFY(startOnline());
        c().createFolder(u"Home"_s);
        c().addTask(u"Last words"_s);
        if (offline) {
            networkDown();
            QVERIFY(dev().run(c().flushPendingChanges()).ok());
            QVERIFY(c().isOffline());
        }
        QVERIFY(dev().cacheFileExists());

        QVERIFY(dev().run(c().signOut()).ok());

        QCOMPARE(serverTaskTitles(server()).values().contains(u"Last words"_s), !offline);
        QVERIFY(!c().hasCurrentUser() && !c().isDemoMode() && !c().isOffline() && !c().requiresReauth());
        QVERIFY(!c().hasPendingChanges() && c().recentSelfWrites().isEmpty() && !c().lastSyncedAt());
        QVERIFY(c().allTasks().isEmpty() && c().folders().isEmpty());
        QCOMPARE(c().lists().size(), defaultSmartLists().size());
        QCOMPARE(c().selectedListId(), u"smart_my_day"_s);
        QVERIFY(!dev().cacheFileExists());
        QCOMPARE(dev().reminders.cancelAllCalls, 1);
        QVERIFY(!dev().repository->isSubscribed());
        QCOMPARE(clock().activeTimerCount(), 0);
        if (!offline) {
            // The session is gone on the server too.
            networkUp();
            auto session = dev().run(dev().auth->checkSession());
            QVERIFY(session.ok());
            QCOMPARE(session.value->status, AuthSessionStatus::unauthenticated);
        }
    }

    void accountDeletion_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message");
        const QString email = QString::fromLatin1(DevServerProcess::defaultTestUserEmail);
        QTest::newRow("signed out") << u"signed out"_s << email << false
                                    << u"No signed-in cloud account to delete."_s;
        QTest::newRow("demo mode") << u"demo"_s << email << false
                                   << u"No signed-in cloud account to delete."_s;
        QTest::newRow("wrong e-mail") << u"online"_s << u"someone@example.com"_s << false
                                      << u"Email address does not match your account."_s;
        QTest::newRow("account without e-mail")
            << u"no e-mail"_s << QString() << false << u"Email address does not match your account."_s;
        QTest::newRow("offline")
            << u"offline"_s << email << false
            << u"You are offline. Connect to the internet to delete your account and cloud data."_s;
        QTest::newRow("refused by the server")
            << u"refused"_s << email << false
            << u"Could not delete account data: AppwriteException: general_query_invalid, Nope (400)"_s;
        QTest::newRow("connection lost")
            << u"connection lost"_s << email << false
            << u"Connection lost while deleting data. Please reconnect and try again."_s;
        QTest::newRow("deleted, e-mail typed loosely")
            << u"online"_s << u"  TESTER@Example.COM "_s << true << QString();
    }

    void accountDeletion()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, typed);
        QFETCH(bool, result);
        QFETCH(QString, message);
        seedTask(u"t_srv"_s, u"On the server"_s, clock().now().addSecs(-60));
        if (scenario == u"demo")
            c().enterDemoMode();
        if (scenario != u"signed out" && scenario != u"demo")
            QVERIFY(startOnline());
        if (scenario == u"no e-mail")
            TodoControllerTestAccess::signInWithRepository(c(), AppUser(uid(), u"Nameless"_s, QString()));
        if (scenario == u"offline")
            TodoControllerTestAccess::setOffline(c(), true);
        if (scenario == u"refused")
            server().failNext(u"GET"_s, kTasksRows + u"*"_s, 400, 1, u"general_query_invalid"_s, u"Nope"_s);
        if (scenario == u"connection lost")
            server().dropNext(u"GET"_s, kTasksRows + u"*"_s, 2);
        const QString before = snapshot(c());

        const auto outcome = dev().run(c().deleteAccountAndPurgeData(typed));

        QVERIFY(outcome.ok());
        QCOMPARE(*outcome.value, result);
        QCOMPARE(c().accountDeletionErrorText(), message);
        QVERIFY(!c().isDeletingAccount());
        if (result) {
            QVERIFY(server().rows(u"tasks"_s).isEmpty());
            QVERIFY(!c().hasCurrentUser() && c().allTasks().isEmpty());
            QVERIFY(!dev().cacheFileExists());
            QCOMPARE(dev().reminders.cancelAllCalls, 1);
            auto session = dev().run(dev().auth->checkSession());
            QCOMPARE(session.value->status, AuthSessionStatus::unauthenticated);
            return;
        }
        // Nothing local changed; what the server held stays unless the purge got that far.
        QCOMPARE(snapshot(c()), before);
        QCOMPARE(server().rows(u"tasks"_s).isEmpty(), false);
        QCOMPARE(c().isOffline(), scenario == u"offline" || scenario == u"connection lost");
        QCOMPARE(TodoControllerTestAccess::reconnectTimerActive(c()), scenario == u"connection lost");
        if (scenario == u"refused" || scenario == u"connection lost")
            QVERIFY(dev().cacheFileExists());
    }

    void ping_data()
    {
        QTest::addColumn<QString>("answer"); // "server", "blank", "failure"
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("body") << u"server"_s << true;
        QTest::newRow("blank body") << u"blank"_s << true;
        QTest::newRow("failure") << u"failure"_s << false;
    }

    void ping()
    {
        QFETCH(QString, answer);
        QFETCH(bool, succeeded);
        QString expected;
        if (answer == u"server") {
            const auto direct = dev().run(dev().client->ping());
            QVERIFY(direct.ok() && !direct.value->trimmed().isEmpty());
            expected = u"Connected to Velkin: "_s + *direct.value;
        } else if (answer == u"blank") {
            server().rawAnswer(u"GET"_s, u"/v1/ping"_s, 200, "text/plain", " \n ");
            expected = u"Connected to Velkin (pong)!"_s;
        } else {
            server().failNext(u"GET"_s, u"/v1/ping"_s, 400, 1, u"general_argument_invalid"_s, u"Boom"_s);
            expected = u"Ping failed: AppwriteException: general_argument_invalid, Boom (400)"_s;
        }
        QSignalSpy spy(&c(), &TodoController::changed);
        QVERIFY(dev().run(c().pingBackend()).ok());
        QCOMPARE(c().pingMessageText(), expected);
        QCOMPARE(c().lastPingSucceeded(), succeeded);
        QVERIFY(!c().isPinging());
        QCOMPARE(spy.count(), 2);
    }

    // Resuming: offline reconnects; online pushes what is pending.
    void resume()
    {
        QVERIFY(startOnline());
        c().addTask(u"Before background"_s);
        QVERIFY(dev().run(c().onAppResumed()).ok());
        QVERIFY(!c().hasPendingChanges());

        networkDown();
        c().addTask(u"Offline"_s);
        QVERIFY(dev().run(c().flushPendingChanges()).ok());
        QVERIFY(c().isOffline());
        networkUp();
        QVERIFY(dev().run(c().onAppResumed()).ok());
        QVERIFY(!c().isOffline() && !c().hasPendingChanges());
        QVERIFY(dev().repository->isSubscribed());
    }

    // A refresh reloads: a change made elsewhere without a realtime event shows up.
    void refreshReloads()
    {
        QVERIFY(startOnline());
        seedTask(u"quiet"_s, u"Quietly added"_s, clock().now(), false);
        QVERIFY(dev().run(c().refreshFromBackend()).ok());
        QVERIFY(c().taskById(u"quiet"_s));
        QVERIFY(!c().isSyncing());
    }

    // A load refused with a client error keeps the workspace and says why.
    void loadFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("reauth");
        QTest::newRow("401") << 401 << u"Session expired — sign in again to sync."_s << false << true;
        QTest::newRow("400") << 400 << u"Sync failed: AppwriteException: general_query_invalid, Nope (400)"_s
                             << false << false;
        QTest::newRow("500") << 500 << QString() << true << false;
    }

    void loadFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, offline);
        QFETCH(bool, reauth);
        QVERIFY(startOnline());
        const QString before = snapshot(c());
        server().failNext(u"GET"_s, kTasksRows + u"*"_s, status, 1, u"general_query_invalid"_s, u"Nope"_s);
        QVERIFY(dev().run(TodoControllerTestAccess::loadRemoteWorkspace(c(), uid())).ok());
        QCOMPARE(snapshot(c()), before);
        QCOMPARE(c().syncStatusMessageText(), message);
        QCOMPARE(c().isOffline(), offline);
        QCOMPARE(c().requiresReauth(), reauth);
        QCOMPARE(TodoControllerTestAccess::reconnectTimerActive(c()), offline);
    }

    // A load still waiting when the user signs out brings nothing back.
    void signOutWhileALoadWaits()
    {
        seedTask(u"t1"_s, u"On the server"_s, clock().now().addSecs(-60));
        QVERIFY(startOnline());
        server().hold(u"GET"_s, kTasksRows + u"*"_s);
        auto load = TodoControllerTestAccess::loadRemoteWorkspace(c(), uid());
        QVERIFY(server().waitForHeld(1));
        QVERIFY(dev().run(c().signOut()).ok());
        QVERIFY(c().allTasks().isEmpty());
        server().release();
        WAIT_FOR(load.isReady());
        QVERIFY(c().allTasks().isEmpty());
        QVERIFY(!c().isSyncing() && !c().requiresReauth() && !c().isOffline() && !c().syncStatusMessage());
        QVERIFY(!dev().cacheFileExists());
    }

    // Signing out while a flush waits: the flush ends first (or is given up after a bound),
    // then what is left, the change made meanwhile included, goes out; nothing of the old
    // flush's outcome reaches the next session.
    void signOutWhileAFlushWaits_data()
    {
        QTest::addColumn<bool>("flushHangs");
        QTest::newRow("the flush ends") << false;
        QTest::newRow("the flush hangs past the bound") << true;
    }

    void signOutWhileAFlushWaits()
    {
        QFETCH(bool, flushHangs);
        QVERIFY(startOnline());
        c().addTask(u"Before"_s);
        const QString rule = server().hold(u"PUT"_s, kTasksRows + u"/*"_s, 1);
        auto flush = c().flushPendingChanges();
        QVERIFY(server().waitForHeld(1));
        c().addTask(u"Meanwhile"_s);
        auto signOut = c().signOut();
        if (flushHangs)
            clock().advance(15s);
        else
            server().release(rule);
        WAIT_FOR(signOut.isReady());
        const QStringList onServer = serverTaskTitles(server()).values();
        QVERIFY2(onServer.contains(u"Before"_s) && onServer.contains(u"Meanwhile"_s),
                 qPrintable(onServer.join(u", ")));
        QVERIFY(!c().hasCurrentUser() && !c().isOffline() && !c().requiresReauth()
                && !c().syncStatusMessage());
        QVERIFY(!dev().cacheFileExists());
        server().release(rule, true);
        WAIT_FOR(flush.isReady());
        QVERIFY(!c().isOffline() && !c().requiresReauth() && !c().syncStatusMessage() && !c().isFlushing());

        // The next session starts clean.
        QVERIFY(dev().run(c().signInWithGoogle()).ok());
        QVERIFY(!c().syncStatusMessage() && !c().requiresReauth() && !c().isOffline());
    }

    // Another user signs in before the old user's flush has ended: its failure and its record
    // ids stay with the old session; the new user's own changes sync.
    void anotherUserSignsInWhileAFlushWaits()
    {
        QVERIFY(startOnline());
        c().addTask(u"Ada's task"_s);
        const QString adasTask = c().allTasks().first().id();
        const QString rule = server().hold(u"PUT"_s, kTasksRows + u"/*"_s, 0);
        auto flush = c().flushPendingChanges();
        QVERIFY(server().waitForHeld(1));

        const QString other = u"a1a1a1a1a1a1a1a1a1a1"_s;
        QVERIFY(!server().createUser(other, u"bo@example.com"_s, u"Bo"_s).isEmpty());
        server().setOAuthUser(other);
        QVERIFY(dev().run(c().signInWithGoogle()).ok());
        QCOMPARE(c().currentUser()->id(), other);
        // Ada's write fails.
        QVERIFY(server().cutHeldUntil(rule, [&] { return flush.isReady(); }));
        server().clearRules();

        QVERIFY(!c().syncQueue().isTaskDirty(adasTask));
        QVERIFY(!c().isOffline() && !c().requiresReauth() && !c().syncStatusMessage());
        QVERIFY(!queueHolds(dev().cachedState()->pendingQueue(), "dirtyTaskIds", adasTask));
        c().addTask(u"Bo's task"_s);
        QVERIFY(dev().run(c().flushPendingChanges()).ok());
        QVERIFY(!c().hasPendingChanges());
        QVERIFY(serverTaskTitles(server()).values().contains(u"Bo's task"_s));
    }

    // A session check still waiting when the user signs out (at start-up, or a reconnect probe)
    // does not sign them back in, write their cache or start live updates.
    void sessionCheckAnsweredAfterSignOut_data()
    {
        QTest::addColumn<bool>("atStartUp");
        QTest::newRow("start-up") << true;
        QTest::newRow("reconnect probe") << false;
    }

    void sessionCheckAnsweredAfterSignOut()
    {
        QFETCH(bool, atStartUp);
        QVERIFY(startOnline());
        if (atStartUp)
            dev().restart();
        else
            TodoControllerTestAccess::setOffline(c(), true);
        const QString rule = server().hold(u"GET"_s, u"/v1/account"_s, 1);
        std::optional<QCoro::Task<>> bootstrap;
        std::optional<QCoro::Task<bool>> probe;
        if (atStartUp)
            bootstrap.emplace(c().bootstrapSession());
        else
            probe.emplace(c().tryReconnectAndSync());
        QVERIFY(server().waitForHeld(1));
        // The sign-out does not reach the server, so the session there still answers.
        server().failNext(u"DELETE"_s, u"/v1/account/sessions*"_s, 500, 2);
        QVERIFY(dev().run(c().signOut()).ok());
        QVERIFY(!c().hasCurrentUser());
        server().release(rule);
        WAIT_FOR(atStartUp ? bootstrap->isReady() : probe->isReady());
        QVERIFY(!c().hasCurrentUser());
        QVERIFY(!dev().cacheFileExists());
        QVERIFY(!dev().repository->isSubscribed());
        QVERIFY(!c().isAuthLoading() && !c().isReconnecting() && !c().isOffline());
    }

    // Deleting the account while a flush waits: the deletion waits for the write, so its row
    // is purged too instead of landing afterwards.
    void accountDeletionWaitsForWritesInFlight()
    {
        QVERIFY(startOnline());
        c().addTask(u"In flight"_s);
        const QString rule = server().hold(u"PUT"_s, kTasksRows + u"/*"_s, 1);
        auto flush = c().flushPendingChanges();
        QVERIFY(server().waitForHeld(1));
        server().clearRequests();
        auto deletion =
            c().deleteAccountAndPurgeData(QString::fromLatin1(DevServerProcess::defaultTestUserEmail));
        QVERIFY(c().isDeletingAccount());
        // The control calls give the deletion every chance to run ahead; it sends nothing before
        // the write has its answer.
        server().dump();
        const qsizetype answeredAt = server().requests().size();
        server().release(rule);
        WAIT_FOR(deletion.isReady() && flush.isReady());
        QVERIFY2(!c().accountDeletionError(), qPrintable(c().accountDeletionErrorText()));
        QVERIFY(!c().hasCurrentUser());
        QVERIFY2(server().rows(u"tasks"_s).isEmpty(),
                 qPrintable(serverTaskTitles(server()).values().join(u", ")));
        const QJsonArray requests = server().requests();
        for (qsizetype i = 0; i < answeredAt; ++i) {
            const QJsonObject o = requests.at(i).toObject();
            QVERIFY2(o.value(u"method"_s) == u"PUT"_s || !o.value(u"path"_s).toString().startsWith(u"/v1/"_s)
                         || o.value(u"path"_s) == u"/v1/realtime"_s,
                     qPrintable(o.value(u"method"_s).toString() + u' ' + o.value(u"path"_s).toString()));
        }
    }

    // Live updates were cut and another device changed a task meanwhile: once the stream is
    // back, the workspace is loaded once, so the change arrives and the next local edit does not
    // write the stale version over it.
    void realtimeOutageIsCaughtUp()
    {
        seedTask(u"t1"_s, u"Before the outage"_s, clock().now().addSecs(-60));
        QVERIFY(startOnline());
        QVERIFY(waitForRealtime());
        QVERIFY(server().closeRealtime() >= 1);
        WAIT_FOR(dev().realtime->state() != appwrite::Realtime::State::Connected);
        seedTask(u"t1"_s, u"Changed during the outage"_s, clock().now().addSecs(-60));
        seedTask(u"t2"_s, u"Made during the outage"_s, clock().now().addSecs(-30));
        clock().advance(1s); // the client's reconnect delay
        WAIT_FOR(dev().realtime->state() == appwrite::Realtime::State::Connected);
        WAIT_FOR(c().taskById(u"t2"_s).has_value() && dev().idle());
        QCOMPARE(c().taskById(u"t1"_s)->title(), u"Changed during the outage"_s);
        // And the stream is trusted again.
        seedTask(u"t3"_s, u"After the outage"_s, clock().now().addSecs(-10));
        WAIT_FOR(c().taskById(u"t3"_s).has_value());
    }

    // The controller may go away while a flush waits for the network.
    void destroyedDuringAFlush()
    {
        QVERIFY(startOnline());
        c().addTask(u"In flight"_s);
        server().hold(u"PUT"_s, kTasksRows + u"/*"_s);
        auto flush = c().flushPendingChanges();
        QVERIFY(server().waitForHeld(1));
        dev().controller->dispose();
        dev().controller.reset();
        server().release();
        WAIT_FOR(flush.isReady());
        QVERIFY(serverTaskTitles(server()).values().contains(u"In flight"_s));
    }
};

QTEST_GUILESS_MAIN(TstTodoControllerSync)
#include "tst_todo_controller_sync.moc"
