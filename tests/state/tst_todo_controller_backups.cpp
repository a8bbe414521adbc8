// The safety net beside the sync rules, against the dev server: a copy of the workspace is taken
// before a load or a realtime burst removes more than 20 records and before the offline copy is
// cleared; the "removed by the server" notice; restoring a copy, online or offline, into an empty
// or a non-empty workspace, until every restored task is on the server again.
#include "sync_device.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace fixture;
using namespace syncfx;

#define WAIT_FOR(cond) QTRY_VERIFY_WITH_TIMEOUT(cond, 30000)

class TstTodoControllerBackups : public QObject, private OneDeviceFixture
{
    Q_OBJECT

    // count tasks written by another device and loaded here; their ids.
    QStringList seedAndLoad(int count)
    {
        QStringList ids;
        const DateTime base = clock().now();
        for (int i = 0; i < count; ++i) {
            const QString id = u"t_seed%1"_s.arg(i, 3, 10, QLatin1Char('0'));
            server().seedRow(u"tasks"_s, id,
                             taskRow(uid(),
                                     task(id, u"Seeded №%1 — ünïcode"_s.arg(i), u"smart_tasks"_s,
                                          base.addMicros(-1'000'001 * (i + 1)))),
                             {}, false);
            ids << id;
        }
        if (!dev().run(c().refreshFromBackend()).ok())
            return {};
        return ids;
    }

    QList<BackupInfo> copies()
    {
        dev().backups->waitForPendingWrites(10s);
        auto listed = dev().run(dev().backups->list());
        return listed.ok() && listed.value ? *listed.value : QList<BackupInfo>();
    }

    QList<BackupInfo> copiesFor(BackupReason reason)
    {
        QList<BackupInfo> out;
        for (const BackupInfo &info : copies()) {
            if (info.reason == reason)
                out << info;
        }
        return out;
    }

    void networkDown() { server().dropNext(u"*"_s, u"/v1/*"_s, 0); }
    void networkUp() { server().clearRules(); }

private Q_SLOTS:
    void init()
    {
        QString error;
        QVERIFY2(setUpDevice(&error), qPrintable(error));
    }

    void cleanup() { tearDownDevice(); }

    void aLoadThatRemovesManyRecordsIsPrecededByACopy_data()
    {
        QTest::addColumn<int>("removed");
        QTest::addColumn<bool>("copied");
        QTest::newRow("20 removed: no copy") << 20 << false;
        QTest::newRow("21 removed: copy and notice") << 21 << true;
    }

    void aLoadThatRemovesManyRecordsIsPrecededByACopy()
    {
        QFETCH(int, removed);
        QFETCH(bool, copied);
        QVERIFY(startOnline());
        const QStringList ids = seedAndLoad(removed);
        QCOMPARE(c().allTasks().size(), removed + 1);
        // The server loses the rows without a word (a wiped table).
        for (const QString &id : ids)
            QVERIFY(server().deleteRowAsOtherDevice(u"tasks"_s, id, false));

        QVERIFY(dev().run(c().refreshFromBackend()).ok());

        // The merge rules are unchanged: the rows are gone here too.
        QCOMPARE(c().allTasks().size(), 1);
        const QList<BackupInfo> loads = copiesFor(BackupReason::load);
        QCOMPARE(loads.size(), copied ? 1 : 0);
        QCOMPARE(c().serverRemovalNoticeText().isEmpty(), !copied);
        if (!copied)
            return;
        QCOMPARE(loads.first().taskCount, removed + 1);
        QCOMPARE(c().serverRemovalNoticeText(), u"21 tasks were removed by the server"_s);
        QCOMPARE(c().serverRemovalNoticeToken(), 1);
    }

    // 300 rows wiped while this device watches: the deletions arrive one by one in one burst.
    void aRealtimeWipeOf300RowsShowsTheNoticeAndRestoreBringsThemBack()
    {
        QVERIFY(startOnline());
        const QStringList ids = seedAndLoad(300);
        QCOMPARE(c().allTasks().size(), 301);
        QVERIFY(server().waitForRealtimeConnections(1, uid()));
        for (const QString &id : ids)
            QVERIFY(server().deleteRowAsOtherDevice(u"tasks"_s, id, true));
        WAIT_FOR(c().allTasks().size() == 1);

        QCOMPARE(c().serverRemovalNoticeText(), u"300 tasks were removed by the server"_s);
        QCOMPARE(c().serverRemovalNoticeToken(), 1);
        const QList<BackupInfo> realtime = copiesFor(BackupReason::realtime);
        QCOMPARE(realtime.size(), 1);
        QCOMPARE(realtime.first().taskCount, 301);

        QCOMPARE(c().restoreServerRemoval(), 300);
        QVERIFY(c().serverRemovalNoticeText().isEmpty());
        QCOMPARE(c().allTasks().size(), 301);
        QCOMPARE(c().syncQueue().createdLocallyTaskIds().size(), 300);
        QVERIFY(dev().run(c().flushPendingChanges()).ok());
        QVERIFY(!c().hasPendingChanges());
        const QMap<QString, QString> onServer = serverTaskTitles(server());
        QCOMPARE(onServer.size(), 301);
        for (const QString &id : ids)
            QCOMPARE(onServer.value(id), c().taskById(id)->title());
    }

    void restoreAsLocalChanges_data()
    {
        QTest::addColumn<bool>("nonEmpty");
        QTest::addColumn<bool>("offline");
        QTest::newRow("into an empty workspace, online") << false << false;
        QTest::newRow("into a non-empty workspace, offline") << true << true;
    }

    void restoreAsLocalChanges()
    {
        QFETCH(bool, nonEmpty);
        QFETCH(bool, offline);
        QVERIFY(startOnline());
        c().createList(u"Garden"_s);
        const QString gardenId = c().selectedListId();
        c().addTask(u"Prune the roses"_s);
        QVERIFY(dev().run(c().flushPendingChanges()).ok());
        const QStringList ids = seedAndLoad(24);
        const QString kept = ids.first();
        const QString welcomeId = c().allTasks().last().id();
        // Everything but one seeded task is wiped from the server: the welcome task, the list
        // and its task included.
        for (const QJsonValue &row : server().rows(u"tasks"_s)) {
            const QString id = row.toObject().value(u"$id"_s).toString();
            if (id != kept)
                QVERIFY(server().deleteRowAsOtherDevice(u"tasks"_s, id, false));
        }
        QVERIFY(server().deleteRowAsOtherDevice(u"lists"_s, gardenId, false));
        if (!nonEmpty)
            QVERIFY(server().deleteRowAsOtherDevice(u"tasks"_s, kept, false));
        QVERIFY(dev().run(c().refreshFromBackend()).ok());
        QCOMPARE(c().allTasks().size(), nonEmpty ? 1 : 0);
        QVERIFY(!c().listById(gardenId));

        QString freshId;
        if (nonEmpty) {
            // Work done since: an edit of the task that stayed, and a new task.
            c().updateTaskTitle(kept, u"Renamed since"_s);
            c().selectList(u"smart_tasks"_s);
            c().addTask(u"Written after the wipe"_s);
            freshId = c().allTasks().first().id();
        }
        if (offline) {
            networkDown();
            QVERIFY(dev().run(c().flushPendingChanges()).ok());
            QVERIFY(c().isOffline());
        }

        // The drawer's list: the copy taken before the load, and what its restore brings back.
        QVERIFY(dev().run(c().refreshBackups()).ok());
        const QVariantList shown = c().backupsForView();
        QVERIFY(!shown.isEmpty());
        const QVariantMap newest = shown.first().toMap();
        const QString fileName = newest.value(u"fileName"_s).toString();
        const int expected = nonEmpty ? 25 : 26;
        QCOMPARE(c().backupRestoreCount(fileName), expected);
        QVERIFY2(c().backupConfirmText(fileName).startsWith(u"%1 tasks come back"_s.arg(expected)),
                 qPrintable(c().backupConfirmText(fileName)));
        QVERIFY2(newest.value(u"detail"_s).toString()
                     == u"26 tasks · 1 list · Before a sync removed records"_s,
                 qPrintable(newest.value(u"detail"_s).toString()));

        auto restored = dev().run(c().restoreBackup(newest.value(u"fileName"_s).toString()));
        QVERIFY(restored.ok());
        QCOMPARE(*restored.value, expected);
        QCOMPARE(c().backupMessage(), u"Restored %1 tasks."_s.arg(expected));
        QVERIFY(c().listById(gardenId));
        QVERIFY(c().taskById(welcomeId));
        if (nonEmpty) {
            QCOMPARE(c().taskById(kept)->title(), u"Renamed since"_s);
            QVERIFY(c().taskById(freshId));
        }
        // Survives a restart before anything reached the server.
        dev().restart();
        if (offline)
            networkUp();
        QVERIFY(dev().run(c().bootstrapSession()).ok());
        QVERIFY(!c().isOffline());
        WAIT_FOR(dev().idle());
        QVERIFY(!c().hasPendingChanges());

        const QMap<QString, QString> onServer = serverTaskTitles(server());
        QCOMPARE(onServer.size(), nonEmpty ? 27 : 26);
        for (const TodoTask &t : c().allTasks())
            QCOMPARE(onServer.value(t.id()), t.title());
        QCOMPARE(server().rows(u"lists"_s).size(), 1);
    }

    void theStartTakesTheDaysCopyOfTheCacheOnceTheScreenIsUp_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("left alone") << u"nothing"_s;
        QTest::newRow("a change saved first") << u"save"_s;
    }

    // Encoding the day's copy of a large workspace would share the cores with building the first
    // screen: the copy of what the cache held is taken a little after it was installed, and a
    // save before then still leaves a copy of the workspace as the start found it.
    void theStartTakesTheDaysCopyOfTheCacheOnceTheScreenIsUp()
    {
        QFETCH(QString, before);
        QVERIFY(startOnline());
        c().addTask(u"Cached"_s);
        QVERIFY(dev().run(c().flushPendingChanges()).ok());
        QVERIFY(dev().run(c().flushLocalCache()).ok());
        QCOMPARE(copiesFor(BackupReason::daily).size(), 1);

        // The next day's start, from the cache, with the backend out of reach (an online start
        // saves the cache after its load, which takes the copy then).
        clock().advance(24h);
        networkDown();
        dev().restart();
        QVERIFY(dev().run(c().bootstrapSession()).ok());
        WAIT_FOR(dev().idle());
        QCOMPARE(c().allTasks().size(), 2);
        QCOMPARE(copiesFor(BackupReason::daily).size(), 1);

        if (before == u"save") {
            c().addTask(u"Added after the start"_s);
            QVERIFY(dev().run(c().flushLocalCache()).ok());
        }
        clock().advance(TodoController::kStartBackupDelay);
        const QList<BackupInfo> daily = copiesFor(BackupReason::daily);
        QCOMPARE(daily.size(), 2);
        const BackupInfo &today = daily.first().takenAt > daily.last().takenAt ? daily.first() : daily.last();
        QCOMPARE(today.takenAt.localDate(), clock().now().localDate());
        QCOMPARE(today.taskCount, 2);
        QCOMPARE(today.userId, uid());
        // One copy a day.
        clock().advance(TodoController::kStartBackupDelay);
        QVERIFY(dev().run(c().flushLocalCache()).ok());
        QCOMPARE(copiesFor(BackupReason::daily).size(), 2);
    }

    void copiesBeforeTheOfflineCopyIsCleared_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("session refused at start") << u"session"_s;
        QTest::newRow("sign-out") << u"signOut"_s;
        QTest::newRow("account deletion") << u"accountDeletion"_s;
    }

    void copiesBeforeTheOfflineCopyIsCleared()
    {
        QFETCH(QString, step);
        QVERIFY(startOnline());
        c().addTask(u"Kept in a copy"_s);
        QVERIFY(dev().run(c().flushPendingChanges()).ok());
        QVERIFY(dev().cacheFileExists());

        if (step == u"session") {
            // The next start finds the session refused (401) with nothing pending.
            dev().restart();
            server().expireSessionsOf(uid());
            QVERIFY(dev().run(c().bootstrapSession()).ok());
            QVERIFY(!c().hasCurrentUser());
        } else if (step == u"signOut") {
            QVERIFY(dev().run(c().signOut()).ok());
        } else {
            auto deleted = dev().run(
                c().deleteAccountAndPurgeData(QString::fromLatin1(DevServerProcess::defaultTestUserEmail)));
            QVERIFY(deleted.ok() && *deleted.value);
        }
        QVERIFY(!dev().cacheFileExists());

        const std::optional<BackupReason> reason = backupReasonFromName(step);
        QVERIFY(reason);
        const QList<BackupInfo> taken = copiesFor(*reason);
        if (*reason == BackupReason::accountDeletion) {
            // Deleting the account purges the local copies of it too, as its dialog says.
            for (const BackupInfo &info : copies())
                QVERIFY(info.userId != uid());
            return;
        }
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken.first().taskCount, 2);
        QCOMPARE(taken.first().userId, uid());
    }
};

QTEST_GUILESS_MAIN(TstTodoControllerBackups)
#include "tst_todo_controller_backups.moc"
