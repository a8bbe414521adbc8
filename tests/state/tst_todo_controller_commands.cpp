// Workspace commands: what each one changes, when it refuses, how often it notifies and what it
// records in the sync queue.
#include "controller_fixture.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace fixture;

using Command = std::function<void(TodoController &)>;
using TaskTweak = std::function<void(TodoTask::Fields &)>;
using IdCommand = std::function<void(TodoController &, const QString &taskId)>;
using Outcome = std::function<bool(const TodoController &)>;
// QtTest carries each table cell through the meta-type system, so a type used in addColumn() and
// QFETCH() must be declared to it. These four are std::function aliases, which lets a row hold
// behaviour instead of plain values. The declarations stand at global scope because the macro
// specialises a Qt template.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(TaskTweak)
Q_DECLARE_METATYPE(IdCommand)
Q_DECLARE_METATYPE(Outcome)

namespace {

// The tests start with a manual clock stopped at this moment, so "today" does not depend on the
// day of the run. The three dates below are local midnights, the form in which due dates and
// dismissals are compared, while kNow has a time of day.
const DateTime kNow = DateTime::fromLocal(2025, 6, 18, 10, 30);
const DateTime kToday = DateTime::fromLocal(2025, 6, 18);
const DateTime kTomorrow = DateTime::fromLocal(2025, 6, 19);
const DateTime kYesterday = DateTime::fromLocal(2025, 6, 17);

// Folder "Work" (expanded) holds Alpha and Beta; "Archive" is collapsed and empty; Gamma is at
// top level. Tasks are newest first.
void installWorkspace(TodoController &c)
{
    // Seven tasks created one minute apart, from 10:29 for t1 back to 10:23 for t7. Many
    // expectations rely on who owns what: l_a has t1 and t2, l_b has t4, t6 and t7, l_c has t5,
    // and t3 sits in the built-in Tasks list. Changing an owner here changes the expected results
    // of the delete tests.
    TodoControllerTestAccess::setWorkspace(
        c, {TodoFolder(u"f_work"_s, u"Work"_s, true), TodoFolder(u"f_old"_s, u"Archive"_s, false)},
        {customList(u"l_a"_s, u"Alpha"_s, u"f_work"_s), customList(u"l_b"_s, u"Beta"_s, u"f_work"_s),
         customList(u"l_c"_s, u"Gamma"_s)},
        {
            task(u"t1"_s, u"Draft plan"_s, u"l_a"_s, kNow.addSecs(-60),
                 [](auto &f) {
                     // Important and due today, so t1 already meets two smart lists by its
                     // attributes while its own list stays l_a.
                     f.isImportant = true;
                     f.dueDate = kToday;
                 }),
            task(u"t2"_s, u"Call Sam"_s, u"l_a"_s, kNow.addSecs(-120), [](auto &f) { f.isCompleted = true; }),
            task(u"t3"_s, u"Buy milk"_s, u"smart_tasks"_s, kNow.addSecs(-180),
                 [](auto &f) { f.inMyDay = true; }),
            task(u"t4"_s, u"Pay rent"_s, u"l_b"_s, kNow.addSecs(-240),
                 [](auto &f) {
                     // Due tomorrow keeps t4 out of My Day. One step is done and one is open, so a
                     // toggle of s_2 can be told apart from a change to both.
                     f.dueDate = kTomorrow;
                     f.steps = {TaskStep(u"s_1"_s, u"one"_s, true), TaskStep(u"s_2"_s, u"two"_s)};
                 }),
            task(u"t5"_s, u"Read book"_s, u"l_c"_s, kNow.addSecs(-300)),
            task(u"t6"_s, u"Old thing"_s, u"l_b"_s, kNow.addSecs(-360),
                 [](auto &f) { f.dueDate = kYesterday; }),
            task(u"t7"_s, u"File taxes"_s, u"l_b"_s, kNow.addSecs(-420)),
        });
}

// One row of the command table. Two tests read it: notifiesAndQueues() checks the fields exactly
// in a synced session, and queuesNothingOutsideASyncedSession() replays the same rows where the
// queue must stay empty.
struct CommandCase
{
    // Used as the data row's name and as the failure message in the replay loop, both of which
    // take a C string.
    const char *name;
    // May be an empty function, written {} in the table. Callers test it first, because calling an
    // empty std::function throws.
    Command setup; // runs before listening
    Command run;
    // An exact count when the listener starts after setup, but a lower bound in the replay test,
    // where setup is heard as well.
    int notifications;
    // True when the snapshot must be equal before and after. It is separate from the notification
    // count, since a command with an unknown id may notify and still change nothing.
    bool leavesWorkspaceAlone;
    // Expected queueSummary() text, empty when nothing is to be recorded. The word "new" stands
    // where a generated id would be, as that id ends in random characters and cannot be written
    // down beforehand.
    QString queue;
};

// Returns a reference to one table built on the first call and reused afterwards. Rows keep
// commands and ids but no controller, so the same row can run against different controllers.
const QList<CommandCase> &commandCases()
{
    // Rows assume the workspace from installWorkspace() with My Day active, unless their setup
    // selects another list. A QVERIFY inside a row's lambda records its failure but returns from
    // that lambda alone, so the calling test goes on to its own checks. To cover a new command,
    // add a row and both tests pick it up.
    static const QList<CommandCase> cases = {
        // Accepted: one notification and the matching queue marks.
        {"addTask",
         {},
         [](auto &c) { c.addTask(u"  New  "_s); },
         1,
         false,
         u"dirtyTaskIds=new createdTaskIds=new"_s},
        {"updateTaskTitle",
         {},
         [](auto &c) { c.updateTaskTitle(u"t1"_s, u" Plan v2 "_s); },
         1,
         false,
         u"dirtyTaskIds=t1"_s},
        {"updateTaskNote",
         {},
         [](auto &c) { c.updateTaskNote(u"t1"_s, u" as typed "_s); },
         1,
         false,
         u"dirtyTaskIds=t1"_s},
        {"updateTaskDueDate",
         {},
         [](auto &c) { c.updateTaskDueDate(u"t5"_s, kTomorrow); },
         1,
         false,
         u"dirtyTaskIds=t5"_s},
        {"updateTaskReminder",
         {},
         [](auto &c) { c.updateTaskReminder(u"t5"_s, kNow.addSecs(3600)); },
         1,
         false,
         u"dirtyTaskIds=t5"_s},
        {"toggleTaskCompleted",
         {},
         [](auto &c) { c.toggleTaskCompleted(u"t2"_s); },
         1,
         false,
         u"dirtyTaskIds=t2"_s},
        {"toggleTaskImportant",
         {},
         [](auto &c) { c.toggleTaskImportant(u"t3"_s); },
         1,
         false,
         u"dirtyTaskIds=t3"_s},
        {"toggleTaskMyDay", {}, [](auto &c) { c.toggleTaskMyDay(u"t5"_s); }, 1, false, u"dirtyTaskIds=t5"_s},
        {"addTaskStep",
         {},
         [](auto &c) { c.addTaskStep(u"t4"_s, u"three"_s); },
         1,
         false,
         u"dirtyTaskIds=t4"_s},
        {"toggleTaskStep",
         {},
         [](auto &c) { c.toggleTaskStep(u"t4"_s, u"s_2"_s); },
         1,
         false,
         u"dirtyTaskIds=t4"_s},
        {"deleteTaskStep",
         {},
         [](auto &c) { c.deleteTaskStep(u"t4"_s, u"s_1"_s); },
         1,
         false,
         u"dirtyTaskIds=t4"_s},
        {"moveTaskToList",
         {},
         [](auto &c) { QVERIFY(c.moveTaskToList(u"t5"_s, u"l_a"_s)); },
         1,
         false,
         u"dirtyTaskIds=t5"_s},
        {"deleteTask", {}, [](auto &c) { c.deleteTask(u"t5"_s); }, 1, false, u"deletedTaskIds=t5"_s},
        {"createList",
         {},
         [](auto &c) { c.createList(u"  Delta "_s, u"f_work"_s); },
         1,
         false,
         u"dirtyListIds=new createdListIds=new"_s},
        {"renameList",
         {},
         [](auto &c) { c.renameList(u"l_a"_s, u"Alpha 2"_s); },
         1,
         false,
         u"dirtyListIds=l_a"_s},
        {"deleteList",
         {},
         [](auto &c) { c.deleteList(u"l_c"_s); },
         1,
         false,
         u"deletedListIds=l_c deletedTaskIds=t5"_s},
        {"moveListToFolder, to top level",
         {},
         [](auto &c) { c.moveListToFolder(u"l_a"_s, std::nullopt); },
         1,
         false,
         u"dirtyListIds=l_a"_s},
        {"moveListToFolder, into collapsed folder",
         {},
         [](auto &c) { c.moveListToFolder(u"l_c"_s, u"f_old"_s); },
         1,
         false,
         u"dirtyFolderIds=f_old dirtyListIds=l_c"_s},
        {"createFolder",
         {},
         [](auto &c) { c.createFolder(u" Home "_s); },
         1,
         false,
         u"dirtyFolderIds=new createdFolderIds=new"_s},
        {"renameFolder",
         {},
         [](auto &c) { c.renameFolder(u"f_work"_s, u"Job"_s); },
         1,
         false,
         u"dirtyFolderIds=f_work"_s},
        {"toggleFolderExpanded",
         {},
         [](auto &c) { c.toggleFolderExpanded(u"f_work"_s); },
         1,
         false,
         u"dirtyFolderIds=f_work"_s},
        {"deleteFolder",
         {},
         [](auto &c) { c.deleteFolder(u"f_work"_s); },
         1,
         false,
         u"deletedFolderIds=f_work deletedListIds=l_a,l_b deletedTaskIds=t1,t2,t4,t6,t7"_s},
        {"toggleDarkMode", {}, [](auto &c) { c.toggleDarkMode(); }, 1, false, u"dirtyPrefKeys=dark_mode"_s},
        {"updateActiveListTheme, smart list",
         {},
         [](auto &c) { c.updateActiveListTheme(ScenicThemeId::oceanDusk); },
         1,
         false,
         u"dirtyPrefKeys=smart_themes"_s},
        {"updateActiveListTheme, custom list", [](auto &c) { c.selectList(u"l_a"_s); },
         [](auto &c) { c.updateActiveListThemeByName(u"warmSand"_s); }, 1, false, u"dirtyListIds=l_a"_s},
        {"selectList", {}, [](auto &c) { c.selectList(u"l_b"_s); }, 1, false, QString()},
        {"selectTask", {}, [](auto &c) { c.selectTask(u"t4"_s); }, 1, false, QString()},
        {"setSearchQuery", {}, [](auto &c) { c.setSearchQuery(u" milk"_s); }, 1, false, QString()},

        // An id that names no task: nothing changes, yet listeners hear of it.
        {"updateTaskNote, unknown task",
         {},
         [](auto &c) { c.updateTaskNote(u"nope"_s, u"x"_s); },
         1,
         true,
         QString()},
        {"toggleTaskImportant, unknown task",
         {},
         [](auto &c) { c.toggleTaskImportant(u"nope"_s); },
         1,
         true,
         QString()},
        {"toggleFolderExpanded, unknown folder",
         {},
         [](auto &c) { c.toggleFolderExpanded(u"nope"_s); },
         1,
         true,
         QString()},
        {"updateActiveListTheme, selection names no list", [](auto &c) { c.selectList(u"gone"_s); },
         [](auto &c) { c.updateActiveListTheme(ScenicThemeId::warmSand); }, 1, true, QString()},

        // Refused: no notification, nothing changes, nothing queued.
        {"addTask, blank title", {}, [](auto &c) { c.addTask(u"  \t "_s); }, 0, true, QString()},
        {"updateTaskTitle, blank title",
         {},
         [](auto &c) { c.updateTaskTitle(u"t1"_s, u"  "_s); },
         0,
         true,
         QString()},
        {"addTaskStep, blank title", {}, [](auto &c) { c.addTaskStep(u"t4"_s, u" "_s); }, 0, true, QString()},
        {"moveTaskToList, same list",
         {},
         [](auto &c) { QVERIFY(!c.moveTaskToList(u"t1"_s, u"l_a"_s)); },
         0,
         true,
         QString()},
        {"moveTaskToList, unknown task",
         {},
         [](auto &c) { QVERIFY(!c.moveTaskToList(u"nope"_s, u"l_a"_s)); },
         0,
         true,
         QString()},
        {"moveTaskToList, unknown list",
         {},
         [](auto &c) { QVERIFY(!c.moveTaskToList(u"t1"_s, u"nope"_s)); },
         0,
         true,
         QString()},
        {"deleteTask, unknown task", {}, [](auto &c) { c.deleteTask(u"nope"_s); }, 0, true, QString()},
        {"createList, blank title", {}, [](auto &c) { c.createList(u" "_s); }, 0, true, QString()},
        {"renameList, smart list",
         {},
         [](auto &c) { c.renameList(u"smart_tasks"_s, u"Chores"_s); },
         0,
         true,
         QString()},
        {"renameList, same title",
         {},
         [](auto &c) { c.renameList(u"l_a"_s, u" Alpha "_s); },
         0,
         true,
         QString()},
        {"renameList, blank title", {}, [](auto &c) { c.renameList(u"l_a"_s, u" "_s); }, 0, true, QString()},
        {"renameList, unknown list",
         {},
         [](auto &c) { c.renameList(u"nope"_s, u"X"_s); },
         0,
         true,
         QString()},
        {"deleteList, smart list", {}, [](auto &c) { c.deleteList(u"smart_my_day"_s); }, 0, true, QString()},
        {"deleteList, unknown list", {}, [](auto &c) { c.deleteList(u"nope"_s); }, 0, true, QString()},
        {"moveListToFolder, smart list",
         {},
         [](auto &c) { c.moveListToFolder(u"smart_tasks"_s, u"f_work"_s); },
         0,
         true,
         QString()},
        {"moveListToFolder, same folder",
         {},
         [](auto &c) { c.moveListToFolder(u"l_a"_s, u"f_work"_s); },
         0,
         true,
         QString()},
        {"moveListToFolder, already top level",
         {},
         [](auto &c) { c.moveListToFolder(u"l_c"_s, QString()); },
         0,
         true,
         QString()},
        {"createFolder, blank title", {}, [](auto &c) { c.createFolder(u"  "_s); }, 0, true, QString()},
        {"renameFolder, same title",
         {},
         [](auto &c) { c.renameFolder(u"f_work"_s, u"Work "_s); },
         0,
         true,
         QString()},
        {"renameFolder, unknown folder",
         {},
         [](auto &c) { c.renameFolder(u"nope"_s, u"X"_s); },
         0,
         true,
         QString()},
        {"renameFolder, blank title",
         {},
         [](auto &c) { c.renameFolder(u"f_work"_s, u""_s); },
         0,
         true,
         QString()},
        {"deleteFolder, unknown folder", {}, [](auto &c) { c.deleteFolder(u"nope"_s); }, 0, true, QString()},
        {"setSortOptionByName, unknown name",
         {},
         [](auto &c) { c.setSortOptionByName(u"random"_s); },
         0,
         true,
         QString()},
        {"updateActiveListThemeByName, wrong case",
         {},
         [](auto &c) { c.updateActiveListThemeByName(u"WarmSand"_s); },
         0,
         true,
         QString()},
    };
    return cases;
}

} // namespace

// QtTest runs init() and cleanup() around each test function, and around each data row of a
// data-driven one, so a test may change the workspace freely. The _data() functions run before
// init() and therefore must not call c() or clock().
class TstTodoControllerCommands : public QObject
{
    Q_OBJECT

private:
    // Owns the controller and its clock together. A test that needs another kind of session
    // replaces the whole object instead of signing out.
    std::unique_ptr<ControllerOnClock> _env;
    // Dereferences without a check, so it is valid only between init() and cleanup(). After _env
    // is replaced, it gives the new controller, and references taken earlier are dead.
    TodoController &c() { return *_env->controller; }
    ManualClock &clock() { return *_env->clock; }

    // Fetches the record afresh on each call. Commands replace task records, so a copy taken
    // before a command still shows the old values, and tests call this again after each change.
    TodoTask taskNamed(const QString &id)
    {
        const auto t = c().taskById(id);
        // QVERIFY cannot be used here because it expands to a return without a value. qFatal()
        // ends the whole run, which is acceptable as a missing task means that the test's own
        // setup is wrong.
        if (!t)
            qFatal("no task %s", qPrintable(id));
        return *t;
    }

private Q_SLOTS:
    void init()
    {
        // The clock is set through the constructor, so the controller has kNow as its time before
        // the workspace and the session are installed.
        _env = std::make_unique<ControllerOnClock>(kNow);
        installWorkspace(c());
        // Commands record changes when a user is signed in and a repository exists. Tests that
        // read syncQueue() depend on this call; without it their expected queue text would be
        // missing.
        TodoControllerTestAccess::signInWithRepository(c(), AppUser(u"u1"_s, u"Ada"_s, u"ada@example.org"_s));
    }
    // Runs after a failed test too, so no controller state reaches the next test.
    void cleanup() { _env.reset(); }

    void notifiesAndQueues_data()
    {
        // The order and types of the columns must match the << chain below, as QtTest checks each
        // value against the declared type of its column. The second column is called "command"
        // although it comes from the field run.
        QTest::addColumn<Command>("setup");
        QTest::addColumn<Command>("command");
        QTest::addColumn<int>("notifications");
        QTest::addColumn<bool>("leavesWorkspaceAlone");
        QTest::addColumn<QString>("queue");
        for (const CommandCase &row : commandCases())
            QTest::addRow("%s", row.name)
                << row.setup << row.run << row.notifications << row.leavesWorkspaceAlone << row.queue;
    }

    void notifiesAndQueues()
    {
        QFETCH(Command, setup);
        QFETCH(Command, command);
        QFETCH(int, notifications);
        QFETCH(bool, leavesWorkspaceAlone);
        QFETCH(QString, queue);
        if (setup)
            setup(c());
        // Taken after setup, so that what setup changed is not credited to the command. The
        // snapshot has to cover selection and search text as well as tasks, since the rows for
        // selectList, selectTask and setSearchQuery expect it to differ.
        const QString before = snapshot(c());
        // Listening also starts after setup. For the custom list theme row, setup selects l_a and
        // notifies once by itself; heard here, it would make the count 2 instead of the expected
        // 1.
        QSignalSpy spy(&c(), &TodoController::changed);

        command(c());

        // Read right after the call with no event loop in between, so the command must notify
        // before it returns. A notification posted for later would be counted as 0.
        QCOMPARE(spy.count(), notifications);
        if (leavesWorkspaceAlone)
            QCOMPARE(snapshot(c()), before);
        else
            QVERIFY(snapshot(c()) != before);
        // The queue is not cleared after setup, so a setup step must be one that records nothing,
        // as selectList() does.
        QCOMPARE(queueSummary(c().syncQueue()), queue);
    }

    // Nothing is recorded unless a user is signed in and a repository exists.
    void queuesNothingOutsideASyncedSession_data()
    {
        // One plain string per session kind. The text is matched again in the test body, so a
        // renamed value must be changed in both places.
        QTest::addColumn<QString>("session");
        QTest::newRow("demo mode") << u"demo"_s;
        QTest::newRow("signed out") << u"signed out"_s;
        QTest::newRow("signed in, no repository") << u"no repository"_s;
    }

    void queuesNothingOutsideASyncedSession()
    {
        QFETCH(QString, session);
        // Discards the environment from init(), which is already signed in with a repository.
        // "signed out" matches neither branch below and simply keeps this new controller as it is.
        _env = std::make_unique<ControllerOnClock>(kNow);
        if (session == u"demo")
            c().enterDemoMode();
        if (session == u"no repository")
            TodoControllerTestAccess::signInWithoutRepository(c(), AppUser(u"u1"_s, u""_s, u""_s));
        // One controller serves the whole table in this test, unlike notifiesAndQueues(), where
        // init() runs for each row. Any change recorded by one row would therefore still be
        // pending in later ones.
        for (const CommandCase &row : commandCases()) {
            // Puts back the folders, lists and tasks that the previous row changed. Without this,
            // the deleteFolder row would leave later rows without l_a, and commands meant to
            // succeed would find nothing.
            installWorkspace(c());
            c().selectList(u"smart_my_day"_s);
            // Snapshot and listener come before setup here, so both also see what setup does. That
            // is why the checks below are looser than in notifiesAndQueues(): rows with a setup
            // skip the snapshot comparison, and the count is "at least". The custom list theme
            // row, for example, gives 2 notifications against an expected 1.
            const QString before = snapshot(c());
            QSignalSpy spy(&c(), &TodoController::changed);
            if (row.setup)
                row.setup(c());
            row.run(c());
            // The commands still work on the screen ...
            QVERIFY2(row.leavesWorkspaceAlone == (snapshot(c()) == before) || row.setup, row.name);
            QVERIFY2(spy.count() >= row.notifications, row.name);
            // ... but nothing is recorded for syncing.
            QVERIFY2(!c().hasPendingChanges(), row.name);
            // Checked beside hasPendingChanges(), so the yes-or-no answer and the count must
            // agree.
            QCOMPARE(c().pendingChangesCount(), 0);
        }
    }

    // The first three columns are the input: active list, given date and important flag. The last
    // four are the expected task. "important" and "isImportant" differ on purpose, because the
    // Important list sets the flag even when the caller passes false.
    void addTaskFollowsTheActiveList_data()
    {
        QTest::addColumn<QString>("activeList");
        QTest::addColumn<std::optional<DateTime>>("dueDate");
        QTest::addColumn<bool>("important");
        QTest::addColumn<QString>("listId");
        QTest::addColumn<bool>("inMyDay");
        QTest::addColumn<bool>("isImportant");
        QTest::addColumn<std::optional<DateTime>>("expectedDue");

        // The time of 15:45:12 must not survive in the due date: both rows that pass this value
        // expect midnight of 20 June.
        const DateTime laterDay = DateTime::fromLocal(2025, 6, 20, 15, 45, 12);
        const DateTime laterMidnight = DateTime::fromLocal(2025, 6, 20);
        const std::optional<DateTime> none;
        // Smart lists do not own the new task here. It is stored in smart_tasks and receives the
        // attribute that makes it appear in the active list, which for Planned is a due date of
        // today.
        QTest::newRow("Planned") << u"smart_planned"_s << none << false << u"smart_tasks"_s << false << false
                                 << std::optional(kToday);
        QTest::newRow("custom list, important flag")
            << u"l_a"_s << none << true << u"l_a"_s << false << true << none;
        // My Day sets its flag and also fills in today's date. The next row shows that a given
        // date wins over that default while the flag is still set.
        QTest::newRow("My Day") << u"smart_my_day"_s << none << false << u"smart_tasks"_s << true << false
                                << std::optional(kToday);
        QTest::newRow("My Day, given date")
            << u"smart_my_day"_s << std::optional(laterDay) << false << u"smart_tasks"_s << true << false
            << std::optional(laterMidnight);
        QTest::newRow("Important") << u"smart_important"_s << none << false << u"smart_tasks"_s << false
                                   << true << none;
        QTest::newRow("Tasks, given date")
            << u"smart_tasks"_s << std::optional(laterDay) << false << u"smart_tasks"_s << false << false
            << std::optional(laterMidnight);
        // A selected id that matches no list gives the same result as My Day: stored in
        // smart_tasks, flagged, and due today.
        QTest::newRow("selection names no list")
            << u"gone"_s << none << false << u"smart_tasks"_s << true << false << std::optional(kToday);
    }

    void addTaskFollowsTheActiveList()
    {
        QFETCH(QString, activeList);
        QFETCH(std::optional<DateTime>, dueDate);
        QFETCH(bool, important);
        c().selectList(activeList);
        // Moves the clock by 1.234567 s to 10:30:01.234567. This separates the creation time from
        // kNow and shows that createdAt keeps its microseconds, unlike due dates and reminders,
        // which are cut.
        clock().advance(std::chrono::microseconds(1234567));
        const DateTime created = clock().now();

        c().addTask(u"  Pay bills \n"_s, dueDate, important);

        // New tasks go to the front, so first() is the one just added. The size of 8 is the seven
        // installed tasks plus this one.
        const TodoTask t = c().allTasks().first();
        QCOMPARE(c().allTasks().size(), 8);
        QCOMPARE(t.title(), u"Pay bills"_s);
        // QTEST compares the value with the named column of the current row, so the expected
        // values need no QFETCH.
        QTEST(t.listId(), "listId");
        QTEST(t.inMyDay(), "inMyDay");
        QTEST(t.isImportant(), "isImportant");
        QTEST(t.dueDate(), "expectedDue");
        QCOMPARE(t.createdAt(), created);
        QVERIFY(!t.isCompleted() && !t.completedAt() && !t.reminderAt() && !t.myDayDismissedOn());
        QCOMPARE(t.repeatRule(), RepeatRule::none);
        QVERIFY(t.note().isEmpty() && t.steps().isEmpty());
    }

    void generatedIdsCarryTimeAndRandomPart()
    {
        clock().setNow(DateTime::fromMicrosSinceEpoch(1750257000123456));
        const QString time = QString::number(1750257000123456LL, 36);
        // A base 36 number has ten digits from 36^9, about 1.02e14, up to just below 36^10, about
        // 3.66e15. The microsecond count of about 1.75e15 lies between them.
        QCOMPARE(time.size(), 10);
        QSet<QString> seen;
        // Four prefixes with 500 ids each make 2000. Ids with different prefixes cannot be equal,
        // so repeats can arise only within one group of 500.
        for (const QString &prefix : {u"t"_s, u"l"_s, u"f"_s, u"s"_s}) {
            for (int i = 0; i < 500; ++i) {
                const QString id = TodoControllerTestAccess::generateId(c(), prefix);
                // The whole id is matched, anchored at both ends: prefix, time in base 36, then
                // five lower-case letters or digits. Prefix and time hold no special characters,
                // so they can go into the pattern unescaped.
                QVERIFY2(QRegularExpression(u"^%1_%2_[0-9a-z]{5}$"_s.arg(prefix, time)).match(id).hasMatch(),
                         qPrintable(id));
                seen.insert(id);
            }
        }
        // The clock stood still, so only the five random characters keep these apart: 36^5 values
        // make a few collisions among 500 possible (about one run in a hundred has one), never dozens.
        QVERIFY2(seen.size() >= 1990, qPrintable(QString::number(seen.size())));
    }

    void toggleTaskMyDay_data()
    {
        // The shape is the task before the toggle. "inMyDay" is the stored flag and "inMyDayView"
        // is whether the list shows the task; they can differ because a due date can bring a task
        // in without the flag.
        QTest::addColumn<TaskTweak>("shape");
        QTest::addColumn<bool>("inMyDay");
        QTest::addColumn<bool>("dismissedToday");
        QTest::addColumn<bool>("inMyDayView");

        // The due date alone puts this task in My Day, so there is no flag to clear. Taking it out
        // needs a dismissal dated today. The lambda is wrapped in TaskTweak because a bare lambda
        // has its own type and would not match the column.
        QTest::newRow("due today: dismissed for today")
            << TaskTweak([](auto &f) { f.dueDate = kToday; }) << false << true << false;
        QTest::newRow("overdue: dismissed for today")
            << TaskTweak([](auto &f) { f.dueDate = kYesterday; }) << false << true << false;
        // Without a due date, clearing the flag is enough to take the task out, so no dismissal is
        // stored.
        QTest::newRow("explicit only: flag cleared, no dismissal")
            << TaskTweak([](auto &f) { f.inMyDay = true; }) << false << false << false;
        // Both causes apply, so both must be undone: with the flag cleared but no dismissal, the
        // due date would still keep the task in the list.
        QTest::newRow("explicit and due today") << TaskTweak([](auto &f) {
            f.inMyDay = true;
            f.dueDate = kToday;
        }) << false << true << false;
        QTest::newRow("not in My Day: added")
            << TaskTweak([](auto &f) { f.dueDate = kTomorrow; }) << true << false << true;
        // The task is out of My Day because of the dismissal, so the toggle adds it: the dismissal
        // is removed and the flag is set.
        QTest::newRow("dismissed today: added back, dismissal cleared") << TaskTweak([](auto &f) {
            f.dueDate = kToday;
            f.myDayDismissedOn = kToday;
        }) << true << false << true;
    }

    void toggleTaskMyDay()
    {
        QFETCH(TaskTweak, shape);
        TodoControllerTestAccess::setWorkspace(c(), {}, {},
                                               {task(u"x"_s, u"X"_s, u"smart_tasks"_s, kNow, shape)});

        c().toggleTaskMyDay(u"x"_s);

        const TodoTask t = taskNamed(u"x"_s);
        QTEST(t.inMyDay(), "inMyDay");
        QFETCH(bool, dismissedToday);
        // Compares the stored date and not just its presence, so a dismissal dated with any day
        // other than today fails.
        QCOMPARE(t.myDayDismissedOn(), dismissedToday ? std::optional(kToday) : std::nullopt);
        // visibleTasks() depends on the active list, so My Day is selected before the result is
        // read.
        c().selectList(u"smart_my_day"_s);
        QTEST(idsOf(c().visibleTasks()).contains(u"x"_s), "inMyDayView");
    }

    // The round trip restores membership, not the whole record. The first toggle stores a
    // dismissal; the second removes it and also sets the flag, which was not set at the start.
    void toggleTwiceRestoresMyDay()
    {
        TodoControllerTestAccess::setWorkspace(
            c(), {}, {}, {task(u"x"_s, u"X"_s, u"smart_tasks"_s, kNow, [](auto &f) { f.dueDate = kToday; })});
        c().toggleTaskMyDay(u"x"_s);
        QVERIFY(!c().isTaskInMyDay(taskNamed(u"x"_s)));
        c().toggleTaskMyDay(u"x"_s);
        QVERIFY(c().isTaskInMyDay(taskNamed(u"x"_s)));
        QVERIFY(!taskNamed(u"x"_s).myDayDismissedOn());
    }

    void dropRules_data()
    {
        // "target" is the list under the pointer, and "listId" is the owner expected afterwards.
        // They differ for Important, My Day and Planned, where a drop changes an attribute and
        // leaves the task in its list.
        QTest::addColumn<TaskTweak>("shape"); // on a task of list l_a
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("listId");
        QTest::addColumn<bool>("important");
        QTest::addColumn<bool>("inMyDayView");
        QTest::addColumn<std::optional<DateTime>>("due");

        // A named empty tweak with the column's type, for rows that need an ordinary task without
        // date or flags.
        const TaskTweak plain = [](auto &) {};
        const std::optional<DateTime> none;
        QTest::newRow("custom to another custom list")
            << plain << u"l_b"_s << true << u"l_b"_s << false << false << none;
        QTest::newRow("custom to its own list")
            << plain << u"l_a"_s << false << u"l_a"_s << false << false << none;
        QTest::newRow("custom to Tasks")
            << plain << u"smart_tasks"_s << true << u"smart_tasks"_s << false << false << none;
        // The tweak overrides the list id l_a passed to task(), so this task starts in smart_tasks
        // and the drop is refused as a move to the same list.
        QTest::newRow("Tasks to Tasks")
            << TaskTweak([](auto &f) { f.listId = u"smart_tasks"_s; }) << u"smart_tasks"_s << false
            << u"smart_tasks"_s << false << false << none;
        QTest::newRow("plain to Important, list kept")
            << plain << u"smart_important"_s << true << u"l_a"_s << true << false << none;
        QTest::newRow("important to Important")
            << TaskTweak([](auto &f) { f.isImportant = true; }) << u"smart_important"_s << false << u"l_a"_s
            << true << false << none;
        QTest::newRow("plain to My Day")
            << plain << u"smart_my_day"_s << true << u"l_a"_s << false << true << none;
        QTest::newRow("in My Day to My Day")
            << TaskTweak([](auto &f) { f.inMyDay = true; }) << u"smart_my_day"_s << false << u"l_a"_s << false
            << true << none;
        // The task is due today but hidden by the dismissal, so the drop is accepted. It returns
        // to the view and its date is unchanged.
        QTest::newRow("dismissed today to My Day") << TaskTweak([](auto &f) {
            f.dueDate = kToday;
            f.myDayDismissedOn = kToday;
        }) << u"smart_my_day"_s << true << u"l_a"_s << false
                                                   << true << std::optional(kToday);
        // Planned needs a date, so the drop gives today. That date also brings the task into My
        // Day, which is why the view column is true although My Day was not the target.
        QTest::newRow("undated to Planned: due today")
            << plain << u"smart_planned"_s << true << u"l_a"_s << false << true << std::optional(kToday);
        // A task with a date is already in Planned. The drop is refused and tomorrow's date stays,
        // instead of being replaced with today.
        QTest::newRow("dated to Planned")
            << TaskTweak([](auto &f) { f.dueDate = kTomorrow; }) << u"smart_planned"_s << false << u"l_a"_s
            << false << false << std::optional(kTomorrow);
        QTest::newRow("unknown list") << plain << u"nope"_s << false << u"l_a"_s << false << false << none;
    }

    void dropRules()
    {
        QFETCH(TaskTweak, shape);
        QFETCH(QString, target);
        QFETCH(bool, allowed);
        TodoControllerTestAccess::setWorkspace(
            c(), {}, {customList(u"l_a"_s, u"Alpha"_s), customList(u"l_b"_s, u"Beta"_s)},
            {task(u"x"_s, u"X"_s, u"l_a"_s, kNow, shape)});
        const QString before = snapshot(c());
        QSignalSpy spy(&c(), &TodoController::changed);

        // The question must come before the move, because the move changes the answer: once x is
        // in l_b, dropping it on l_b is refused. The listener is already active, so the count
        // below also proves that asking does not notify.
        QCOMPARE(c().canDropTaskOnList(u"x"_s, target), allowed);
        QCOMPARE(c().moveTaskToList(u"x"_s, target), allowed);

        QCOMPARE(spy.count(), allowed ? 1 : 0);
        if (!allowed)
            QCOMPARE(snapshot(c()), before);
        const TodoTask t = taskNamed(u"x"_s);
        QTEST(t.listId(), "listId");
        QTEST(t.isImportant(), "important");
        QTEST(c().isTaskInMyDay(t), "inMyDayView");
        QTEST(t.dueDate(), "due");
        // Attribute drops are recorded just like list moves: the task is marked dirty and no list
        // is.
        if (allowed)
            QCOMPARE(queueSummary(c().syncQueue()), u"dirtyTaskIds=x"_s);
    }

    void movingTheSelectedTaskOutOfViewClearsTheSelection()
    {
        c().selectList(u"l_a"_s);
        c().selectTask(u"t1"_s);
        QSignalSpy spy(&c(), &TodoController::changed);
        QVERIFY(c().moveTaskToList(u"t1"_s, u"l_b"_s));
        // The same command notifies once in the command table, where no task is selected. Here the
        // moved task is selected and no longer belongs to the active list l_a, and clearing that
        // selection brings a second notification.
        QCOMPARE(spy.count(), 2);
        QVERIFY(!c().selectedTaskId());

        // Still shown after the drop (an attribute added in a smart list): selection kept.
        c().selectList(u"smart_tasks"_s);
        c().selectTask(u"t3"_s);
        QVERIFY(c().moveTaskToList(u"t3"_s, u"smart_important"_s));
        QCOMPARE(c().selectedTaskId(), u"t3"_s);
    }

    void deleteFolderTakesItsListsAndTasks()
    {
        // Both the active list and the selected task lie inside the folder about to go, so the
        // test also covers what happens to a selection whose target disappears.
        c().selectList(u"l_b"_s);
        c().selectTask(u"t4"_s);
        QSignalSpy spy(&c(), &TodoController::changed);

        c().deleteFolder(u"f_work"_s);

        // One notification for the whole cascade, including the reset of list and task selection,
        // so listeners do not hear of the steps in between.
        QCOMPARE(spy.count(), 1);
        // t3 belongs to smart_tasks and t5 to l_c, which is outside the folder. Their order is
        // kept.
        QCOMPARE(idsOf(c().allTasks()), (QStringList {u"t3"_s, u"t5"_s}));
        QStringList listIds;
        for (const TodoList &l : c().lists())
            listIds << l.id();
        // The four smart lists come first in a fixed order, followed by the custom lists that
        // remain.
        QCOMPARE(listIds,
                 (QStringList {u"smart_my_day"_s, u"smart_important"_s, u"smart_planned"_s, u"smart_tasks"_s,
                               u"l_c"_s}));
        QCOMPARE(c().folders().size(), 1);
        QCOMPARE(c().folders().first().id(), u"f_old"_s);
        QCOMPARE(c().selectedListId(), u"smart_my_day"_s);
        QVERIFY(!c().selectedTaskId());
        const PendingSyncQueue &q = c().syncQueue();
        QCOMPARE(q.deletedTaskIds().values(), (QStringList {u"t1"_s, u"t2"_s, u"t4"_s, u"t6"_s, u"t7"_s}));
        QCOMPARE(q.deletedListIds().values(), (QStringList {u"l_a"_s, u"l_b"_s}));
        QCOMPARE(q.deletedFolderIds().values(), QStringList {u"f_work"_s});
        // Five tasks, two lists and one folder make 8: deleted children are counted one by one,
        // not folded into the folder's entry.
        QCOMPARE(c().pendingChangesCount(), 8);
    }

    void deleteListTakesItsTasksAndResetsSelection()
    {
        c().selectList(u"l_b"_s);
        c().selectTask(u"t6"_s);
        c().deleteList(u"l_b"_s);
        QCOMPARE(idsOf(c().allTasks()), (QStringList {u"t1"_s, u"t2"_s, u"t3"_s, u"t5"_s}));
        QVERIFY(!c().listById(u"l_b"_s));
        // The active list falls back to My Day, so the selection does not keep the id of a deleted
        // list.
        QCOMPARE(c().selectedListId(), u"smart_my_day"_s);
        QVERIFY(!c().selectedTaskId());
        QCOMPARE(queueSummary(c().syncQueue()), u"deletedListIds=l_b deletedTaskIds=t4,t6,t7"_s);
    }

    void deletingASelectedTaskClearsTheSelection()
    {
        c().selectTask(u"t5"_s);
        c().deleteTask(u"t5"_s);
        QVERIFY(!c().selectedTaskId());
        QVERIFY(!c().taskById(u"t5"_s));
    }

    void createdThenDeletedLeavesNoTrace()
    {
        c().selectList(u"l_a"_s);
        c().addTask(u"Temp"_s);
        // The id has a random part, so it is read back from the new task at the front.
        const QString id = c().allTasks().first().id();
        c().deleteTask(id);
        // addTask() alone marks the id as dirty and created. Deleting it before a sync must remove
        // both marks and add no deletion, because the id has not yet been sent anywhere.
        QCOMPARE(queueSummary(c().syncQueue()), QString());
    }

    void completionSetsAndClearsCompletedAt()
    {
        TodoControllerTestAccess::setWorkspace(c(), {}, {},
                                               {task(u"r"_s, u"Water plants"_s, u"smart_tasks"_s, kNow,
                                                     [](auto &f) { f.repeatRule = RepeatRule::monthly; })});
        // Moves the time to 10:35, so completedAt cannot match by being copied from the creation
        // time of 10:30. The clock then stands still, which lets the test compare with now() after
        // the command.
        clock().advance(std::chrono::minutes(5));
        c().toggleTaskCompleted(u"r"_s);
        QVERIFY(taskNamed(u"r"_s).isCompleted());
        QCOMPARE(taskNamed(u"r"_s).completedAt(), clock().now());
        QCOMPARE(c().allTasks().size(), 1); // a repeat rule creates no next occurrence

        c().toggleTaskCompleted(u"r"_s);
        QVERIFY(!taskNamed(u"r"_s).isCompleted());
        QVERIFY(!taskNamed(u"r"_s).completedAt());
        QCOMPARE(taskNamed(u"r"_s).repeatRule(), RepeatRule::monthly);
    }

    void reminderIsCutToTheMinute()
    {
        TodoControllerTestAccess::setWorkspace(
            c(), {}, {}, {task(u"r"_s, u"Call"_s, u"smart_tasks"_s, kNow, [](auto &f) {
                // The old reminder was due at 9:00 and is marked as already notified. The new one
                // must not inherit that mark, or it would count as delivered before its time.
                f.reminderAt = DateTime::fromLocal(2025, 6, 18, 9, 0);
                f.reminderNotifiedAt = DateTime::fromLocal(2025, 6, 18, 9, 0);
            })});
        c().updateTaskReminder(u"r"_s, DateTime::fromLocal(2025, 6, 18, 17, 47, 35, 123456));
        // 17:47:35.123456 becomes 17:47:00: seconds and microseconds are dropped, not rounded up.
        QCOMPARE(taskNamed(u"r"_s).reminderAt(), DateTime::fromLocal(2025, 6, 18, 17, 47));
        QVERIFY(!taskNamed(u"r"_s).reminderNotifiedAt());

        c().updateTaskReminder(u"r"_s, std::nullopt);
        QVERIFY(!taskNamed(u"r"_s).reminderAt());
        QVERIFY(!taskNamed(u"r"_s).reminderNotifiedAt());
    }

    // A view holds the open task's record and takes the new one at each change, as the detail
    // pane does, and passes the id inside its record. The command replaces that record, so the
    // last copy of the old one goes while the command still runs: a command that read its id
    // after the change read freed memory (the sanitized run fails on it).
    void commandsOutliveTheRecordTheirIdCameFrom_data()
    {
        QTest::addColumn<IdCommand>("command");
        QTest::addColumn<Outcome>("done");
        // Already a full minute, so the cut applied to reminders leaves it equal to the value
        // compared later. The lambdas capture it by value because they run after this function has
        // returned.
        const DateTime evening = DateTime::fromLocal(2025, 6, 18, 18, 0);
        QTest::addRow("reminder") << IdCommand([=](auto &c, const QString &id) {
            c.updateTaskReminder(id, evening);
        }) << Outcome([=](const auto &c) { return c.taskById(u"t4"_s)->reminderAt() == evening; });
        QTest::addRow("completed") << IdCommand([](auto &c, const QString &id) {
            c.toggleTaskCompleted(id);
        }) << Outcome([](const auto &c) { return c.taskById(u"t4"_s)->isCompleted(); });
    }

    void commandsOutliveTheRecordTheirIdCameFrom()
    {
        QFETCH(IdCommand, command);
        QFETCH(Outcome, done);
        c().selectList(u"l_b"_s);
        c().selectTask(u"t4"_s);
        // The view's copy of the record. The slot below overwrites it during the command, which
        // releases the old record at the moment that matters.
        std::optional<TodoTask> held = c().taskById(u"t4"_s);
        // Context object for the connection. It is declared after held and so destroyed first,
        // which ends the connection before the variable that the lambda writes to is gone.
        QObject view;
        QObject::connect(&c(), &TodoController::changed, &view, [&] { held = c().taskById(u"t4"_s); });
        // The id must be passed straight from the held record. Copying it into a local QString
        // first would keep the text alive, and the test would pass whatever the command did.
        command(c(), held->id());
        QVERIFY(done(c()));
    }

    void dueDateKeepsOnlyTheDayAndEndsADismissal()
    {
        TodoControllerTestAccess::setWorkspace(c(), {}, {},
                                               {task(u"d"_s, u"Due"_s, u"smart_tasks"_s, kNow, [](auto &f) {
                                                   // Starts as a task due today but dismissed for
                                                   // today. Setting a new due date must remove the
                                                   // dismissal, since it was made against the old date.
                                                   f.dueDate = kToday;
                                                   f.myDayDismissedOn = kToday;
                                               })});
        // The day has to be cut by calendar and not by elapsed time. On this day 23:10 is 24 h 10
        // min after midnight, so subtracting 23 h 10 min would give 01:00 instead of 00:00.
        c().updateTaskDueDate(u"d"_s, DateTime::fromLocal(2025, 11, 2, 23, 10)); // a 25-hour day here
        QCOMPARE(taskNamed(u"d"_s).dueDate(), DateTime::fromLocal(2025, 11, 2));
        QVERIFY(!taskNamed(u"d"_s).myDayDismissedOn());
        c().updateTaskDueDate(u"d"_s, std::nullopt);
        QVERIFY(!taskNamed(u"d"_s).dueDate());
    }

    void titleIsTrimmedNoteIsKept()
    {
        c().updateTaskTitle(u"t1"_s, u"  Plan v2\t"_s);
        c().updateTaskNote(u"t1"_s, u"  spaced \n"_s);
        QCOMPARE(taskNamed(u"t1"_s).title(), u"Plan v2"_s);
        QCOMPARE(taskNamed(u"t1"_s).note(), u"  spaced \n"_s);
        // The lower-case title is kept in step with the trimmed title, so it must change whenever
        // the title does.
        QVERIFY(taskNamed(u"t1"_s).titleLower() == u"plan v2"_s);
        c().updateTaskNote(u"t1"_s, QString());
        QCOMPARE(taskNamed(u"t1"_s).note(), QString());
    }

    void stepsAreAddedToggledAndDeleted()
    {
        c().addTaskStep(u"t4"_s, u"  three "_s);
        // A copy of the list, so it is read again after each command below.
        QList<TaskStep> steps = taskNamed(u"t4"_s).steps();
        QCOMPARE(steps.size(), 3);
        QCOMPARE(steps[2].title(), u"three"_s);
        QVERIFY(!steps[2].isCompleted());
        QVERIFY(QRegularExpression(u"^s_[0-9a-z]+_[0-9a-z]{5}$"_s).match(steps[2].id()).hasMatch());

        c().toggleTaskStep(u"t4"_s, u"s_2"_s);
        steps = taskNamed(u"t4"_s).steps();
        // s_1 was done from the start and stays so. Only s_2 flips, and the new third step remains
        // open.
        QCOMPARE(steps[0].isCompleted(), true);
        QCOMPARE(steps[1].isCompleted(), true);
        QCOMPARE(steps[2].isCompleted(), false);

        c().deleteTaskStep(u"t4"_s, u"s_1"_s);
        steps = taskNamed(u"t4"_s).steps();
        QCOMPARE(steps.size(), 2);
        // Later steps move up when one is deleted, so an index is not a lasting name for a step;
        // commands take the step id.
        QCOMPARE(steps[0].id(), u"s_2"_s);
    }

    void createListSelectsIt()
    {
        // Selects a task first, so that the check for an empty selection below shows the effect of
        // createList() and not just the starting state.
        c().selectTask(u"t1"_s);
        c().createList(u" Delta "_s, u"f_old"_s);
        // New lists are added at the end, unlike new tasks, which go to the front.
        const TodoList list = c().lists().last();
        QCOMPARE(list.title(), u"Delta"_s);
        QCOMPARE(list.folderId(), u"f_old"_s);
        QCOMPARE(list.themeId(), ScenicThemeId::alpineDawn);
        QCOMPARE(list.accentColor(), quint32(0xFF4B63B8));
        QCOMPARE(list.icon(), ListIcon::bulletedList);
        QVERIFY(!list.isSmart());
        QCOMPARE(c().selectedListId(), list.id());
        QVERIFY(!c().selectedTaskId());
        QVERIFY(QRegularExpression(u"^l_[0-9a-z]+_[0-9a-z]{5}$"_s).match(list.id()).hasMatch());
    }

    void createFolderAppendsExpanded()
    {
        c().createFolder(u" Home "_s);
        // New folders are also added at the end: two installed folders plus this one make 3.
        const TodoFolder folder = c().folders().last();
        QCOMPARE(c().folders().size(), 3);
        QCOMPARE(folder.title(), u"Home"_s);
        QVERIFY(folder.isExpanded());
        QVERIFY(QRegularExpression(u"^f_[0-9a-z]+_[0-9a-z]{5}$"_s).match(folder.id()).hasMatch());
    }

    void movingIntoACollapsedFolderExpandsIt()
    {
        // Opening the folder is a change to the folder too, which is why the matching table row
        // queues f_old as well as l_c.
        c().moveListToFolder(u"l_c"_s, u"f_old"_s);
        QCOMPARE(c().listById(u"l_c"_s)->folderId(), u"f_old"_s);
        QVERIFY(c().folderById(u"f_old"_s)->isExpanded());
        // An empty folder id means top level, the same as std::nullopt, and is stored as no folder
        // at all.
        c().moveListToFolder(u"l_c"_s, QString());
        QVERIFY(!c().listById(u"l_c"_s)->folderId());
    }

    void themeChangesTheActiveList()
    {
        // No list is selected first, because My Day is the active list after init(). Its theme is
        // queued as a preference, while a custom list's theme marks that list dirty.
        c().updateActiveListTheme(ScenicThemeId::minimalSlate);
        QCOMPARE(c().listById(u"smart_my_day"_s)->themeId(), ScenicThemeId::minimalSlate);
        c().selectList(u"l_b"_s);
        c().updateActiveListTheme(ScenicThemeId::oceanDusk);
        QCOMPARE(c().listById(u"l_b"_s)->themeId(), ScenicThemeId::oceanDusk);
        // l_a still has the theme it was installed with, so the change reached the active list and
        // not its neighbour in the same folder.
        QCOMPARE(c().listById(u"l_a"_s)->themeId(), ScenicThemeId::alpineDawn);
    }

    void selectListClearsSearchAndSelection()
    {
        // Search text and task selection are both set before the list changes, so each later check
        // can fail on its own.
        c().setSearchQuery(u"milk"_s);
        c().selectTask(u"t3"_s);
        c().selectList(u"l_a"_s);
        QCOMPARE(c().searchQuery(), QString());
        QVERIFY(!c().selectedTaskId());
        c().selectTask(u"t1"_s);
        // std::nullopt is the way to deselect without leaving the list.
        c().selectTask(std::nullopt);
        QVERIFY(!c().selectedTaskId());
    }
};

// Starts the tests with QCoreApplication, so no display is needed. The .moc file is included below
// because this Q_OBJECT class is defined in a .cpp file, and its generated code needs to see the
// class.
QTEST_GUILESS_MAIN(TstTodoControllerCommands)
#include "tst_todo_controller_commands.moc"
