// The controller's finer change signals: each notification says which of the workspace, the
// selection, the session and the sync status it touched, so a view follows only what it shows;
// changed() still closes every notification. At start, against the dev server, the cached
// workspace reaches the views in one workspace notification.
#include "controller_fixture.h"
#include "sync_device.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace fixture;
using namespace syncfx;

namespace {

// The signals of one controller in the order they came, e.g. "workspace syncStatus changed".
struct SignalLog
{
    // The slots hold this log's address but are tied to the controller's lifetime, so a log must
    // not be copied or moved and has to be around for as long as the controller may still signal.
    explicit SignalLog(TodoController &c)
    {
        // Builds one slot per signal. Only the pointer to the name is captured, so pass string
        // literals.
        const auto note = [this](const char *name) {
            return [this, name] { names << QString::fromLatin1(name); };
        };
        QObject::connect(&c, &TodoController::workspaceChanged, &c, note("workspace"));
        QObject::connect(&c, &TodoController::selectionChanged, &c, note("selection"));
        QObject::connect(&c, &TodoController::sessionChanged, &c, note("session"));
        QObject::connect(&c, &TodoController::syncStatusChanged, &c, note("syncStatus"));
        QObject::connect(&c, &TodoController::changed, &c, note("changed"));
    }
    // Keeps order and repeats: a second workspace notification would read "workspace changed
    // workspace changed", so comparing the whole text also catches a signal sent twice.
    QString text() const { return names.join(u' '); }
    int count(const QString &name) const { return int(names.count(name)); }
    QStringList names;
};

const DateTime kMorning = DateTime::fromLocal(2025, 6, 18, 10, 30);

} // namespace

// init() and cleanup() run around every data row, so no row sees the device of the one before.
class TstTodoControllerSignals : public QObject, private OneDeviceFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QString error;
        QVERIFY2(setUpDevice(&error), qPrintable(error));
    }
    void cleanup() { tearDownDevice(); }

    void oneNotificationNamesWhatItTouched_data()
    {
        QTest::addColumn<QString>("session"); // signedOut, signedIn (with a repository: changes are queued)
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");

        // This row and the next do the same thing; only the session differs. Signed out, nothing
        // is queued, so syncStatus must stay silent.
        QTest::newRow("tick, signed out") << u"signedOut"_s << u"tick"_s << u"workspace changed"_s;
        QTest::newRow("tick, queued") << u"signedIn"_s << u"tick"_s << u"workspace syncStatus changed"_s;
        QTest::newRow("rename task, queued")
            << u"signedIn"_s << u"rename"_s << u"workspace syncStatus changed"_s;
        QTest::newRow("dark mode") << u"signedOut"_s << u"dark"_s << u"workspace changed"_s;
        QTest::newRow("select list") << u"signedIn"_s << u"selectList"_s << u"selection changed"_s;
        QTest::newRow("search") << u"signedIn"_s << u"search"_s << u"selection changed"_s;
        QTest::newRow("sort") << u"signedIn"_s << u"sort"_s << u"selection changed"_s;
        // The test selects l1 before it starts logging, so deleting that list moves the selection
        // as well.
        QTest::newRow("delete the selected list")
            << u"signedIn"_s << u"deleteList"_s << u"workspace selection syncStatus changed"_s;
        QTest::newRow("new day") << u"signedOut"_s << u"midnight"_s << u"workspace changed"_s;
        // No task has this id, so nothing is touched, yet the closing changed() is still expected.
        QTest::newRow("command on an unknown task") << u"signedIn"_s << u"unknownTask"_s << u"changed"_s;
        QTest::newRow("demo mode") << u"signedOut"_s << u"demo"_s << u"workspace selection session changed"_s;
    }

    void oneNotificationNamesWhatItTouched()
    {
        QFETCH(QString, session);
        QFETCH(QString, action);
        QFETCH(QString, expected);

        // A controller of its own on a manual clock, apart from the fixture's device, so that the
        // midnight row can move time.
        ControllerOnClock rig(kMorning);
        TodoController &c = *rig.controller;
        TodoControllerTestAccess::setWorkspace(c, {}, {customList(u"l1"_s, u"Errands"_s)},
                                               {task(u"t1"_s, u"Milk"_s, u"l1"_s, kMorning.addSecs(-60))});
        if (session == u"signedIn")
            TodoControllerTestAccess::signInWithRepository(c,
                                                           AppUser(u"u1"_s, u"Ann"_s, u"ann@example.org"_s));
        // Selected before the log exists: this signal is not recorded, and "select list" then
        // really moves from l1 to another list.
        c.selectList(u"l1"_s);

        SignalLog log(c);
        if (action == u"tick")
            c.toggleTaskCompleted(u"t1"_s);
        else if (action == u"rename")
            c.updateTaskTitle(u"t1"_s, u"Oat milk"_s);
        else if (action == u"dark")
            c.toggleDarkMode();
        else if (action == u"selectList")
            c.selectList(SmartListIds::important);
        else if (action == u"search")
            c.setSearchQuery(u"mi"_s);
        else if (action == u"sort")
            c.setSortOptionByName(u"alphabetical"_s);
        else if (action == u"deleteList")
            c.deleteList(u"l1"_s);
        else if (action == u"midnight") {
            // 10:30 plus 14 hours is 00:30 on 19 June, past local midnight.
            rig.clock->advance(14h);
            QVERIFY(c.refreshForDayChange());
        } else if (action == u"unknownTask")
            c.toggleTaskImportant(u"nope"_s);
        else if (action == u"demo")
            c.enterDemoMode();
        // A misspelt action runs no branch and leaves the log empty, which fails here because each
        // row expects at least "changed".
        QCOMPARE(log.text(), expected);
    }

    // The workspace reaches the views once: when the cache is installed. Online, the load's
    // merge sends a second workspace notification only when another device changed something;
    // probes, flushes and sync-state changes never do.
    void startShowsTheCacheInOneWorkspaceNotification_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("elsewhere"); // what another device did while this one was off
        QTest::addColumn<int>("tasks");
        QTest::addColumn<int>("workspaceNotifications");
        // 31 is the 30 tasks added below plus the welcome task of a fresh account.
        QTest::newRow("backend unreachable") << false << u"nothing"_s << 31 << 1;
        QTest::newRow("backend reachable, load as cached") << true << u"nothing"_s << 31 << 1;
        // 31 cached tasks and one from elsewhere make 32; the cache and the merge send one
        // workspace notification each.
        QTest::newRow("backend reachable, a task added") << true << u"add"_s << 32 << 2;
        // The count stays at 31, so here only the title check and the second notification show
        // that the merge took the change.
        QTest::newRow("backend reachable, a task renamed") << true << u"rename"_s << 31 << 2;
    }

    void startShowsTheCacheInOneWorkspaceNotification()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, elsewhere);
        QFETCH(int, tasks);
        QFETCH(int, workspaceNotifications);

        QVERIFY(startOnline());
        for (int i = 0; i < 30; ++i)
            c().addTask(u"Task %1"_s.arg(i));
        // Everything must be on the server before the restart, so that cache and backend agree and
        // a later difference comes from the other device alone.
        QVERIFY(dev().run(c().flushPendingChanges()).ok());
        QVERIFY(!c().hasPendingChanges());
        // A copy, because it is still needed after the restart below: for its id, its creation
        // time and the renamed row.
        const TodoTask first = c().allTasks().constFirst();
        dev().restart();
        // Both branches seed without a realtime event (the last argument), so the change can
        // arrive only through the load.
        if (elsewhere == u"add")
            server().seedRow(u"tasks"_s, u"elsewhere"_s,
                             taskRow(uid(),
                                     task(u"elsewhere"_s, u"From the phone"_s, u"smart_tasks"_s,
                                          first.createdAt().addSecs(60))),
                             {}, false);
        else if (elsewhere == u"rename")
            server().seedRow(u"tasks"_s, first.id(),
                             taskRow(uid(), first.copyWith({.title = u"Renamed on the phone"_s})), {}, false);
        // With a count of 0 the rule stays in force, so the reconnect probe at the end fails too.
        if (!reachable)
            server().dropNext(u"*"_s, u"/v1/*"_s, 0);

        // Attached after the restart, to the controller that is about to start, and before the
        // bootstrap, so the installing of the cache is recorded.
        SignalLog log(c());
        QVERIFY(dev().run(c().bootstrapSession()).ok());
        QCOMPARE(c().allTasks().size(), tasks);
        QCOMPARE(c().isOffline(), !reachable);
        if (elsewhere == u"rename")
            QCOMPARE(localTaskTitles(c()).value(first.id()), u"Renamed on the phone"_s);
        QCOMPARE(log.count(u"workspace"_s), workspaceNotifications);
        // Strictly more, since notifications that leave the workspace alone, such as those for
        // session or sync status, end in changed() too.
        QVERIFY(log.count(u"changed"_s) > workspaceNotifications);

        // A probe that fails touches the sync status only.
        if (!reachable) {
            // Drops what the start recorded, so the counts below belong to the probe alone.
            log.names.clear();
            // ok() says only that the call ran to its end; that the probe failed shows in
            // isOffline() next.
            QVERIFY(dev().run(c().tryReconnectAndSync()).ok());
            QVERIFY(c().isOffline());
            QCOMPARE(log.count(u"workspace"_s), 0);
            QCOMPARE(log.count(u"session"_s), 0);
            QVERIFY(log.count(u"syncStatus"_s) > 0);
        }
    }
};

QTEST_GUILESS_MAIN(TstTodoControllerSignals)
#include "tst_todo_controller_signals.moc"
