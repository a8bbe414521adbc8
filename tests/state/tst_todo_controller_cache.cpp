// The controller's offline cache: what the document holds, when it is written (at once, 150 ms
// after typing stops, never in demo mode or signed out), how a loaded document becomes the
// workspace, and the bounded write on quit. File tests use the real file store in a temporary
// directory; counting tests use a store that records every save.
#include "controller_fixture.h"
#include "services/local_cache_store_io.h"
#include "support/await.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace fixture;

namespace {

// Keeps every saved document; load hands back the last one.
class RecordingCacheStore final : public LocalCacheStore
{
public:
    QCoro::Task<std::optional<CachedWorkspaceState>> load() override
    {
        // QList::last() needs a non-empty list, so a store without saves answers as a cache that
        // holds no document.
        if (saves.isEmpty())
            co_return std::nullopt;
        co_return saves.last();
    }
    // The body never suspends and a QCoro task starts running when called, so the document is
    // already counted when save returns. Tests can therefore check the count right after a change.
    QCoro::Task<> save(CachedWorkspaceState state) override
    {
        saves.append(std::move(state));
        co_return;
    }
    QCoro::Task<> clear() override
    {
        ++clears;
        co_return;
    }
    // Saves finish inside the call, so there is never anything left to wait for.
    bool waitForPendingWrites(std::chrono::milliseconds) override { return true; }

    QList<CachedWorkspaceState> saves;
    int clears = 0;
};

const AppUser kUser(u"u1"_s, u"Ada"_s, u"ada@example.org"_s);
// The manual clock starts here and the task times are offsets from it, so ages and timer steps do
// not depend on the real time.
const DateTime kNow = DateTime::fromLocal(2025, 6, 18, 10, 30);

QString prefText(const CachedWorkspaceState &state, const QString &key)
{
    return state.pref(key).value_or(u"<none>"_s);
}

// Builds a document as a load would deliver it, for the hydration tests. The default queue "{}"
// stands for no pending changes, and the last sync lies one hour before kNow.
CachedWorkspaceState document(CachedWorkspaceState::Prefs prefs, QList<TodoTask> tasks = {},
                              QList<TodoList> customLists = {}, const QByteArray &queueJson = "{}")
{
    CachedWorkspaceState::Fields f;
    f.user = kUser;
    f.folders = {TodoFolder(u"f1"_s, u"Home"_s)};
    f.customLists = std::move(customLists);
    f.tasks = std::move(tasks);
    f.prefs = std::move(prefs);
    f.pendingQueue = CachedWorkspaceState::shareJson([&](Json::Allocator &a) {
        Json::ParseResult parsed = Json::parse(queueJson);
        rapidjson::Value v;
        // The parsed document dies with this lambda, so the value has to be copied into the
        // allocator that outlives it.
        v.CopyFrom(parsed.document, a);
        return v;
    });
    f.lastSyncedAt = kNow.addSecs(-3600);
    return CachedWorkspaceState(std::move(f));
}

} // namespace

class TstTodoControllerCache : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManualClock> _clock;
    // Shared with the controller that init builds, so a test can count the saves. It stays the
    // recording store even after a test switches to a file store.
    std::shared_ptr<RecordingCacheStore> _store;
    // Declared after the clock so that it is destroyed first, because its services hold plain
    // pointers to that clock.
    std::unique_ptr<TodoController> _controller;

    TodoController &c() { return *_controller; }

    void makeController(std::shared_ptr<LocalCacheStore> store)
    {
        // The old controller must go before its clock is replaced, or it would be left with
        // dangling pointers.
        _controller.reset();
        _clock = std::make_unique<ManualClock>(kNow);
        ControllerServices services {_clock.get(), _clock.get()};
        services.cacheStore = std::move(store);
        _controller = std::make_unique<TodoController>(std::move(services));
    }

    // Fills the workspace first and signs in afterwards. Neither step may reach the store, since
    // the tests expect exactly one save after their first change.
    void signedIn()
    {
        setWorkspace();
        TodoControllerTestAccess::signInWithRepository(c(), kUser);
    }

    // The tasks are listed newest first: t2 is 60 seconds old and t1 600. Tests rely on this order
    // when they read t1 as tasks().at(1).
    void setWorkspace()
    {
        TodoControllerTestAccess::setWorkspace(c(), {TodoFolder(u"f1"_s, u"Home"_s)},
                                               {customList(u"l1"_s, u"Errands"_s, u"f1"_s)},
                                               {task(u"t2"_s, u"Newer"_s, u"l1"_s, kNow.addSecs(-60)),
                                                task(u"t1"_s, u"Older"_s, u"l1"_s, kNow.addSecs(-600))});
    }

private Q_SLOTS:
    void init()
    {
        _store = std::make_shared<RecordingCacheStore>();
        makeController(_store);
    }
    void cleanup()
    {
        _controller.reset();
        _store.reset();
    }

    void documentHoldsTheWorkspace()
    {
        signedIn();
        c().toggleDarkMode();
        // The theme change below applies to the active list, so the smart list has to be selected
        // first.
        c().selectList(u"smart_important"_s);
        c().updateActiveListThemeByName(u"auroraNight"_s);
        const auto state = TodoControllerTestAccess::buildCachedState(c());
        QVERIFY(state);
        QCOMPARE(state->schemaVersion(), 1);
        QCOMPARE(state->user().id(), u"u1"_s);
        QCOMPARE(state->folders().size(), 1);
        // Smart lists are never stored; their themes travel in the preference.
        QCOMPARE(state->customLists().size(), 1);
        QCOMPARE(state->customLists().first().id(), u"l1"_s);
        QCOMPARE(idsOf(state->tasks()), (QStringList {u"t2"_s, u"t1"_s}));
        QCOMPARE(prefText(*state, u"dark_mode"_s), u"true"_s);
        const QString themes = prefText(*state, u"smart_themes"_s);
        // Only the theme of smart_important was changed, yet the text opens with smart_my_day:
        // unchanged themes are written as well.
        QVERIFY2(themes.startsWith(u"{\"smart_my_day\":"_s), qPrintable(themes));
        QVERIFY2(themes.contains(u"\"smart_important\":\"auroraNight\""_s), qPrintable(themes));
        // The queue: dark mode and the smart themes are pending.
        const rapidjson::Value *keys = Json::member(state->pendingQueue(), "dirtyPrefKeys");
        QVERIFY(keys && keys->IsArray());
        QCOMPARE(keys->Size(), 2u);
    }

    void nothingIsCachedOutsideASignedInSession_data()
    {
        QTest::addColumn<QString>("session");
        QTest::newRow("signed out") << u"signed out"_s;
        QTest::newRow("demo mode") << u"demo"_s;
    }

    void nothingIsCachedOutsideASignedInSession()
    {
        QFETCH(QString, session);
        setWorkspace();
        if (session == u"demo")
            c().enterDemoMode();
        c().addTask(u"Buy milk"_s);
        c().toggleDarkMode();
        QVERIFY(!TodoControllerTestAccess::buildCachedState(c()));
        // With no document to write, both flushes still have to succeed. The one-second step then
        // outlasts the 150 ms debounce, so a timer armed by mistake would show up as a save.
        QVERIFY(awaitOk(c().flushLocalCache()));
        QVERIFY(c().flushLocalCacheBlocking(100ms));
        _clock->advance(1s);
        QCOMPARE(_store->saves.size(), 0);
    }

    void everyChangeWritesAtOnceButTypingIsDebounced()
    {
        signedIn();
        c().toggleTaskImportant(u"t1"_s);
        QCOMPARE(_store->saves.size(), 1);
        QVERIFY(_store->saves.last().tasks().at(1).isImportant());

        // Five key strokes 100 ms apart, then a pause: one write with the last text.
        for (const QString &title : {u"O"_s, u"Ol"_s, u"Old"_s, u"Olde"_s, u"Older!"_s}) {
            c().updateTaskTitle(u"t1"_s, title);
            // Each stroke restarts the 150 ms wait. The last one falls at 400 ms and the loop ends
            // at 500 ms, so 100 ms have passed. Another 49 ms make 149 and write nothing; one more
            // makes 150 and writes.
            _clock->advance(100ms);
        }
        QCOMPARE(_store->saves.size(), 1);
        _clock->advance(49ms);
        QCOMPARE(_store->saves.size(), 1);
        _clock->advance(1ms);
        QCOMPARE(_store->saves.size(), 2);
        QCOMPARE(_store->saves.last().tasks().at(1).title(), u"Older!"_s);
        _clock->advance(10s);
        QCOMPARE(_store->saves.size(), 2);

        // A note typed and then an immediate change: the pending debounce is replaced by the write.
        c().updateTaskNote(u"t2"_s, u"n"_s);
        c().toggleTaskCompleted(u"t2"_s);
        QCOMPARE(_store->saves.size(), 3);
        QVERIFY(!TodoControllerTestAccess::cacheTimerActive(c()));
        // The immediate write takes the whole workspace, so the note whose debounce was cancelled
        // is in it.
        QCOMPARE(_store->saves.last().tasks().first().note(), u"n"_s);
    }

    // Ten quick edits after an idle period produce one flush window, opened by the first edit.
    void queuedChangesArmOneBatchWindow()
    {
        signedIn();
        c().toggleTaskImportant(u"t1"_s);
        QVERIFY(TodoControllerTestAccess::batchTimerActive(c()));
        for (int i = 0; i < 9; ++i) {
            _clock->advance(2s);
            c().toggleTaskImportant(u"t1"_s);
        }
        // Nine steps of 2 s use up 18 s of a 60 s window, which leaves 42 s. A window restarted by
        // each edit would still show the full 60 s.
        QCOMPARE(TodoControllerTestAccess::batchRemaining(c()), 42s);
    }

    void hydrationRules_data()
    {
        QTest::addColumn<CachedWorkspaceState::Prefs>("prefs");
        QTest::addColumn<bool>("darkBefore");
        QTest::addColumn<bool>("darkAfter");
        QTest::addColumn<QString>("myDayTheme");
        QTest::addColumn<QString>("importantTheme");
        const CachedWorkspaceState::Prefs none;
        QTest::newRow("no prefs: dark mode left as it was")
            << none << true << true << u"savanna"_s << scenicThemeName(defaultSmartLists().at(1).themeId());
        QTest::newRow("dark_mode true")
            << CachedWorkspaceState::Prefs {{u"dark_mode"_s, u"true"_s}} << false << true << u"savanna"_s
            << scenicThemeName(defaultSmartLists().at(1).themeId());
        // Only the exact text "true" means dark. Starting from dark shows that other text switches
        // it off, unlike a missing preference, which changes nothing.
        QTest::newRow("dark_mode other text")
            << CachedWorkspaceState::Prefs {{u"dark_mode"_s, u"TRUE"_s}} << true << false << u"savanna"_s
            << scenicThemeName(defaultSmartLists().at(1).themeId());
        // An unknown name costs only its own list the stored theme: smart_my_day falls back to
        // savanna while smart_important still takes auroraNight.
        QTest::newRow("themes: known and unknown names")
            << CachedWorkspaceState::
                   Prefs {{u"smart_themes"_s,
                           uR"({"smart_my_day":"noSuchTheme","smart_important":"auroraNight"})"_s}}
            << false << false << u"savanna"_s << u"auroraNight"_s;
        QTest::newRow("themes: invalid JSON keeps defaults")
            << CachedWorkspaceState::Prefs {{u"smart_themes"_s, u"{\"smart_important\":"_s}} << false << false
            << u"savanna"_s << scenicThemeName(defaultSmartLists().at(1).themeId());
        // The number is skipped on its own, and the valid entry beside it is still applied.
        QTest::newRow("themes: non-text value skipped")
            << CachedWorkspaceState::Prefs {{u"smart_themes"_s,
                                             uR"({"smart_important":3,"smart_my_day":"auroraNight"})"_s}}
            << false << false << u"auroraNight"_s << scenicThemeName(defaultSmartLists().at(1).themeId());
    }

    void hydrationRules()
    {
        QFETCH(CachedWorkspaceState::Prefs, prefs);
        QFETCH(bool, darkBefore);
        QFETCH(bool, darkAfter);
        QFETCH(QString, myDayTheme);
        QFETCH(QString, importantTheme);
        if (darkBefore)
            c().toggleDarkMode();
        // Starting in demo mode lets the check below prove that hydration leaves it.
        c().enterDemoMode();
        // Created after the setup calls, so their signals are not counted.
        QSignalSpy spy(&c(), &TodoController::changed);

        TodoControllerTestAccess::hydrate(c(), document(prefs));

        QCOMPARE(spy.count(), 0); // the caller notifies
        QVERIFY(!c().isDemoMode());
        QCOMPARE(c().currentUser()->id(), u"u1"_s);
        QCOMPARE(c().isDarkMode(), darkAfter);
        QCOMPARE(scenicThemeName(c().listById(u"smart_my_day"_s)->themeId()), myDayTheme);
        QCOMPARE(scenicThemeName(c().listById(u"smart_important"_s)->themeId()), importantTheme);
        QCOMPARE(c().lastSyncedAt(), kNow.addSecs(-3600));
        QCOMPARE(c().folders().size(), 1);
    }

    void hydrationSortsTasksRestoresQueueAndFixesTheSelection()
    {
        c().selectList(u"l_gone"_s);
        // Given out of order on purpose: the ages are 300, 10 and 900 seconds, so sorting newest
        // first yields b, a, c.
        const QList<TodoTask> tasks {task(u"a"_s, u"A"_s, u"l1"_s, kNow.addSecs(-300)),
                                     task(u"b"_s, u"B"_s, u"l1"_s, kNow.addSecs(-10)),
                                     task(u"c"_s, u"C"_s, u"l1"_s, kNow.addSecs(-900))};
        TodoControllerTestAccess::hydrate(
            c(),
            document({}, tasks, {customList(u"l1"_s, u"Errands"_s)},
                     R"({"dirtyTaskIds":["a"],"deletedTaskIds":["x"],"dirtyPrefKeys":["dark_mode"]})"));
        QCOMPARE(idsOf(c().allTasks()), (QStringList {u"b"_s, u"a"_s, u"c"_s}));
        QCOMPARE(c().lists().size(), defaultSmartLists().size() + 1);
        // Neither the controller nor the document has l_gone, so the selection falls back to My
        // Day.
        QCOMPARE(c().selectedListId(), u"smart_my_day"_s);
        QCOMPARE(queueSummary(c().syncQueue()), u"dirtyTaskIds=a deletedTaskIds=x dirtyPrefKeys=dark_mode"_s);

        // A selected list the document has stays selected.
        c().selectList(u"l1"_s);
        // This document carries the empty queue, and hydration replaces the earlier queue instead
        // of merging into it, so nothing is pending afterwards.
        TodoControllerTestAccess::hydrate(c(), document({}, tasks, {customList(u"l1"_s, u"Errands"_s)}));
        QCOMPARE(c().selectedListId(), u"l1"_s);
        QVERIFY(!c().hasPendingChanges());
    }

    // What is written comes back as the same workspace in a fresh controller.
    void writtenDocumentHydratesToTheSameWorkspace()
    {
        QTemporaryDir dir;
        auto store = std::make_shared<IoLocalCacheStore>(dir.path());
        makeController(store);
        signedIn();
        c().toggleDarkMode();
        c().selectList(u"smart_planned"_s);
        c().updateActiveListThemeByName(u"auroraNight"_s);
        c().selectList(u"l1"_s);
        c().addTask(u"Third"_s);
        const QString before = snapshot(c());
        // The file store may still be writing, and the second store must not read before the last
        // save is on disk.
        QVERIFY(store->waitForPendingWrites(5s));

        makeController(std::make_shared<IoLocalCacheStore>(dir.path()));
        // Hydration keeps a selection that the document contains, so choosing l1 beforehand puts
        // both controllers on the same list for the snapshot comparison.
        c().selectList(u"l1"_s);
        auto loaded = velkin::test::awaitResult(std::make_shared<IoLocalCacheStore>(dir.path())->load());
        // Three separate conditions: the load did not fail, it gave a result, and that result
        // holds a document.
        QVERIFY(loaded.ok() && loaded.value && *loaded.value);
        TodoControllerTestAccess::hydrate(c(), **loaded.value);
        QCOMPARE(snapshot(c()), before);
    }

    // Quitting right after a change: the blocking flush leaves that change on disk.
    void blockingFlushOnQuitReachesTheDisk()
    {
        QTemporaryDir dir;
        auto store = std::make_shared<IoLocalCacheStore>(dir.path());
        makeController(store);
        signedIn();
        c().updateTaskTitle(u"t1"_s, u"Typed just before closing"_s); // debounced, not yet written
        QVERIFY(TodoControllerTestAccess::cacheTimerActive(c()));
        // The clock is not advanced, so the debounce cannot fire by itself and only this call can
        // write the title.
        QVERIFY(c().flushLocalCacheBlocking(5s));
        QVERIFY(!TodoControllerTestAccess::cacheTimerActive(c()));
        _controller.reset();

        // Reads the file directly, so the check rests on what is on disk and not on anything the
        // store keeps in memory.
        QFile file(store->filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto state = CachedWorkspaceState::fromEncodedJson(file.readAll());
        QVERIFY(state);
        // Retitling leaves the order alone, so t1 is still second.
        QCOMPARE(state->tasks().at(1).title(), u"Typed just before closing"_s);
    }

private:
    // Takes the task by value because it can only be moved, and reduces its outcome to a bool for
    // QVERIFY.
    static bool awaitOk(QCoro::Task<> task) { return velkin::test::awaitResult(std::move(task)).ok(); }
};

QTEST_GUILESS_MAIN(TstTodoControllerCache)
#include "tst_todo_controller_cache.moc"
