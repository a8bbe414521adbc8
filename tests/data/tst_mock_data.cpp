// The demo workspace: consistent ids and references, and what My Day, Important and Planned show.
#include "core/manual_clock.h"
#include "data/mock_data.h"
#include "models/smart_lists.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

// QTest stores data columns as QVariant, so DateTime must be a known metatype for addColumn() and
// QFETCH in smartListContent().
Q_DECLARE_METATYPE(DateTime)

namespace {
// Keeps the order of the task list, so comparing the result with a literal list checks the order
// as well as the membership.
QStringList idsWhere(const QList<TodoTask> &tasks, const std::function<bool(const TodoTask &)> &keep)
{
    QStringList ids;
    for (const TodoTask &task : tasks) {
        if (keep(task))
            ids.append(task.id());
    }
    return ids;
}
} // namespace

class TstMockData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void foldersAndLists();
    void tasksReferToKnownLists();
    void smartListContent_data();
    void smartListContent();
    void creationTimesUseFixedDaysAndDueDatesCalendarDays();
};

// The counts are checked before elements are read by index: a failed QCOMPARE returns from the
// test, so at() is not reached with an index beyond a list that came out too short.
void TstMockData::foldersAndLists()
{
    const QList<TodoFolder> folders = MockData::folders();
    QCOMPARE(folders.size(), 2);
    QCOMPARE(folders.at(0).id(), u"fld_projects"_s);
    QCOMPARE(folders.at(1).title(), u"Hobbies & Reading"_s);
    QSet<QString> folderIds;
    for (const TodoFolder &folder : folders) {
        QVERIFY(folder.isExpanded());
        folderIds.insert(folder.id());
    }

    const QList<TodoList> lists = MockData::lists();
    const QList<TodoList> smart = defaultSmartLists();
    // The built-in smart lists come first, in the order of defaultSmartLists(), and nine custom
    // lists follow. The loop below and mid(smart.size()) both rely on that split.
    QCOMPARE(lists.size(), smart.size() + 9);
    for (qsizetype i = 0; i < smart.size(); ++i) {
        QCOMPARE(lists.at(i).id(), smart.at(i).id());
        QCOMPARE(lists.at(i).themeId(), smart.at(i).themeId());
        QVERIFY(lists.at(i).smartType());
        QVERIFY(!lists.at(i).folderId());
    }
    QSet<QString> listIds;
    for (const TodoList &list : lists.mid(smart.size())) {
        QVERIFY(!list.smartType());
        QCOMPARE(list.icon(), ListIcon::bulletedList);
        if (list.folderId())
            QVERIFY2(folderIds.contains(*list.folderId()), qPrintable(list.id()));
        listIds.insert(list.id());
    }
    // Nine inserts that leave nine entries mean that no custom list id is repeated.
    QCOMPARE(listIds.size(), 9);
    QCOMPARE(lists.at(4).id(), u"list_groceries"_s);
    QCOMPARE(lists.last().id(), u"list_travel"_s);
}

void TstMockData::tasksReferToKnownLists()
{
    const ManualClock clock(DateTime::fromLocal(2025, 3, 20, 9, 0));
    QSet<QString> customListIds;
    for (const TodoList &list : MockData::lists()) {
        if (!list.smartType())
            customListIds.insert(list.id());
    }
    const QList<TodoTask> tasks = MockData::initialTasks(clock);
    QCOMPARE(tasks.size(), 19);
    QSet<QString> ids;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const TodoTask &task = tasks.at(i);
        // Ids count from 1 while indexes count from 0, so tasks.at(11) further down is the task
        // called task_12.
        QCOMPARE(task.id(), u"task_%1"_s.arg(i + 1));
        QVERIFY(!task.title().isEmpty() && task.title() == task.title().trimmed());
        // A task belongs to a custom list or to the one smart list that holds tasks itself. Naming
        // another smart list, such as the one for important tasks, would be an error in the data.
        QVERIFY2(task.listId() == SmartListIds::tasks || customListIds.contains(task.listId()),
                 qPrintable(task.id()));
        ids.insert(task.id());
    }
    QCOMPARE(ids.size(), tasks.size());
    QCOMPARE(tasks.at(0).completedStepsCount(), 2);
    QCOMPARE(tasks.at(0).steps().size(), 3);
    QCOMPARE(tasks.at(4).steps().size(), 2);
    QCOMPARE(tasks.at(17).repeatRule(), RepeatRule::monthly);
    // A completed task may lack a completion time, and the demo data keeps one such task, task_4,
    // to show that state.
    QVERIFY(tasks.at(3).isCompleted() && !tasks.at(3).completedAt());
}

void TstMockData::smartListContent_data()
{
    QTest::addColumn<DateTime>("now");
    QTest::addRow("ordinary day") << DateTime::fromLocal(2025, 3, 20, 9, 0);
    QTest::addRow("late evening") << DateTime::fromLocal(2025, 3, 20, 23, 50);
    // The day after clocks went forward: 24-hour offsets from midnight land at 23:00 the day before.
    QTest::addRow("after DST start") << DateTime::fromLocal(2025, 3, 10, 8, 0);
    QTest::addRow("after DST end") << DateTime::fromLocal(2025, 11, 3, 8, 0);
    // On the change days themselves a 24-hour step from midnight is not the next midnight.
    QTest::addRow("DST start day") << DateTime::fromLocal(2025, 3, 9, 8, 0);
    QTest::addRow("DST end day") << DateTime::fromLocal(2025, 11, 2, 8, 0);
}

// The expected ids are the same for each data row: the tasks are built relative to the clock, so
// moving to another date, a late hour or a clock change must not move a task into or out of a
// view.
void TstMockData::smartListContent()
{
    QFETCH(DateTime, now);
    const ManualClock clock(now);
    const QList<TodoTask> tasks = MockData::initialTasks(clock);
    QCOMPARE(idsWhere(tasks, [&](const TodoTask &t) { return t.isEffectiveInMyDay(now); }),
             (QStringList {u"task_1"_s, u"task_2"_s, u"task_3"_s, u"task_4"_s, u"task_12"_s}));
    QCOMPARE(idsWhere(tasks, [](const TodoTask &t) { return t.isImportant(); }),
             (QStringList {u"task_1"_s, u"task_5"_s, u"task_8"_s}));
    QCOMPARE(
        idsWhere(tasks, [](const TodoTask &t) { return t.dueDate().has_value(); }),
        (QStringList {u"task_1"_s, u"task_2"_s, u"task_3"_s, u"task_4"_s, u"task_5"_s, u"task_6"_s,
                      u"task_8"_s, u"task_9"_s, u"task_12"_s, u"task_14"_s, u"task_18"_s, u"task_19"_s}));
    // Only a due date before today counts as overdue. In the 23:50 row the tasks due today must
    // still be absent, although their midnight due time is almost a day old.
    QCOMPARE(idsWhere(tasks, [&](const TodoTask &t) { return t.isOverdueOn(now); }),
             QStringList {u"task_12"_s});
}

void TstMockData::creationTimesUseFixedDaysAndDueDatesCalendarDays()
{
    const DateTime now = DateTime::fromLocal(2025, 3, 10, 8, 15, 30, 123);
    const ManualClock clock(now);
    const DateTime today = DateTime::fromLocal(2025, 3, 10);
    const QList<TodoTask> tasks = MockData::initialTasks(clock);
    const qint64 hour = 3600 * DateTime::kMicrosPerSecond;
    // microsTo() is positive when its argument is the later time, so task_1 was created four hours
    // before today's midnight, at 20:00 on 9 March.
    QCOMPARE(tasks.at(0).createdAt().microsTo(today), 4 * hour);
    QCOMPARE(tasks.at(0).dueDate(), std::optional(today));
    // Reminders count from the present moment, not from midnight: 08:15:30.123 plus two hours
    // gives 10:15:30.123, with the milliseconds kept.
    QCOMPARE(tasks.at(2).reminderAt(), std::optional(now.addSecs(2 * 3600)));
    // 9 March (the spring change) has 23 hours: creation offsets stay 24-hour steps, due dates
    // stay local midnights.
    QCOMPARE(tasks.at(11).createdAt().microsTo(today), 4 * 24 * hour);
    QCOMPARE(tasks.at(11).dueDate(), std::optional(DateTime::fromLocal(2025, 3, 9)));
    QCOMPARE(tasks.at(5).dueDate(), std::optional(DateTime::fromLocal(2025, 3, 15)));

    // Built fresh from the clock each time.
    ManualClock later(now.addFixedDays(3));
    // Three days after 10 March is 13 March, so task_1 is again due on the day the clock shows.
    QCOMPARE(MockData::initialTasks(later).at(0).dueDate(), std::optional(DateTime::fromLocal(2025, 3, 13)));
}

QTEST_GUILESS_MAIN(TstMockData)
#include "tst_mock_data.moc"
