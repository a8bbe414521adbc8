// Views derived from the workspace: the list rules (My Day above all), search, sort, counts,
// profile texts and the one-shot consumers.
#include "controller_fixture.h"
#include "data/mock_data.h"
#include "state/workspace_views.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace fixture;

using TaskTweak = std::function<void(TodoTask::Fields &)>;
using Groups = QList<QStringList>;
Q_DECLARE_METATYPE(TaskTweak)

namespace {

// Task shapes relative to the local calendar day D of the reference instant.
struct Shape
{
    // Doubles as the task's id and title in myDayAgreesWithTheTaskRule(), so a failed comparison
    // prints readable case names. Names must stay unique, and the checks at the end of that test
    // look some of them up by exact text.
    const char *name;
    // The caller passes three local midnights: the start of D, of the day before and of the day
    // after. A shape derives its dates from these alone, so the same table serves days of 23, 24
    // and 25 hours.
    std::function<void(TodoTask::Fields &, const DateTime &dayStart, const DateTime &prevDay,
                       const DateTime &nextDay)>
        make;
};

// The order of the entries matters: tasks are loaded in this order, and the expected ids are
// gathered and compared in it.
const QList<Shape> &shapes()
{
    static const QList<Shape> all = {
        {"no due date", [](auto &, auto, auto, auto) {}},
        {"due today", [](auto &f, auto d, auto, auto) { f.dueDate = d; }},
        {"due today, late evening (foreign payload)",
         [](auto &f, auto, auto, auto n) { f.dueDate = n.addMicros(-1); }},
        {"due yesterday, open", [](auto &f, auto, auto p, auto) { f.dueDate = p; }},
        {"due yesterday, completed yesterday",
         [](auto &f, auto d, auto p, auto) {
             // This shape and the next straddle the day boundary. Here completedAt is one
             // microsecond before D starts, the last instant of yesterday; the next one uses the
             // first instant of D. An off-by-one comparison in the rule would treat both alike.
             f.dueDate = p;
             f.isCompleted = true;
             f.completedAt = d.addMicros(-1);
         }},
        {"due yesterday, completed today",
         [](auto &f, auto d, auto p, auto) {
             f.dueDate = p;
             f.isCompleted = true;
             f.completedAt = d;
         }},
        {"due yesterday, completed, no completedAt",
         [](auto &f, auto, auto p, auto) {
             // No outcome is spelled out for this shape; the test only requires the controller and
             // the task's own rule to treat the missing completion time the same way.
             f.dueDate = p;
             f.isCompleted = true;
         }},
        {"due tomorrow", [](auto &f, auto, auto, auto n) { f.dueDate = n; }},
        {"due tomorrow, explicitly added",
         [](auto &f, auto, auto, auto n) {
             f.dueDate = n;
             f.inMyDay = true;
         }},
        {"added, dismissed today",
         [](auto &f, auto d, auto, auto) {
             // The flag and the dismissal contradict each other on purpose. The dismissal of the
             // same day wins, so the task leaves My Day and, being open, turns up among the
             // suggestions.
             f.inMyDay = true;
             f.myDayDismissedOn = d;
         }},
        {"added, dismissed yesterday",
         [](auto &f, auto, auto p, auto) {
             // A dismissal holds only for the day it names, so yesterday's no longer hides the
             // task and the flag counts again.
             f.inMyDay = true;
             f.myDayDismissedOn = p;
         }},
        {"due today, dismissed today",
         [](auto &f, auto d, auto, auto) {
             f.dueDate = d;
             f.myDayDismissedOn = d;
         }},
        {"due today, completed today",
         [](auto &f, auto d, auto, auto) {
             f.dueDate = d;
             f.isCompleted = true;
             f.completedAt = d;
         }},
    };
    return all;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row. The table is filled before init() runs, so
// a _data slot must not use c() or clock(); rows that need a controller store a function that
// receives it.
class TstTodoControllerViews : public QObject
{
    Q_OBJECT

private:
    // Exists only between init() and cleanup(). The two accessors below dereference it unchecked,
    // and a reference taken from them must not outlive the test row.
    std::unique_ptr<ControllerOnClock> _env;
    TodoController &c() { return *_env->controller; }
    ManualClock &clock() { return *_env->clock; }

    // Compares an order that is only partly fixed: the groups must follow each other as listed,
    // while ids inside one group may come in any order. For the due date row the groups take
    // positions 0, 1, 2 and 3 to 5, and b, d and f may fill the last three freely. A failing
    // QCOMPARE returns from this helper only, not from the calling test, so call it last.
    static void compareGroups(const QStringList &actual, const Groups &expected)
    {
        qsizetype at = 0;
        for (const QStringList &group : expected) {
            // mid() returns fewer elements when the list runs out, so a result that is too short
            // fails the comparison below instead of reading past the end.
            QStringList slice = actual.mid(at, group.size());
            QStringList sortedGroup = group;
            slice.sort();
            sortedGroup.sort();
            QCOMPARE(slice, sortedGroup);
            at += group.size();
        }
        // Catches surplus ids after the last group, which the loop never looks at.
        QCOMPARE(at, actual.size());
    }

private Q_SLOTS:
    // Runs before every test and every data row, so no selection, search or sort setting carries
    // over. The clock starts at 10:30 local time on 18 June 2025; dates written out in the tests,
    // such as the due dates in sort(), count on that day.
    void init() { _env = std::make_unique<ControllerOnClock>(DateTime::fromLocal(2025, 6, 18, 10, 30)); }
    void cleanup() { _env.reset(); }

    void freshControllerShowsAnEmptyWorkspace()
    {
        // My Day is selected from the start, which lets later tests read visibleTasks() as My Day
        // without selecting a list first.
        QCOMPARE(c().selectedListId(), u"smart_my_day"_s);
        QCOMPARE(c().activeList().id(), u"smart_my_day"_s);
        QStringList smart;
        for (const TodoList &l : c().smartLists())
            smart << l.id();
        QCOMPARE(
            smart,
            (QStringList {u"smart_my_day"_s, u"smart_important"_s, u"smart_planned"_s, u"smart_tasks"_s}));
        // lists() counts the four smart lists too, not just custom ones. counts() relies on their
        // coming first when it skips four entries.
        QCOMPARE(c().lists().size(), 4);
        QVERIFY(c().folders().isEmpty() && c().allTasks().isEmpty() && c().topLevelCustomLists().isEmpty());
        QVERIFY(c().visibleTasks().isEmpty());
        QCOMPARE(c().profileName(), u"Guest"_s);
        QCOMPARE(c().profileEmail(), QString());
        QVERIFY(!c().isDemoMode() && !c().hasCurrentUser() && !c().hasPendingChanges());
        QVERIFY(c().showCompleted());
        QCOMPARE(c().sortOption(), TaskSortOption::manual);
        // The expected value is local midnight of the clock's day, not the 10:30 instant itself.
        QCOMPARE(c().lastKnownDay(), DateTime::fromLocal(2025, 6, 18));
        QCOMPARE(clock().activeTimerCount(), 0); // construction arms nothing
    }

    // The controller's My Day and suggestions (today taken once for all tasks) must agree with
    // the records' rule asked task by task, on ordinary days, at the day's edges and on the
    // daylight-saving days of this zone.
    void myDayAgreesWithTheTaskRule_data()
    {
        QTest::addColumn<DateTime>("now");
        QTest::newRow("ordinary noon") << DateTime::fromLocal(2025, 6, 18, 12, 0);
        QTest::newRow("exactly midnight") << DateTime::fromLocal(2025, 6, 18, 0, 0);
        // Midnight of the 19th less one microsecond still belongs to the 18th, so "today" must not
        // have moved on yet.
        QTest::newRow("last microsecond of the day") << DateTime::fromLocal(2025, 6, 19).addMicros(-1);
        // On this day local midnight plus 24 hours is already 01:00 on the 10th, so a rule that
        // adds fixed hours would place the end of the day wrongly.
        QTest::newRow("23-hour day, late") << DateTime::fromLocal(2025, 3, 9, 23, 30);
        QTest::newRow("day after the 23-hour day, midnight") << DateTime::fromLocal(2025, 3, 10, 0, 0);
        QTest::newRow("25-hour day, repeated hour") << DateTime::fromLocal(2025, 11, 2, 1, 30);
        QTest::newRow("25-hour day, late") << DateTime::fromLocal(2025, 11, 2, 23, 59, 59);
        QTest::newRow("new year's eve") << DateTime::fromLocal(2025, 12, 31, 23, 0);
    }

    void myDayAgreesWithTheTaskRule()
    {
        QFETCH(DateTime, now);
        // The clock moves before any task is built, so the controller and the shapes agree on
        // which day is today.
        clock().setNow(now);
        // The neighbouring midnights come from calendar dates and are then converted to instants.
        // Adding or subtracting 24 hours would miss midnight by an hour around a daylight-saving
        // change.
        const QDate day = now.localDate();
        const DateTime dayStart = DateTime::fromLocal(day);
        const DateTime prevDay = DateTime::fromLocal(day.addDays(-1));
        const DateTime nextDay = DateTime::fromLocal(day.addDays(1));

        QList<TodoTask> tasks;
        QStringList expectedMyDay;
        QStringList expectedSuggestions;
        for (const Shape &shape : shapes()) {
            // The shape's name becomes the id, so the id lists compared below read as lists of
            // cases.
            const TodoTask t = task(QString::fromLatin1(shape.name), u"x"_s, u"smart_tasks"_s, now,
                                    [&](auto &f) { shape.make(f, dayStart, prevDay, nextDay); });
            tasks << t;
            // Each task lands in one of three places: My Day, the suggestions, or neither.
            // Completed tasks outside My Day are in neither, as with "due yesterday, completed
            // yesterday".
            if (t.isEffectiveInMyDay(now))
                expectedMyDay << t.id();
            else if (!t.isCompleted())
                expectedSuggestions << t.id();
        }
        // A fresh controller shows My Day in manual order, so visibleTasks() must return the ids
        // in exactly the order of the shapes.
        TodoControllerTestAccess::setWorkspace(c(), {}, {}, tasks);
        QCOMPARE(idsOf(c().visibleTasks()), expectedMyDay);
        QCOMPARE(idsOf(c().myDaySuggestions()), expectedSuggestions);
        // The cases the rule is known for.
        QVERIFY(expectedMyDay.contains(u"due yesterday, open"_s));
        // These checks pin the outcome itself. The comparisons above only show that two
        // computations agree, and would still pass if both changed in the same wrong way. An
        // overdue task finished today stays in My Day until the day ends.
        QVERIFY(expectedMyDay.contains(u"due yesterday, completed today"_s));
        QVERIFY(!expectedMyDay.contains(u"due yesterday, completed yesterday"_s));
        QVERIFY(!expectedSuggestions.contains(u"due yesterday, completed yesterday"_s));
        QVERIFY(expectedMyDay.contains(u"due tomorrow, explicitly added"_s));
        QVERIFY(expectedSuggestions.contains(u"added, dismissed today"_s));
        QVERIFY(expectedMyDay.contains(u"added, dismissed yesterday"_s));
    }

    void smartAndCustomListRules()
    {
        c().enterDemoMode();
        // Selects the list and leaves it selected, so every call changes what later lines see. The
        // ids are sorted as text, which puts "task_12" before "task_2" and makes these checks
        // independent of display order.
        const auto shown = [&](const QString &listId) {
            c().selectList(listId);
            QStringList ids = idsOf(c().visibleTasks());
            ids.sort();
            return ids;
        };
        QCOMPARE(shown(u"smart_my_day"_s),
                 (QStringList {u"task_1"_s, u"task_12"_s, u"task_2"_s, u"task_3"_s, u"task_4"_s}));
        QCOMPARE(shown(u"smart_important"_s), (QStringList {u"task_1"_s, u"task_5"_s, u"task_8"_s}));
        // The expected content is worked out from the tasks rather than listed: any due date
        // qualifies, completed tasks included.
        QStringList dated;
        for (const TodoTask &t : c().allTasks()) {
            if (t.dueDate())
                dated << t.id();
        }
        dated.sort();
        QCOMPARE(shown(u"smart_planned"_s), dated);
        // Holds only tasks filed directly under smart_tasks. task_1 is missing because it belongs
        // to list_podcast.
        QCOMPARE(shown(u"smart_tasks"_s),
                 (QStringList {u"task_19"_s, u"task_2"_s, u"task_3"_s, u"task_4"_s}));
        QCOMPARE(shown(u"list_podcast"_s),
                 (QStringList {u"task_1"_s, u"task_5"_s, u"task_6"_s, u"task_7"_s}));

        // The completed section splits off, order kept.
        c().selectList(u"smart_my_day"_s);
        // The ids are left unsorted here, so removing the one completed task from the visible list
        // must give the open section in the same order.
        QStringList open = idsOf(c().activeIncompleteTasks());
        QCOMPARE(idsOf(c().activeCompletedTasks()), QStringList {u"task_4"_s});
        QStringList all = idsOf(c().visibleTasks());
        all.removeAll(u"task_4"_s);
        QCOMPARE(open, all);

        // A selection that names no list shows My Day.
        c().selectList(u"list_deleted_elsewhere"_s);
        QCOMPARE(c().activeList().id(), u"smart_my_day"_s);
        QCOMPARE(shown(u"list_deleted_elsewhere"_s), shown(u"smart_my_day"_s));
    }

    void collectionViews()
    {
        c().enterDemoMode();
        QStringList top;
        for (const TodoList &l : c().topLevelCustomLists())
            top << l.id();
        // Only lists outside any folder belong here, and the comparison fixes their order as well.
        QCOMPARE(top, (QStringList {u"list_groceries"_s, u"list_travel"_s}));
        QStringList projects;
        for (const TodoList &l : c().listsInFolder(u"fld_projects"_s))
            projects << l.id();
        QCOMPARE(projects, (QStringList {u"list_garden"_s, u"list_home_refresh"_s, u"list_podcast"_s}));
        QVERIFY(c().listsInFolder(u"nope"_s).isEmpty());
        QCOMPARE(c().listNameForTask(*c().taskById(u"task_1"_s)), u"Podcast Launch"_s);
        QCOMPARE(c().listNameForTask(*c().taskById(u"task_2"_s)), u"Tasks"_s);
        // This task is never loaded into the workspace; its list id alone decides the name. The
        // fallback to "Tasks" is also why a search for "task" finds the orphan in search().
        QCOMPARE(c().listNameForTask(task(u"o"_s, u"o"_s, u"list_gone"_s, clock().now())), u"Tasks"_s);

        c().selectTask(u"task_7"_s);
        QCOMPARE(c().selectedTask()->id(), u"task_7"_s);
        // Deletion may affect the selection by itself, so the id is selected again afterwards.
        // That way the last check covers the lookup of an unknown id and not just the deletion.
        c().deleteTask(u"task_7"_s);
        c().selectTask(u"task_7"_s); // names a task that no longer exists
        QVERIFY(!c().selectedTask());
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        // g1 and g2 match through their list's name, "Weekly Groceries", while w2 matches through
        // its note about the groceries budget.
        QTest::newRow("list name, completed included")
            << u"groc"_s << QStringList {u"g1"_s, u"g2"_s, u"w2"_s};
        QTest::newRow("trimmed and case-insensitive") << u"  MILK \t"_s << QStringList {u"g1"_s};
        QTest::newRow("title") << u"slides"_s << QStringList {u"w1"_s};
        QTest::newRow("note") << u"QUARTERLY"_s << QStringList {u"w1"_s};
        // Neither task has the word in its title or note. s1 matches through the name of its own
        // list, and o1 through the fallback name given to a task whose list does not exist.
        QTest::newRow("list name of the Tasks list and of a missing list")
            << u"task"_s << QStringList {u"s1"_s, u"o1"_s};
        QTest::newRow("list name only") << u"stuff"_s << QStringList {u"w1"_s, u"w2"_s};
        // Folding only the ASCII letters would leave É and é different and find nothing.
        QTest::newRow("non-ASCII, case-folded") << u"ÉCOLE"_s << QStringList {u"s1"_s};
        QTest::newRow("no match") << u"zzz"_s << QStringList {};
    }

    void search()
    {
        QFETCH(QString, query);
        const DateTime now = clock().now();
        // Search, sort and counts pass folders, custom lists and tasks in that order. l_gone is
        // deliberately absent from the lists, which makes o1 an orphan.
        TodoControllerTestAccess::setWorkspace(
            c(), {},
            {customList(u"l_groc"_s, u"Weekly Groceries"_s), customList(u"l_work"_s, u"Work Stuff"_s)},
            {
                task(u"g1"_s, u"Milk and eggs"_s, u"l_groc"_s, now, [](auto &f) { f.isCompleted = true; }),
                task(u"g2"_s, u"Bread"_s, u"l_groc"_s, now),
                task(u"w1"_s, u"Prepare SLIDES"_s, u"l_work"_s, now,
                     [](auto &f) { f.note = u"Quarterly review"_s; }),
                task(u"w2"_s, u"Email Ana"_s, u"l_work"_s, now,
                     [](auto &f) { f.note = u"about the groceries budget"_s; }),
                task(u"s1"_s, u"Pick up from école"_s, u"smart_tasks"_s, now),
                task(u"o1"_s, u"Orphan"_s, u"l_gone"_s, now),
            });
        c().selectList(u"l_work"_s); // the active list plays no part while searching
        c().setSearchQuery(query);
        QVERIFY(c().isSearching());
        // QTEST compares with the named column of the current row. Order counts: results keep
        // workspace order under the default manual sort.
        QTEST(idsOf(c().visibleTasks()), "found");

        // A query of blanks trims to nothing and ends the search, so the list selected earlier
        // shows again.
        c().setSearchQuery(u"   "_s);
        QVERIFY(!c().isSearching());
        QCOMPARE(idsOf(c().visibleTasks()), (QStringList {u"w1"_s, u"w2"_s}));
    }

    void sort_data()
    {
        QTest::addColumn<TaskSortOption>("option");
        QTest::addColumn<Groups>("order");
        // Each inner list is a group of ids whose mutual order is left open; see compareGroups().
        // Single-id groups fix the order completely.
        QTest::newRow("manual keeps workspace order")
            << TaskSortOption::manual << Groups {{u"c"_s}, {u"a"_s}, {u"e"_s}, {u"b"_s}, {u"d"_s}, {u"f"_s}};
        QTest::newRow("creation date, newest first")
            << TaskSortOption::creationDate
            << Groups {{u"a"_s}, {u"b"_s}, {u"c"_s}, {u"d"_s}, {u"e"_s}, {u"f"_s}};
        // b and c are the important ones, created at minutes 4 and 3, so b leads. The others
        // follow by minutes 5, 2, 1 and 0: a, d, e, f.
        QTest::newRow("importance, then newest")
            << TaskSortOption::importance
            << Groups {{u"b"_s}, {u"c"_s}, {u"a"_s}, {u"d"_s}, {u"e"_s}, {u"f"_s}};
        // c is due on the 18th, e on the 19th and a on the 20th. The three undated tasks tie, and
        // their mutual order is not fixed by the test.
        QTest::newRow("due date, undated last")
            << TaskSortOption::dueDate << Groups {{u"c"_s}, {u"e"_s}, {u"a"_s}, {u"b"_s, u"d"_s, u"f"_s}};
        // "APPLE" and "Apple" compare equal; "Zebra" sorts after every lower-case "a".
        QTest::newRow("alphabetical, by lower-cased code units")
            << TaskSortOption::alphabetical
            << Groups {{u"b"_s, u"f"_s}, {u"e"_s}, {u"a"_s}, {u"c"_s}, {u"d"_s}};
    }

    void sort()
    {
        QFETCH(TaskSortOption, option);
        QFETCH(Groups, order);
        const DateTime base = clock().now();
        const DateTime day = DateTime::fromLocal(2025, 6, 18);
        // Offsets in minutes from the clock's time. Each task below gets a different one, from 0
        // to 5, so sorting by creation date never meets a tie.
        const auto created = [&](int minutes) { return base.addSecs(minutes * 60); };
        // Workspace order deliberately differs from creation order.
        TodoControllerTestAccess::setWorkspace(
            c(), {}, {},
            {
                task(u"c"_s, u"cherry"_s, u"smart_tasks"_s, created(3),
                     [&](auto &f) {
                         f.isImportant = true;
                         f.dueDate = day;
                     }),
                task(u"a"_s, u"banana"_s, u"smart_tasks"_s, created(5),
                     [&](auto &f) { f.dueDate = day.addFixedDays(2); }),
                task(u"e"_s, u"apple pie"_s, u"smart_tasks"_s, created(1),
                     [&](auto &f) { f.dueDate = day.addFixedDays(1); }),
                task(u"b"_s, u"Apple"_s, u"smart_tasks"_s, created(4), [](auto &f) { f.isImportant = true; }),
                task(u"d"_s, u"Zebra"_s, u"smart_tasks"_s, created(2)),
                task(u"f"_s, u"APPLE"_s, u"smart_tasks"_s, created(0)),
            });
        // Needed because the default My Day would show only c, the one task due today; all six are
        // filed under this list.
        c().selectList(u"smart_tasks"_s);
        c().setSortOption(option);
        compareGroups(idsOf(c().visibleTasks()), order);
    }

    void searchResultsAreSortedToo()
    {
        const DateTime now = clock().now();
        // The two titles are loaded in reverse alphabetical order, so an unsorted search result
        // would fail.
        TodoControllerTestAccess::setWorkspace(c(), {}, {},
                                               {task(u"x"_s, u"b report"_s, u"smart_tasks"_s, now),
                                                task(u"y"_s, u"a report"_s, u"smart_tasks"_s, now)});
        c().setSortOption(TaskSortOption::alphabetical);
        c().setSearchQuery(u"report"_s);
        QCOMPARE(idsOf(c().visibleTasks()), (QStringList {u"y"_s, u"x"_s}));
    }

    void counts()
    {
        c().enterDemoMode();
        // An extra folder without lists and a task whose list is gone.
        TodoControllerTestAccess::setWorkspace(
            c(), c().folders() << TodoFolder(u"f_empty"_s, u"Empty"_s), c().lists().mid(4),
            c().allTasks() << task(u"orphan"_s, u"o"_s, u"list_gone"_s, clock().now()));

        const QHash<QString, int> all = c().incompleteCountsForAllLists();
        // Equal sizes show that the orphan's missing list gets no entry of its own. In the loop
        // the default of -1 makes an absent list fail, where 0 could pass for a real count.
        QCOMPARE(all.size(), c().lists().size());
        for (const TodoList &list : c().lists())
            QCOMPARE(all.value(list.id(), -1), c().incompleteCountForList(list));
        QCOMPARE(all.value(u"smart_my_day"_s), 4); // task_1, 2, 3, 12 (task_4 is done)
        QCOMPARE(all.value(u"smart_important"_s), 3); // task_1, 5, 8
        QCOMPARE(all.value(u"smart_planned"_s), 11); // 12 dated, task_4 done
        // The orphan is displayed under the name "Tasks" but is not counted here, since its list
        // id is not smart_tasks.
        QCOMPARE(all.value(u"smart_tasks"_s), 3); // task_2, 3, 19
        QCOMPARE(all.value(u"list_podcast"_s), 4);
        QCOMPARE(c().incompleteCountForList(u"smart_important"_s), 3);

        QCOMPARE(c().taskCountInList(u"smart_tasks"_s), 4); // completed ones included
        QCOMPARE(c().listCountInFolder(u"fld_projects"_s), 3);
        QCOMPARE(c().listCountInFolder(u"f_empty"_s), 0);
        // The total over the folder's three lists, of which list_podcast contributes 4.
        QCOMPARE(c().taskCountInFolder(u"fld_projects"_s), 8);
        QCOMPARE(c().taskCountInFolder(u"f_empty"_s), 0);
    }

    // The sidebar keeps its counts through a tick, an add or a delete by applying the few tasks
    // that changed; they must come out as a full recount does.
    void countsFollowAFewEdits_data()
    {
        using Edit = std::function<void(TodoController &)>;
        // QFETCH in the test spells out the same std::function type, because the alias is local to
        // this function and the fetched type must match the column's.
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("few");
        QTest::newRow("tick") << Edit([](TodoController &c) { c.toggleTaskCompleted(u"task_1"_s); }) << true;
        // task_4 is already completed in the demo data, so the same toggle reopens it and the
        // counts go up.
        QTest::newRow("untick") << Edit([](TodoController &c) { c.toggleTaskCompleted(u"task_4"_s); })
                                << true;
        QTest::newRow("importance") << Edit([](TodoController &c) { c.toggleTaskImportant(u"task_2"_s); })
                                    << true;
        QTest::newRow("My Day") << Edit([](TodoController &c) { c.toggleTaskMyDay(u"task_5"_s); }) << true;
        QTest::newRow("due date cleared")
            << Edit([](TodoController &c) { c.updateTaskDueDate(u"task_1"_s, QDateTime()); }) << true;
        // One task affects two lists at once: smart_tasks drops from 3 open tasks to 2, and
        // list_podcast rises from 4 to 5.
        QTest::newRow("moved to another list")
            << Edit([](TodoController &c) { c.moveTaskToList(u"task_2"_s, u"list_podcast"_s); }) << true;
        QTest::newRow("added") << Edit([](TodoController &c) { c.addTask(u"New"_s, QDateTime(), true); })
                               << true;
        QTest::newRow("deleted") << Edit([](TodoController &c) { c.deleteTask(u"task_12"_s); }) << true;
        // No task changes, only a position. The move must still be reported as an edit, yet
        // applying it has to leave every count as it was.
        QTest::newRow("first moved to the end") << Edit([](TodoController &c) {
            TodoControllerTestAccess::setWorkspace(c, c.folders(), c.lists(),
                                                   c.allTasks().mid(1) << c.allTasks().first());
        }) << true;
        QTest::newRow("reversed: a full recount") << Edit([](TodoController &c) {
            QList<TodoTask> tasks = c.allTasks();
            std::reverse(tasks.begin(), tasks.end());
            TodoControllerTestAccess::setWorkspace(c, c.folders(), c.lists(), tasks);
        }) << false;
    }
    void countsFollowAFewEdits()
    {
        QFETCH(std::function<void(TodoController &)>, edit);
        QFETCH(bool, few);
        c().enterDemoMode();
        // Both the task list and the counts must be taken before the edit: the first is the base
        // for the difference, the second is what gets patched.
        const QList<TodoTask> before = c().allTasks();
        QHash<QString, int> counts = c().incompleteCountsForAllLists();

        edit(c());

        const auto edits = WorkspaceViews::fewTaskEdits(before, c().allTasks(), 8);
        QCOMPARE(edits.has_value(), few);
        // Without a value there is nothing to apply, so the reversed row ends here.
        if (!edits)
            return;
        // An empty difference would leave the counts alone, and rows that do not alter any count
        // would then pass without testing anything.
        QVERIFY(!edits->gone.isEmpty() || !edits->came.isEmpty());
        // Patches the counts in place. The current time is passed in because membership of My Day
        // depends on the day.
        WorkspaceViews::applyToOpenCounts(counts, c().lists(), *edits, clock().now());
        QCOMPARE(counts, c().incompleteCountsForAllLists());
    }

    void profileTexts_data()
    {
        QTest::addColumn<std::optional<AppUser>>("user");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("initials");
        // Typed explicitly because a row value must have exactly the column's type; a bare
        // std::nullopt would not match.
        const std::optional<AppUser> none;
        QTest::newRow("signed out") << none << false << u"Guest"_s << u""_s << u"JV"_s;
        QTest::newRow("demo mode") << none << true << u"Jordan Vale"_s << u"Offline Demo Mode"_s << u"JV"_s;
        // The surrounding blanks are trimmed from the name, and the initials come from its two
        // words.
        QTest::newRow("user with a name")
            << std::optional(AppUser(u"u1"_s, u"  Ada Lovelace "_s, u"ada@example.org"_s)) << false
            << u"Ada Lovelace"_s << u"ada@example.org"_s << u"AL"_s;
        // The email address stands in for the missing name, and the part before the @ is split at
        // the dot: "grace.hopper" gives GH.
        QTest::newRow("user without a name")
            << std::optional(AppUser(u"u2"_s, u""_s, u"grace.hopper@example.org"_s)) << false
            << u"grace.hopper@example.org"_s << u"grace.hopper@example.org"_s << u"GH"_s;
    }

    void profileTexts()
    {
        QFETCH(std::optional<AppUser>, user);
        QFETCH(bool, demo);
        if (demo)
            c().enterDemoMode();
        if (user)
            TodoControllerTestAccess::signInWithRepository(c(), *user);
        QTEST(c().profileName(), "name");
        QTEST(c().profileEmail(), "email");
        QTEST(c().profileInitials(), "initials");
    }

    void oneShotConsumers()
    {
        // Created first so that it sees the whole test. Consuming a pending request must not emit
        // changed(), or a view that consumes while refreshing would trigger another refresh.
        QSignalSpy spy(&c(), &TodoController::changed);
        QVERIFY(!c().consumePendingOpenTaskId());
        TodoControllerTestAccess::setPendingOpenTaskId(c(), u"t1"_s);
        QCOMPARE(c().consumePendingOpenTaskId(), u"t1"_s);
        // The first call took the value away; a second reader gets nothing, so the task is not
        // opened twice.
        QVERIFY(!c().consumePendingOpenTaskId());

        QVERIFY(!c().consumePendingQuickAddFocus());
        TodoControllerTestAccess::setPendingQuickAddFocus(c());
        QVERIFY(c().consumePendingQuickAddFocus());
        QVERIFY(!c().consumePendingQuickAddFocus());
        QCOMPARE(spy.count(), 0);
    }

    void pendingChangesForwardToTheQueue()
    {
        TodoControllerTestAccess::signInWithRepository(c(), AppUser(u"u1"_s, u""_s, u""_s));
        c().createFolder(u"A"_s);
        c().toggleDarkMode();
        QVERIFY(c().hasPendingChanges());
        QCOMPARE(c().pendingChangesCount(), 2); // created-locally entries are not counted
    }

    void disposeEndsNotifications()
    {
        // Watches from before the watcher starts, so a signal emitted by dispose() itself would be
        // counted too.
        QSignalSpy spy(&c(), &TodoController::changed);
        c().startDayRolloverWatcher();
        c().dispose();
        QVERIFY(!c().dayRolloverActive());
        // The watcher's timer has to be released as well, not merely ignored when it fires.
        QCOMPARE(clock().activeTimerCount(), 0);
        c().toggleDarkMode();
        // From 10:30 on the 18th this passes two midnights, so a rollover timer left running would
        // have had its chance to fire and notify.
        clock().advance(std::chrono::hours(48));
        QCOMPARE(spy.count(), 0);
    }
};

// Runs the tests with a QCoreApplication and no GUI. The moc include after it is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstTodoControllerViews)
#include "tst_todo_controller_views.moc"
