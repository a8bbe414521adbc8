// A flush keeps several requests of a kind on their way at once: against the dev server, a
// window of sixteen requests is in flight (never more, over several network managers), a record
// that fails in the middle of a window stays pending alone while the others land, and a device
// killed, quit or signed out with a full window loses nothing.
#include "sync_device.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace fixture;
using namespace syncfx;

#define WAIT_FOR(cond) QTRY_VERIFY_WITH_TIMEOUT(cond, 15000)

namespace {

const QString kTasksRows = u"/v1/tablesdb/todo_db/tables/tasks/rows"_s;
// More than one network manager carries (six connections each).
constexpr int kWindow = 16;
constexpr int kTaskCount = kWindow + 4;

} // namespace

class TstSyncFlushWindow : public QObject, private OneDeviceFixture
{
    Q_OBJECT

    // kTaskCount new tasks, pending; their ids in queue order.
    QStringList addTasks()
    {
        for (int i = 0; i < kTaskCount; ++i)
            c().addTask(u"Task %1"_s.arg(i));
        return c().syncQueue().dirtyTaskIds().values();
    }

    int serverTaskCount(const QStringList &ids)
    {
        const QMap<QString, QString> titles = serverTaskTitles(server());
        return int(
            std::count_if(ids.cbegin(), ids.cend(), [&](const QString &id) { return titles.contains(id); }));
    }

private Q_SLOTS:
    void init()
    {
        QString error;
        QVERIFY2(setUpDevice(&error), qPrintable(error));
    }
    void cleanup() { tearDownDevice(); }

    void aWindowOfRequestsIsOnItsWay_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::newRow("writes") << false;
        QTest::newRow("deletions") << true;
    }

    void aWindowOfRequestsIsOnItsWay()
    {
        QFETCH(bool, deleting);
        QVERIFY(startOnline());
        const QStringList ids = addTasks();
        if (deleting) {
            QVERIFY(dev().run(c().flushPendingChanges()).ok());
            QCOMPARE(serverTaskCount(ids), kTaskCount);
            for (const QString &id : ids)
                c().deleteTask(id);
        }
        server().hold(deleting ? u"DELETE"_s : u"PUT"_s, kTasksRows + u"/*"_s, 0);
        auto flush = c().flushPendingChanges();
        QVERIFY(server().waitForHeld(kWindow));
        // The next request waits for an answer.
        QCOMPARE(server().heldCount(), kWindow);
        QVERIFY(c().isFlushing());

        server().clearRules();
        server().release();
        WAIT_FOR(flush.isReady());
        QVERIFY(!c().hasPendingChanges());
        QVERIFY(!c().syncStatusMessage());
        QCOMPARE(serverTaskCount(ids), deleting ? 0 : kTaskCount);
    }

    // Records' writes fail while the requests around them are on their way: those records alone
    // go back into the queue, in order; the last failure decides the sync state as it would one at
    // a time.
    void aFailureInTheMiddleOfAWindow_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<int>>("failingAt"); // positions in the queue
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("statusText");
        QTest::newRow("refused") << 400 << QList<int> {2} << false << u"Save failed: "_s;
        QTest::newRow("server error")
            << 503 << QList<int> {2} << true << u"Offline — changes saved locally (will sync when online)."_s;
        // Two answers of the first window and one of the second fail.
        QTest::newRow("several refused")
            << 400 << QList<int> {1, 4, kWindow + 2} << false << u"Save failed: "_s;
    }

    void aFailureInTheMiddleOfAWindow()
    {
        QFETCH(int, status);
        QFETCH(QList<int>, failingAt);
        QFETCH(bool, offline);
        QFETCH(QString, statusText);
        QVERIFY(startOnline());
        const QStringList ids = addTasks();
        QStringList failing;
        for (const int at : failingAt) {
            failing << ids[at];
            server().failNext(u"PUT"_s, kTasksRows + u'/' + ids[at], status, 1, u"row_invalid_structure"_s,
                              u"Bad row"_s);
        }
        QVERIFY(dev().run(c().flushPendingChanges()).ok());

        QCOMPARE(c().syncQueue().dirtyTaskIds().values(), failing);
        QCOMPARE(c().isOffline(), offline);
        QVERIFY(c().syncStatusMessageText().startsWith(statusText));
        QCOMPARE(serverTaskCount(ids), kTaskCount - failing.size());
        for (const QString &id : std::as_const(failing))
            QVERIFY(!serverTaskTitles(server()).contains(id));
    }

    // Killed, quit (the backend client ending the window's calls on every network manager), or
    // signed out, while a full window waits for its answers: the records are still pending in the
    // cache and go out with the next run, or the sign-out pushes them first.
    void nothingIsLostWithAFullWindow_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("killed") << u"kill"_s;
        QTest::newRow("client gone with its calls") << u"client"_s;
        QTest::newRow("signed out") << u"signOut"_s;
    }

    void nothingIsLostWithAFullWindow()
    {
        QFETCH(QString, ending);
        QVERIFY(startOnline());
        const QStringList ids = addTasks();
        const QString rule = server().hold(u"PUT"_s, kTasksRows + u"/*"_s, 0);
        auto flush = c().flushPendingChanges();
        QVERIFY(server().waitForHeld(kWindow));
        QCOMPARE(dev().client->networkManagersInUse(), appwrite::AppwriteClient::networkManagerCount);
        // A change meanwhile writes the cache while the window waits.
        c().addTask(u"Meanwhile"_s);
        const QString meanwhile = c().allTasks().first().id();

        if (ending == u"signOut"_s) {
            auto signOut = c().signOut();
            server().clearRules();
            server().release();
            WAIT_FOR(signOut.isReady());
            QVERIFY(!c().hasCurrentUser());
        } else {
            // What was handed to the cache's writer thread counts as written; the held requests die
            // with the process, or the client's teardown ends them.
            dev().controller.reset();
            QVERIFY(dev().store->waitForPendingWrites(10s));
            if (ending == u"kill"_s) {
                QVERIFY(server().cutHeldUntil(rule, [&] { return flush.isReady(); }));
            } else {
                dev().tearDown();
                // No turn of the event loop: every call ended with the client.
                QVERIFY(flush.isReady());
            }
            server().clearRules();
            server().release();
            dev().restart();
            QVERIFY(dev().run(c().bootstrapSession()).ok());
            QVERIFY(dev().run(c().flushPendingChanges()).ok());
            QVERIFY(!c().hasPendingChanges());
        }
        QCOMPARE(serverTaskCount(ids), kTaskCount);
        QVERIFY(serverTaskTitles(server()).contains(meanwhile));
    }
};

QTEST_GUILESS_MAIN(TstSyncFlushWindow)
#include "tst_sync_flush_window.moc"
