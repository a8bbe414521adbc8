// The sidebar's row models apply a new set of rows by id: moves, insertions, removals and changed
// rows, never a reset, and end up in the new order.
#include "core/manual_clock.h"
#include "models/smart_lists.h"
#include "qml/sidebar/sidebar_folder_model.h"
#include "qml/sidebar/sidebar_list_model.h"
#include "qml/sidebar/sidebar_view_model.h"
#include "qml/tasks/task_view_clock.h"
#include "state/todo_controller.h"
#include "state/todo_controller_test_access.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each row takes its id as its title and a fixed count of 1, so two calls with the same ids give
// equal rows. Naming an id in changedId is then the single difference between two sets, which lets
// a test provoke a change without a move, insertion or removal.
QList<SidebarListRow> rows(const QStringList &ids, const QString &changedId = {})
{
    QList<SidebarListRow> out;
    for (const QString &id : ids)
        out.append({.listId = id, .title = id == changedId ? u"changed"_s : id, .incompleteCount = 1});
    return out;
}

// Reads the ids back in row order, so comparing the result with the wanted list checks both
// content and order.
QStringList ids(const SidebarListModel &model)
{
    QStringList out;
    for (const SidebarListRow &row : model.rows())
        out << row.listId;
    return out;
}

} // namespace

// Drives the models directly, with no window: a spy on each model signal shows how the change was
// announced, and the rows read back show where it ended.
class TstSidebarListModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void appliesTheNewRowsById_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // The three numbers count signals, not rows. The "clear" case expects 2 for two adjacent
        // rows, so taking both out as one range would fail it.
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("moved");
        QTest::newRow("same") << QStringList {u"a"_s, u"b"_s} << QStringList {u"a"_s, u"b"_s} << 0 << 0 << 0;
        QTest::newRow("append") << QStringList {u"a"_s} << QStringList {u"a"_s, u"b"_s} << 1 << 0 << 0;
        QTest::newRow("insert in front")
            << QStringList {u"a"_s, u"b"_s} << QStringList {u"c"_s, u"a"_s, u"b"_s} << 1 << 0 << 0;
        QTest::newRow("remove middle")
            << QStringList {u"a"_s, u"b"_s, u"c"_s} << QStringList {u"a"_s, u"c"_s} << 0 << 1 << 0;
        // One move is expected: c goes to the front, and a and b shift along without signals of
        // their own.
        QTest::newRow("move last to front")
            << QStringList {u"a"_s, u"b"_s, u"c"_s} << QStringList {u"c"_s, u"a"_s, u"b"_s} << 0 << 0 << 1;
        // From a b c d to d e b: a and c go (2 removals), leaving b d; d moves before b (1 move);
        // e comes in between (1 insertion).
        QTest::newRow("everything") << QStringList {u"a"_s, u"b"_s, u"c"_s, u"d"_s}
                                    << QStringList {u"d"_s, u"e"_s, u"b"_s} << 1 << 2 << 1;
        QTest::newRow("clear") << QStringList {u"a"_s, u"b"_s} << QStringList {} << 0 << 2 << 0;
    }
    void appliesTheNewRowsById()
    {
        QFETCH(int, moved);
        QFETCH(int, removed);
        QFETCH(int, inserted);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        SidebarListModel model;
        // The tester watches the model's signals and checks its indexes and row counts against
        // them; a breach fails the running test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rows(before));
        // The spies start after the first setRows, so filling the empty model is not counted.
        QSignalSpy insertedSpy(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removedSpy(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy movedSpy(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setRows(rows(after));
        QCOMPARE(ids(model), after);
        QCOMPARE(insertedSpy.count(), inserted);
        QCOMPARE(removedSpy.count(), removed);
        QCOMPARE(movedSpy.count(), moved);
        QCOMPARE(reset.count(), 0);
    }

    void aChangedRowSignalsOnlyThatRow()
    {
        SidebarListModel model;
        model.setRows(rows({u"a"_s, u"b"_s, u"c"_s}));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setRows(rows({u"a"_s, u"b"_s, u"c"_s}, u"b"_s));
        QCOMPARE(changed.count(), 1);
        // The first argument of dataChanged is the top left index of the changed range; b sits at
        // row 1.
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(model.data(model.index(1), SidebarListModel::TitleRole).toString(), u"changed"_s);
    }

    void foldersKeepTheirListModelAcrossUpdates()
    {
        SidebarFolderModel folders;
        QAbstractItemModelTester tester(&folders, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // f1 starts expanded with one list, f2 collapsed with none.
        folders.setFolders({{u"f1"_s, u"One"_s, true, rows({u"a"_s})}, {u"f2"_s, u"Two"_s, false, {}}});
        SidebarListModel *lists = folders.listsOf(u"f1"_s);
        QVERIFY(lists);
        QSignalSpy changed(&folders, &QAbstractItemModel::dataChanged);
        // The second set swaps the folders, expands f2 and gives f1 a second list, all in one
        // call.
        folders.setFolders(
            {{u"f2"_s, u"Two"_s, true, {}}, {u"f1"_s, u"One"_s, true, rows({u"a"_s, u"b"_s})}});
        // The same pointer must come back although f1 moved from row 0 to row 1: whatever is bound
        // to a folder's lists keeps its model.
        QCOMPARE(folders.listsOf(u"f1"_s), lists);
        QCOMPARE(ids(*lists), (QStringList {u"a"_s, u"b"_s}));
        QCOMPARE(folders.data(folders.index(0), SidebarFolderModel::FolderIdRole).toString(), u"f2"_s);
        QCOMPARE(folders.data(folders.index(0), SidebarFolderModel::ExpandedRole).toBool(), true);
        QCOMPARE(changed.count(), 2);
    }

    // Notifications that change nothing the sidebar shows reach no binding and no row; a task
    // ticked elsewhere still updates its list's count, and a new day the My Day count.
    void theViewModelSignalsOnlyWhatChanged()
    {
        // One manual clock serves the view clock, the controller and its timers, so they agree on
        // the day. It is declared before the controller, which holds its address, and so outlives
        // it.
        ManualClock clock {DateTime::fromLocal(2025, 3, 9, 12, 0)};
        TaskViewClock::setClock(&clock);
        TodoController controller(ControllerServices {.clock = &clock, .timers = &clock});
        QList<TodoTask> tasks;
        for (int i = 0; i < 3; ++i)
            tasks << TodoTask(
                {.id = u"t%1"_s.arg(i), .title = u"Task"_s, .listId = u"l1"_s, .createdAt = clock.now()});
        TodoTask::Fields due {
            .id = u"t_due"_s, .title = u"Due"_s, .listId = u"l1"_s, .createdAt = clock.now()};
        due.dueDate = clock.now().startOfLocalDay().addFixedDays(1); // joins My Day tomorrow
        tasks << TodoTask(std::move(due));
        TodoControllerTestAccess::setWorkspace(controller, {},
                                               {TodoList({.id = u"l1"_s, .title = u"Work"_s})}, tasks);
        SidebarViewModel model;
        model.setController(&controller);
        const auto countOf = [](SidebarListModel *lists, const QString &id) {
            for (const SidebarListRow &row : lists->rows())
                if (row.listId == id)
                    return row.incompleteCount;
            // A missing list gives -1, which cannot be mistaken for a list with no open tasks.
            return -1;
        };
        // Three plain tasks and the one due tomorrow: the list counts by membership, whatever the
        // due date.
        QCOMPARE(countOf(model.topLevelLists(), u"l1"_s), 4);
        QSignalSpy header(&model, &SidebarViewModel::changed);
        QSignalSpy topRows(model.topLevelLists(), &QAbstractItemModel::dataChanged);
        QSignalSpy smartRows(model.smartLists(), &QAbstractItemModel::dataChanged);

        model.refresh();
        Q_EMIT controller.changed();
        // Counts cannot be negative, so a sum of 0 means that none of the three spies saw a
        // signal.
        QCOMPARE(header.count() + topRows.count() + smartRows.count(), 0);

        controller.toggleTaskCompleted(u"t1"_s);
        QCOMPARE(countOf(model.topLevelLists(), u"l1"_s), 3);
        QCOMPARE(topRows.count(), 1);

        const int myDay = countOf(model.smartLists(), SmartListIds::myDay);
        // From noon, 24 hours lead into the next day, the due task's day. The controller is then
        // told of the new day by a direct call.
        clock.advance(std::chrono::hours(24));
        controller.refreshForDayChange();
        QCOMPARE(countOf(model.smartLists(), SmartListIds::myDay), myDay + 1);
        // The clock is a local of this test, so the shared pointer to it is cleared before it
        // goes.
        TaskViewClock::setClock(nullptr);
    }
};

// The models need no window, so a plain core application is enough.
QTEST_GUILESS_MAIN(TstSidebarListModel)
#include "tst_sidebar_list_model.moc"
