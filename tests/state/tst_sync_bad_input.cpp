// Bad input from the backend during sync: rows whose payload cannot be read, oversized and deeply
// nested answers, realtime rows and messages that cannot be read, and answers that are HTML, empty
// or cut short. None may crash the app, change or lose the local workspace, or pass for a success.
#include "services/appwrite/realtime_event.h"
#include "sync_device.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace fixture;
using namespace syncfx;

// Turns the event loop while it checks cond again and again, for at most 15 seconds of real time,
// so cond must be cheap and free of side effects. On a timeout the macro returns from the function
// it is written in, which inside a helper is the helper and not the test.
#define WAIT_FOR(cond) QTRY_VERIFY_WITH_TIMEOUT(cond, 15000)

namespace {

const QString kTasksRows = u"/v1/tablesdb/todo_db/tables/tasks/rows"_s;
const QString kAccount = u"/v1/account"_s;

// nested(3) gives [[[]]]. The text is well-formed JSON, so only its depth can make a reader refuse
// it.
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// A list answer holding one task row of the user, as the backend sends it.
QByteArray taskListAnswer(const QString &ownerId, const QString &rowId, const QByteArray &payload)
{
    // The payload column holds JSON as a text, so the record is encoded twice: payload is already
    // JSON, and toJson() below escapes its quotes once more.
    const QJsonObject row {
        {u"$id"_s, rowId},
        {u"$tableId"_s, u"tasks"_s},
        {u"$databaseId"_s, u"todo_db"_s},
        {u"$permissions"_s,
         QJsonArray {u"read(\"user:%1\")"_s.arg(ownerId), u"update(\"user:%1\")"_s.arg(ownerId),
                     u"delete(\"user:%1\")"_s.arg(ownerId)}},
        {u"ownerId"_s, ownerId},
        {u"listId"_s, u"smart_tasks"_s},
        {u"payload"_s, QString::fromUtf8(payload)}};
    return QJsonDocument(QJsonObject {{u"total"_s, 1}, {u"rows"_s, QJsonArray {row}}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

// Most tests run in the same three steps: startWithPendingChange() leaves one unsent task, the
// server is given something unreadable, and the state after a load is compared with texts taken
// before it. verifyLoadFailedOffline() has to come before verifyRecovery(), because the second
// advances the clock by what is left on the timer that the first found armed. The unreadable row
// or answer rule must be gone by then, or the probe meets it again. Qt Test runs init() and
// cleanup() around each data row, so no row builds on another.
class TstSyncBadInput : public QObject, private OneDeviceFixture
{
    Q_OBJECT

    // Signed in and synced, then one local change left pending: what a failed load must keep.
    bool startWithPendingChange()
    {
        // Reports failure through its result because QVERIFY contains a bare return, which does
        // not compile in a function returning bool. Callers wrap the call in QVERIFY instead.
        if (!dev().signIn(uid()) || !dev().run(c().bootstrapSession()).ok())
            return false;
        // The queue has to be empty and the device online here, so that the task added next is the
        // only pending change and a later offline state can only come from the test's own input.
        if (!dev().run(c().flushPendingChanges()).ok() || c().hasPendingChanges() || c().isOffline())
            return false;
        c().addTask(u"Local change"_s);
        return c().hasPendingChanges();
    }

    // Puts the payload text into the row unchecked, which a write through the controller could not
    // do. With events left false the device learns of the row only by loading; the realtime test
    // passes true.
    void seedPayload(const QString &tableId, const QString &rowId, const QString &payload,
                     bool events = false)
    {
        QJsonObject data {{u"ownerId"_s, uid()}, {u"payload"_s, payload}};
        // Only task rows carry the id of their list as a column of its own.
        if (tableId == u"tasks")
            data.insert(u"listId"_s, u"smart_tasks"_s);
        server().seedRow(tableId, rowId, data, {}, events);
    }

    // Cache writes finish in the background, so this waits for them before reading. Otherwise a
    // comparison could see the file as it was before a write still on its way. A file that cannot
    // be opened reads as empty.
    QByteArray cacheFileText()
    {
        dev().store->waitForPendingWrites(std::chrono::seconds(10));
        QFile file(dev().store->filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The load failed the offline way and changed nothing: same workspace, same queue, same cache
    // file, a probe armed.
    void verifyLoadFailedOffline(const QString &workspaceBefore, const QString &queueBefore,
                                 const QByteArray &cacheBefore)
    {
        QCOMPARE(snapshot(c()), workspaceBefore);
        QCOMPARE(queueSummary(c().syncQueue()), queueBefore);
        QCOMPARE(cacheFileText(), cacheBefore);
        QVERIFY(c().isOffline());
        // An unreadable answer says nothing about the session, so it must not ask the user to sign
        // in again.
        QVERIFY(!c().requiresReauth());
        QVERIFY(!c().isSyncing());
        QVERIFY(TodoControllerTestAccess::reconnectTimerActive(c()));
    }

    // The probe finds the backend readable again: online, the pending change pushed, the remote
    // workspace loaded.
    void verifyRecovery()
    {
        // The timers follow the fixture's clock, so moving it by exactly the remaining time makes
        // the probe due without a real wait.
        clock().advance(TodoControllerTestAccess::reconnectRemaining(c()));
        // Being online is not enough: the push and the load that follow the probe must be over
        // too, or the title checks below would run too early.
        WAIT_FOR(dev().idle() && !c().isOffline() && !c().hasPendingChanges());
        // The server check shows that the change was pushed, the local one that merging the remote
        // workspace did not remove it.
        QVERIFY(serverTaskTitles(server()).values().contains(u"Local change"_s));
        QVERIFY(localTaskTitles(c()).values().contains(u"Local change"_s));
    }

private Q_SLOTS:
    void init()
    {
        QString error;
        QVERIFY2(setUpDevice(&error), qPrintable(error));
    }

    void cleanup() { tearDownDevice(); }

    // One unreadable row fails the whole load: nothing of it is merged, and nothing local lost.
    void unreadableRowFailsTheLoad_data()
    {
        QTest::addColumn<QString>("tableId");
        QTest::addColumn<QString>("payload");
        // This payload ends inside a string. The next three are valid JSON with a value of the
        // wrong type, the last of them one level down, in a step.
        QTest::newRow("task, not JSON") << u"tasks"_s << u"{\"title\":\"Half"_s;
        QTest::newRow("task, title a number") << u"tasks"_s << u"{\"title\":7}"_s;
        QTest::newRow("task, flag a text") << u"tasks"_s << u"{\"title\":\"x\",\"isCompleted\":\"yes\"}"_s;
        QTest::newRow("task, step id a number")
            << u"tasks"_s << u"{\"title\":\"x\",\"steps\":[{\"id\":1}]}"_s;
        // Also an array, like the [1,2] that nonObjectPayloadGivesDefaults() accepts, but 60000
        // brackets long: here the depth is what must fail the load.
        QTest::newRow("task, nested 30000 deep") << u"tasks"_s << QString::fromLatin1(nested(30000));
        QTest::newRow("list, not JSON") << u"lists"_s << u"<html>"_s;
        QTest::newRow("list, title a boolean") << u"lists"_s << u"{\"title\":true}"_s;
        QTest::newRow("folder, flag a text") << u"groups"_s << u"{\"title\":\"F\",\"isExpanded\":\"yes\"}"_s;
    }

    void unreadableRowFailsTheLoad()
    {
        QFETCH(QString, tableId);
        QFETCH(QString, payload);
        QVERIFY(startWithPendingChange());
        // A readable row next to the bad one shows whether the load merges in part: it must be
        // absent after the failure and present after the recovery.
        seedPayload(
            u"tasks"_s, u"good"_s,
            QString::fromUtf8(payloadText(task(u"good"_s, u"Readable"_s, u"smart_tasks"_s, clock().now()))));
        seedPayload(tableId, u"bad"_s, payload);
        const QString before = snapshot(c());
        const QString queueBefore = queueSummary(c().syncQueue());
        const QByteArray cacheBefore = cacheFileText();

        // ok() holds even though the load fails: the failure is not thrown to the caller but shows
        // in the controller's state, which the next line checks.
        QVERIFY(dev().run(TodoControllerTestAccess::loadRemoteWorkspace(c(), uid())).ok());
        verifyLoadFailedOffline(before, queueBefore, cacheBefore);
        QVERIFY(!c().taskById(u"good"_s));

        // Once the row is readable the next probe syncs everything.
        server().deleteRowAsOtherDevice(tableId, u"bad"_s, false);
        verifyRecovery();
        QVERIFY(c().taskById(u"good"_s));
    }

    // A payload that is JSON but no object reads as an empty payload: the record gets its defaults.
    void nonObjectPayloadGivesDefaults_data()
    {
        QTest::addColumn<QString>("tableId");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("title");
        // A task without a title gets an empty one, and a null QString compares equal to an empty
        // one. Lists and folders have a default title instead.
        QTest::newRow("task, array") << u"tasks"_s << u"[1,2]"_s << QString();
        QTest::newRow("task, null") << u"tasks"_s << u"null"_s << QString();
        QTest::newRow("list, text") << u"lists"_s << u"\"text\""_s << TodoList::kDefaultTitle;
        QTest::newRow("folder, number") << u"groups"_s << u"42"_s << TodoFolder::kDefaultTitle;
    }

    void nonObjectPayloadGivesDefaults()
    {
        QFETCH(QString, tableId);
        QFETCH(QString, payload);
        QFETCH(QString, title);
        QVERIFY(startWithPendingChange());
        seedPayload(tableId, u"odd"_s, payload);
        QVERIFY(dev().run(TodoControllerTestAccess::loadRemoteWorkspace(c(), uid())).ok());
        QVERIFY(!c().isOffline());
        QVERIFY(!c().syncStatusMessage());
        // Stays empty if the row never arrived. A plain QString could not tell that from a task
        // loaded with an empty title, which is just what the task rows expect.
        std::optional<QString> loaded;
        if (tableId == u"tasks") {
            if (const auto t = c().taskById(u"odd"_s))
                loaded = t->title();
        } else if (tableId == u"lists") {
            for (const TodoList &l : c().lists())
                if (l.id() == u"odd")
                    loaded = l.title();
        } else {
            for (const TodoFolder &f : c().folders())
                if (f.id() == u"odd")
                    loaded = f.title();
        }
        QCOMPARE(loaded, std::optional<QString>(title));
        QVERIFY(localTaskTitles(c()).values().contains(u"Local change"_s));
    }

    // Answers far larger or deeper than any real one: refused as unreadable, never a crash.
    void oversizedAnswerFailsTheLoad_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        // 8 << 20 is 8388608 bytes of filler between the tags.
        QTest::newRow("8 MiB of HTML")
            << QByteArray("text/html") << "<html><body>" + QByteArray(8 << 20, 'x') + "</body></html>";
        QTest::newRow("arrays nested 2 million deep")
            << QByteArray("application/json") << "{\"total\":1,\"rows\":" + nested(2000000) + "}";
        // The envelope and the row are as expected here; only an extra field inside the row is too
        // deep.
        QTest::newRow("a row nested 1 million deep")
            << QByteArray("application/json")
            << "{\"total\":1,\"rows\":[{\"$id\":\"t1\",\"extra\":" + nested(1000000) + "}]}";
    }

    void oversizedAnswerFailsTheLoad()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QVERIFY(startWithPendingChange());
        const QString before = snapshot(c());
        const QString queueBefore = queueSummary(c().syncQueue());
        const QByteArray cacheBefore = cacheFileText();
        // The status is 200, so the load has to refuse the answer for its body alone.
        server().rawAnswer(u"GET"_s, kTasksRows + u"*"_s, 200, contentType, body, 0);
        QVERIFY(dev().run(TodoControllerTestAccess::loadRemoteWorkspace(c(), uid())).ok());
        verifyLoadFailedOffline(before, queueBefore, cacheBefore);
        server().clearRules();
        verifyRecovery();
    }

    // A large but well-formed row arrives whole.
    void largeRowLoadsWhole()
    {
        QVERIFY(startWithPendingChange());
        // 1 << 20 is 1048576 characters.
        const QString note(1 << 20, u'n');
        const TodoTask big = task(u"big"_s, u"Big"_s, u"smart_tasks"_s, clock().now(),
                                  [&](TodoTask::Fields &f) { f.note = note; });
        server().rawAnswer(u"GET"_s, kTasksRows + u"*"_s, 200, "application/json",
                           taskListAnswer(uid(), u"big"_s, payloadText(big)), 1);
        QVERIFY(dev().run(TodoControllerTestAccess::loadRemoteWorkspace(c(), uid())).ok());
        QVERIFY(!c().isOffline());
        const auto loaded = c().taskById(u"big"_s);
        QVERIFY(loaded);
        // A shortened note fails here with two plain numbers, before the long texts are compared.
        QCOMPARE(loaded->note().size(), note.size());
        QCOMPARE(loaded->note(), note);
    }

    // Realtime rows that cannot be read are dropped one by one; later rows still arrive.
    void unreadableRealtimeRowsAreDropped()
    {
        QVERIFY(startWithPendingChange());
        // Events reach only a socket that is already connected, so rows seeded earlier could be
        // missed and the test would wait for nothing.
        QVERIFY(server().waitForRealtimeConnections(1, uid()));
        // Taken before seeding: the tasks already there plus the one readable row. Both id lists
        // are sorted, so the order of arrival does not matter.
        QStringList expectedIds = idsOf(c().allTasks()) << u"after"_s;
        expectedIds.sort();
        seedPayload(u"tasks"_s, u"r1"_s, u"not json"_s, true);
        seedPayload(u"tasks"_s, u"r2"_s, u"{\"title\":5}"_s, true);
        seedPayload(u"lists"_s, u"r3"_s, u"{\"title\":[]}"_s, true);
        seedPayload(u"groups"_s, u"r4"_s, u"{\"isExpanded\":1}"_s, true);
        seedPayload(u"tasks"_s, u"r5"_s, QString::fromLatin1(nested(30000)), true);
        // A dropped row leaves nothing to wait for, so the readable row goes last and its arrival
        // marks the end of the wait.
        seedPayload(u"tasks"_s, u"after"_s,
                    QString::fromUtf8(
                        payloadText(task(u"after"_s, u"Arrived after"_s, u"smart_tasks"_s, clock().now()))),
                    true);
        WAIT_FOR(c().taskById(u"after"_s));
        QStringList ids = idsOf(c().allTasks());
        ids.sort();
        QCOMPARE(ids, expectedIds);
        // Rows r3 and r4 would show up here, as a list beyond the smart ones or as a folder.
        QCOMPARE(c().lists().size(), defaultSmartLists().size());
        QVERIFY(c().folders().isEmpty());
        QVERIFY(!c().isOffline());
        QVERIFY(c().hasPendingChanges());
    }

    // Messages the socket reader or the row checks refuse (the dev server only sends well-formed
    // messages of the four tables, so these go through the same two functions the socket uses).
    void unreadableRealtimeMessagesGiveNoEvent_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Qt Test calls the data function before init() has set up the device, so %1 stands for
        // the user id until the test fills it in.
        const QJsonObject row {{u"$id"_s, u"x1"_s},
                               {u"$tableId"_s, u"notes"_s},
                               {u"ownerId"_s, u"%1"_s},
                               {u"$permissions"_s, QJsonArray {u"read(\"user:%1\")"_s}},
                               {u"payload"_s, u"{\"title\":\"Note\"}"_s}};
        const QByteArray unknownTable =
            QJsonDocument(
                QJsonObject {
                    {u"type"_s, u"event"_s},
                    {u"data"_s,
                     QJsonObject {
                         {u"events"_s, QJsonArray {u"tablesdb.todo_db.tables.notes.rows.x1.upsert"_s}},
                         {u"channels"_s, QJsonArray {u"tablesdb.todo_db.tables.notes.rows"_s}},
                         {u"payload"_s, row}}}})
                .toJson(QJsonDocument::Compact);
        QTest::newRow("HTML") << QByteArray("<html><body>502</body></html>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << QByteArray(
            "{\"type\":\"event\",\"data\":{\"events\":[\"tablesdb.todo_db.ta");
        QTest::newRow("nested 1 million deep") << "{\"type\":\"event\",\"data\":" + nested(1000000) + "}";
        QTest::newRow("unknown table") << unknownTable;
    }

    void unreadableRealtimeMessagesGiveNoEvent()
    {
        QFETCH(QByteArray, text);
        // Fills in the owner and the read permission alike. The row then belongs to the signed-in
        // user, which leaves the unknown table as the reason to refuse it.
        text.replace("%1", uid().toUtf8());
        const auto message = appwrite::RealtimeMessage::parse(text);
        // Refused by the first function, which is a pass. A message that does parse must be an
        // event and then be turned down by the repository's row checks.
        if (!message)
            return;
        QCOMPARE(message->type, appwrite::RealtimeMessage::Type::Event);
        QVERIFY(!TodoRepository::parseRealtimeMessage(uid(), message->event, clock()));
    }

    // HTML, empty and cut-short answers on the list and account routes: a failure of the offline
    // kind (a probe follows), the workspace kept.
    void brokenAnswersFailTheLoad_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("cutAfter");
        const QByteArray html = "<!DOCTYPE html><html><body><h1>Service Unavailable</h1></body></html>";
        const QByteArray list =
            "{\"total\":1,\"rows\":[{\"$id\":\"t1\",\"$tableId\":\"tasks\",\"ownerId\":\"u\"}]}";
        const QByteArray account =
            "{\"$id\":\"6650a1b2c3d4e5f60718\",\"name\":\"Test User\",\"email\":\"tester@example.com\"}";
        // Two routes with seven answers each make 14 data rows. The tuples must deduce to one
        // type, or the braced list does not compile.
        for (const auto &[route, name, good] :
             {std::tuple {kTasksRows + u"*"_s, "list", list}, std::tuple {kAccount, "account", account}}) {
            QTest::addRow("%s, HTML 200", name) << route << 200 << QByteArray("text/html") << html << -1;
            QTest::addRow("%s, HTML 503", name) << route << 503 << QByteArray("text/html") << html << -1;
            // The content type claims JSON, so only reading the body can reveal the HTML.
            QTest::addRow("%s, HTML 200 as JSON", name)
                << route << 200 << QByteArray("application/json") << html << -1;
            QTest::addRow("%s, empty 200", name)
                << route << 200 << QByteArray("application/json") << QByteArray() << -1;
            QTest::addRow("%s, empty 502", name)
                << route << 502 << QByteArray("text/plain") << QByteArray() << -1;
            // Here the server is given the whole body and a cut after 20 bytes. The next row is a
            // complete answer whose body is just those 20 bytes, for the list {"total":1,"rows":[{
            // and nothing more.
            QTest::addRow("%s, cut short", name)
                << route << 200 << QByteArray("application/json") << good << 20;
            QTest::addRow("%s, cut short JSON", name)
                << route << 200 << QByteArray("application/json") << good.left(20) << -1;
        }
    }

    void brokenAnswersFailTheLoad()
    {
        QFETCH(QString, route);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, cutAfter);
        QVERIFY(startWithPendingChange());
        const QString before = snapshot(c());
        const QString queueBefore = queueSummary(c().syncQueue());
        const QByteArray cacheBefore = cacheFileText();
        // Only GET is overridden. The account rows rely on the load asking for the account as well
        // as for the tables.
        server().rawAnswer(u"GET"_s, route, status, contentType, body, 0, cutAfter);
        QVERIFY(dev().run(TodoControllerTestAccess::loadRemoteWorkspace(c(), uid())).ok());
        verifyLoadFailedOffline(before, queueBefore, cacheBefore);
        server().clearRules();
        verifyRecovery();
    }

    // The same answers at start-up: the cached workspace is shown, offline, and nothing is lost.
    void brokenAccountAnswerAtStartUp_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("cutAfter");
        QTest::newRow("HTML") << 200 << QByteArray("<html><body>Login portal</body></html>") << -1;
        QTest::newRow("empty") << 200 << QByteArray() << -1;
        QTest::newRow("cut short") << 200
                                   << QByteArray("{\"$id\":\"6650a1b2c3d4e5f60718\",\"name\":\"Test User\"}")
                                   << 10;
    }

    void brokenAccountAnswerAtStartUp()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, cutAfter);
        QVERIFY(startWithPendingChange());
        // The restart below drops what is only in memory, so the task and its place in the queue
        // must be in the cache first.
        QVERIFY(dev().run(c().flushLocalCache()).ok());
        dev().restart();
        // Set before bootstrapSession(), so that the new run's first account request already gets
        // the broken answer.
        server().rawAnswer(u"GET"_s, kAccount, status, "text/html", body, 0, cutAfter);
        QVERIFY(dev().run(c().bootstrapSession()).ok());
        // The account answer was unreadable, so this user can only come from what the device had
        // stored.
        QVERIFY(c().hasCurrentUser());
        QVERIFY(c().isOffline());
        QVERIFY(localTaskTitles(c()).values().contains(u"Local change"_s));
        // The queue must survive the restart along with the task, or the change would be shown but
        // never sent.
        QVERIFY(c().hasPendingChanges());
        QVERIFY(TodoControllerTestAccess::reconnectTimerActive(c()));
        server().clearRules();
        verifyRecovery();
    }
};

// Runs the tests with a QCoreApplication: the event loop is needed, a display is not. The moc
// include has to follow the class, because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TstSyncBadInput)
#include "tst_sync_bad_input.moc"
