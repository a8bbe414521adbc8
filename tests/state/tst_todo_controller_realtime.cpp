// How a change from another device is applied: by table, skipped while the row has a pending
// local change, dropped when it carries back exactly what this device wrote, and cached and
// notified only when applied.
#include "controller_fixture.h"
#include "services/local_cache_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace fixture;

namespace {

// Cache that stores nothing and only counts the saves, so a test can tell whether an event reached
// the cache. Its coroutines never suspend and QCoro starts tasks eagerly, so the count is up to
// date as soon as save() has been called, with no event loop to run.
class CountingCacheStore final : public LocalCacheStore
{
public:
    // Nothing is ever restored, so the workspace is exactly what init() puts there.
    QCoro::Task<std::optional<CachedWorkspaceState>> load() override { co_return std::nullopt; }
    QCoro::Task<> save(CachedWorkspaceState) override
    {
        ++saves;
        co_return;
    }
    QCoro::Task<> clear() override { co_return; }
    bool waitForPendingWrites(std::chrono::milliseconds) override { return true; }
    int saves = 0;
};

// Shared by the clock and the data rows, so that offsets such as kNow.addSecs(-600) give the same
// creation time in both.
const DateTime kNow = DateTime::fromLocal(2025, 6, 18, 10, 30);

using Setup = std::function<void(TodoController &)>;

// The action keeps its default, which the tests rely on being an upsert. The creation time matters
// because it decides where a new task is placed.
RealtimeRowEvent taskUpsert(const QString &id, const QString &title, DateTime createdAt)
{
    RealtimeRowEvent e;
    e.table = RealtimeTable::tasks;
    e.rowId = id;
    e.task = task(id, title, u"l1"_s, createdAt);
    return e;
}

// Carries no row content: the table and the id are all that a removal gives the controller to work
// with.
RealtimeRowEvent removal(RealtimeTable table, const QString &id)
{
    RealtimeRowEvent e;
    e.table = table;
    e.action = RealtimeRowAction::remove;
    e.rowId = id;
    return e;
}

// The row id is the same for all preferences here, so it is the key that tells them apart. A
// removal passes no value.
RealtimeRowEvent pref(const QString &key, std::optional<QString> value, bool remove = false)
{
    RealtimeRowEvent e;
    e.table = RealtimeTable::userPrefs;
    e.action = remove ? RealtimeRowAction::remove : RealtimeRowAction::upsert;
    e.rowId = u"p_row"_s;
    e.key = key;
    e.value = std::move(value);
    return e;
}

// Flattens the state that events can touch into one string, so a data row can expect any fragment
// of it and an ignored event can be checked by comparing the whole. For the starting workspace the
// task part reads tasks[t2=Newer,t1=Older].
QString describe(const TodoController &c)
{
    QStringList folders;
    for (const TodoFolder &f : c.folders())
        folders << f.id() + u'=' + f.title();
    QStringList lists;
    // Smart lists are shown by theme and custom ones by title, since those are the parts the
    // events in this test change.
    for (const TodoList &l : c.lists())
        lists << l.id() + u'=' + (l.isSmart() ? scenicThemeName(l.themeId()) : l.title());
    QStringList tasks;
    for (const TodoTask &t : c.allTasks())
        tasks << t.id() + u'=' + t.title();
    // The multi-argument arg() fills all places in one pass, so a percent sign in a title cannot
    // be taken for a placeholder.
    return u"folders[%1] lists[%2] tasks[%3] list=%4 task=%5 dark=%6"_s.arg(
        folders.join(u','), lists.join(u','), tasks.join(u','), c.selectedListId(), c.selectedTaskIdText(),
        c.isDarkMode() ? u"1"_s : u"0"_s);
}

} // namespace

// Needed for passing these types through addColumn() and QFETCH, which store values as meta types.
Q_DECLARE_METATYPE(RealtimeRowEvent)
Q_DECLARE_METATYPE(Setup)

class TstTodoControllerRealtime : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManualClock> _clock;
    // Shared with the controller's services, so the test can keep reading the counter after
    // handing the store over.
    std::shared_ptr<CountingCacheStore> _store;
    // Declared after the clock, which it uses through a raw pointer, so it is destroyed first.
    std::unique_ptr<TodoController> _controller;
    TodoController &c() { return *_controller; }

private Q_SLOTS:
    // Runs before each data row too, so every row starts from the same workspace, signed in, with
    // an empty record of its own writes unless its setup adds one.
    void init()
    {
        _clock = std::make_unique<ManualClock>(kNow);
        _store = std::make_shared<CountingCacheStore>();
        // The one manual clock fills both places, so the time read and the timers cannot drift
        // apart.
        ControllerServices services {_clock.get(), _clock.get()};
        services.cacheStore = _store;
        _controller = std::make_unique<TodoController>(std::move(services));
        // Tasks are given newest first, 60 and 600 seconds old, which is the order that the rows
        // about sorted insertion extend.
        TodoControllerTestAccess::setWorkspace(c(), {TodoFolder(u"f1"_s, u"Home"_s)},
                                               {customList(u"l1"_s, u"Errands"_s, u"f1"_s)},
                                               {task(u"t2"_s, u"Newer"_s, u"l1"_s, kNow.addSecs(-60)),
                                                task(u"t1"_s, u"Older"_s, u"l1"_s, kNow.addSecs(-600))});
        // Events are ignored outside a session, so without signing in no row could expect a
        // change.
        TodoControllerTestAccess::signInWithRepository(c(), AppUser(u"u1"_s, u"Ada"_s, u"ada@example.org"_s));
    }
    // The controller goes before the next init() replaces the clock it points to.
    void cleanup() { _controller.reset(); }

    void applies_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<RealtimeRowEvent>("event");
        // Stands for the notification and the cache save together: one of each when true, none
        // when false.
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("expected"); // the part of describe() that must appear

        // An empty function; applies() tests for that before calling it.
        const Setup none;
        // The creation time equals that of t1, so only the title changes and the position stays.
        QTest::newRow("task update") << none << taskUpsert(u"t1"_s, u"Renamed"_s, kNow.addSecs(-600)) << true
                                     << u"tasks[t2=Newer,t1=Renamed]"_s;
        // At 6000 seconds old it is older than t1 at 600, so it belongs at the end rather than
        // where new rows might simply be put.
        QTest::newRow("new older task goes to its sorted place")
            << none << taskUpsert(u"t0"_s, u"Oldest"_s, kNow.addSecs(-6000)) << true
            << u"tasks[t2=Newer,t1=Older,t0=Oldest]"_s;
        QTest::newRow("new newest task at the front") << none << taskUpsert(u"t3"_s, u"Newest"_s, kNow)
                                                      << true << u"tasks[t3=Newest,t2=Newer,t1=Older]"_s;
        // Only the pending mark is set and the title is left alone, so the skip comes from the
        // mark and not from a difference in content.
        QTest::newRow("task with a pending edit is skipped")
            << Setup([](TodoController &c) { TodoControllerTestAccess::queue(c).markTaskDirty(u"t1"_s); })
            << taskUpsert(u"t1"_s, u"Renamed"_s, kNow.addSecs(-600)) << false
            << u"tasks[t2=Newer,t1=Older]"_s;
        // The local deletion is still waiting to be sent. Applying the upsert would bring the task
        // back on this device.
        QTest::newRow("task deleted here, not yet remotely, stays gone")
            << Setup([](TodoController &c) { c.deleteTask(u"t1"_s); })
            << taskUpsert(u"t1"_s, u"Back?"_s, kNow.addSecs(-600)) << false << u"tasks[t2=Newer]"_s;
        // The expected text ends in a space after "task=", which matches only when the selected id
        // is empty; with t2 still selected it would read "task=t2 ".
        QTest::newRow("deleting the selected task clears the selection") << Setup([](TodoController &c) {
            c.selectTask(u"t2"_s);
        }) << removal(RealtimeTable::tasks, u"t2"_s) << true << u"tasks[t1=Older] list=smart_my_day task= "_s;
        // The closing bracket right after the last smart list shows that l1 is gone, while its
        // tasks are kept.
        QTest::newRow("deleting the selected list selects My Day")
            << Setup([](TodoController &c) { c.selectList(u"l1"_s); })
            << removal(RealtimeTable::lists, u"l1"_s) << true
            << u"smart_tasks=royalIndigo] tasks[t2=Newer,t1=Older] list=smart_my_day"_s;
        // The list survives, yet the event still counts as applied, so one notification and one
        // save are expected.
        QTest::newRow("a smart list is never removed")
            << none << removal(RealtimeTable::lists, u"smart_my_day"_s) << true
            << u"lists[smart_my_day=savanna,"_s;
        // The lambda is called on the spot, because the event needs several fields set before it
        // can be streamed into the row.
        QTest::newRow("folder update") << none << [] {
            RealtimeRowEvent e;
            e.table = RealtimeTable::folders;
            e.rowId = u"f1"_s;
            e.folder = TodoFolder(u"f1"_s, u"House"_s);
            return e;
        }() << true << u"folders[f1=House]"_s;
        QTest::newRow("new folder appended") << none << [] {
            RealtimeRowEvent e;
            e.table = RealtimeTable::folders;
            e.rowId = u"f2"_s;
            e.folder = TodoFolder(u"f2"_s, u"Work"_s);
            return e;
        }() << true << u"folders[f1=Home,f2=Work]"_s;
        QTest::newRow("folder delete keeps its lists") << none << removal(RealtimeTable::folders, u"f1"_s)
                                                       << true << u"folders[] lists[smart_my_day=savanna"_s;
        QTest::newRow("dark mode") << none << pref(u"dark_mode"_s, u"true"_s) << true << u"dark=1"_s;
        // The toggle leaves dark mode on and waiting to be sent, so the older remote value must
        // not switch it back.
        QTest::newRow("dark mode while pending") << Setup([](TodoController &c) { c.toggleDarkMode(); })
                                                 << pref(u"dark_mode"_s, u"false"_s) << false << u"dark=1"_s;
        // The value is a JSON object from smart list id to theme name.
        QTest::newRow("smart themes")
            << none << pref(u"smart_themes"_s, uR"({"smart_my_day":"auroraNight"})"_s) << true
            << u"lists[smart_my_day=auroraNight,"_s;
        // Unreadable JSON leaves the themes as they were, but the event still goes through the
        // save and the notification.
        QTest::newRow("smart themes with invalid JSON: nothing changes, still applied")
            << none << pref(u"smart_themes"_s, u"{not json"_s) << true << u"lists[smart_my_day=savanna,"_s;
        QTest::newRow("smart themes while a theme change is pending") << Setup([](TodoController &c) {
            TodoControllerTestAccess::queue(c).markPrefDirty(u"smart_themes"_s);
        }) << pref(u"smart_themes"_s, uR"({"smart_my_day":"auroraNight"})"_s)
                                                                      << false
                                                                      << u"lists[smart_my_day=savanna,"_s;
        // Removing a preference remotely does not reset the local value and is not treated as a
        // change.
        QTest::newRow("preference delete")
            << none << pref(u"dark_mode"_s, std::nullopt, true) << false << u"dark=0"_s;
        QTest::newRow("unknown preference") << none << pref(u"font_size"_s, u"12"_s) << false << u"dark=0"_s;
        // An echo needs two things: a recent write record for the row and an expected payload
        // equal to the incoming one. The local title is deliberately left at "Older", so that
        // applying the event by mistake would be visible.
        QTest::newRow("own echo: what this device wrote") << Setup([](TodoController &c) {
            TodoControllerTestAccess::recentSelfWrites(c).insert(u"tasks:t1"_s, kNow.addSecs(-1));
            TodoControllerTestAccess::expectEcho(
                c, u"tasks:t1"_s, payloadText(task(u"t1"_s, u"Echo"_s, u"l1"_s, kNow.addSecs(-600))));
        }) << taskUpsert(u"t1"_s, u"Echo"_s, kNow.addSecs(-600))
                                                          << false << u"tasks[t2=Newer,t1=Older]"_s;
        // For a preference the expected payload is the plain value text, and the key takes the
        // place of the row id in the record.
        QTest::newRow("own preference echo") << Setup([](TodoController &c) {
            TodoControllerTestAccess::recentSelfWrites(c).insert(u"userPrefs:dark_mode"_s, kNow.addSecs(-1));
            TodoControllerTestAccess::expectEcho(c, u"userPrefs:dark_mode"_s, "true");
        }) << pref(u"dark_mode"_s, u"true"_s) << false
                                             << u"dark=0"_s;
        // An empty payload stands for a deletion. The task was never really deleted here, so it
        // stays in the list if the removal is dropped as an echo.
        QTest::newRow("own deletion's echo") << Setup([](TodoController &c) {
            TodoControllerTestAccess::recentSelfWrites(c).insert(u"tasks:t1"_s, kNow.addSecs(-1));
            TodoControllerTestAccess::expectEcho(c, u"tasks:t1"_s, QByteArray());
        }) << removal(RealtimeTable::tasks, u"t1"_s)
                                             << false << u"tasks[t2=Newer,t1=Older]"_s;
        // The write is just as recent as in the echo rows, but the payload says "Mine" and the
        // event says "Renamed". Recency alone must not hide a row, or another device's edit would
        // be lost.
        QTest::newRow("another device's change a second after this device's write")
            << Setup([](TodoController &c) {
                   TodoControllerTestAccess::recentSelfWrites(c).insert(u"tasks:t1"_s, kNow.addSecs(-1));
                   TodoControllerTestAccess::expectEcho(
                       c, u"tasks:t1"_s, payloadText(task(u"t1"_s, u"Mine"_s, u"l1"_s, kNow.addSecs(-600))));
               })
            << taskUpsert(u"t1"_s, u"Renamed"_s, kNow.addSecs(-600)) << true << u"t1=Renamed"_s;
        QTest::newRow("another device's preference right after this device's")
            << Setup([](TodoController &c) {
                   TodoControllerTestAccess::recentSelfWrites(c).insert(u"userPrefs:dark_mode"_s, kNow);
                   TodoControllerTestAccess::expectEcho(c, u"userPrefs:dark_mode"_s, "false");
               })
            << pref(u"dark_mode"_s, u"true"_s) << true << u"dark=1"_s;
    }

    void applies()
    {
        QFETCH(Setup, setup);
        QFETCH(RealtimeRowEvent, event);
        QFETCH(bool, applied);
        QFETCH(QString, expected);
        // Runs before the snapshots below, since a setup such as deleteTask() may notify or save
        // by itself and must not be counted.
        if (setup)
            setup(c());
        const QString before = describe(c());
        const int savesBefore = _store->saves;
        QSignalSpy spy(&c(), &TodoController::changed);

        c().applyRealtimeEvent(event);

        QVERIFY2(describe(c()).contains(expected), qPrintable(describe(c())));
        QCOMPARE(spy.count(), applied ? 1 : 0);
        QCOMPARE(_store->saves - savesBefore, applied ? 1 : 0);
        // The fragment could match even if something else had moved, so an ignored event is also
        // compared against the full state.
        if (!applied)
            QCOMPARE(describe(c()), before);
    }

    // Echoes come back in the order the writes landed: once a later write's echo is in, an
    // earlier version arriving afterwards is another device's.
    void echoesAreConsumedInOrder()
    {
        // Builds versions of t1 that differ only in title, so that their payloads differ in
        // nothing else.
        const auto version = [](const QString &title) {
            return task(u"t1"_s, title, u"l1"_s, kNow.addSecs(-600));
        };
        TodoControllerTestAccess::recentSelfWrites(c()).insert(u"tasks:t1"_s, kNow);
        TodoControllerTestAccess::expectEcho(c(), u"tasks:t1"_s, payloadText(version(u"First"_s)));
        TodoControllerTestAccess::expectEcho(c(), u"tasks:t1"_s, payloadText(version(u"Second"_s)));
        // Matches the second expected payload, so it is dropped as an echo, and the still
        // unmatched "First" before it is discarded as well.
        c().applyRealtimeEvent(taskUpsert(u"t1"_s, u"Second"_s, kNow.addSecs(-600)));
        QCOMPARE(c().taskById(u"t1"_s)->title(), u"Older"_s);
        // Its payload was expected once but is no longer, so it is now applied as a foreign
        // change. Matching against any payload ever sent would have hidden it.
        c().applyRealtimeEvent(taskUpsert(u"t1"_s, u"First"_s, kNow.addSecs(-600)));
        QCOMPARE(c().taskById(u"t1"_s)->title(), u"First"_s);
    }

    // The clock was set back after this device wrote t1: the record, dated in the future, is
    // dropped and does not hide the row from other devices' changes.
    void selfWriteRecordsFromTheFutureAreDropped()
    {
        TodoControllerTestAccess::recentSelfWrites(c()).insert(u"tasks:t1"_s, kNow.addFixedDays(1));
        // The payload matches the event exactly, so with a valid record this would be dropped as
        // an echo. Only the date one day ahead makes the difference.
        TodoControllerTestAccess::expectEcho(
            c(), u"tasks:t1"_s, payloadText(task(u"t1"_s, u"Theirs"_s, u"l1"_s, kNow.addSecs(-600))));
        c().applyRealtimeEvent(taskUpsert(u"t1"_s, u"Theirs"_s, kNow.addSecs(-600)));
        QCOMPARE(c().taskById(u"t1"_s)->title(), u"Theirs"_s);
        QVERIFY(c().recentSelfWrites().isEmpty());
    }

    void nothingAppliesOutsideASession()
    {
        // Demo mode has no signed-in user, so the preference that turns dark mode on in the table
        // above has no effect here.
        c().enterDemoMode();
        const QString before = describe(c());
        c().applyRealtimeEvent(pref(u"dark_mode"_s, u"true"_s));
        QCOMPARE(describe(c()), before);
    }
};

QTEST_GUILESS_MAIN(TstTodoControllerRealtime)
#include "tst_todo_controller_realtime.moc"
