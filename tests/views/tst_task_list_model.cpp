// The task rows applied by id: ticking, selecting and searching emit only the row signals the
// change needs (never a reset), and any reshuffle of ids replays to the new sequence.
#include "core/manual_clock.h"
#include "models/smart_lists.h"
#include "qml/tasks/task_list_model.h"
#include "qml/tasks/task_view_clock.h"
#include "state/todo_controller.h"
#include "state/todo_controller_test_access.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Mirrors a model's ids by replaying its row signals, so a wrong index in any signal shows up as
// a mirror that differs from the model.
class RowMirror
{
public:
    // The lambdas capture this while the model is the connection context, so the connections last
    // as long as the model. The mirror must therefore exist whenever the model signals, and it has
    // to be created after any set-up whose signals should not count.
    explicit RowMirror(QAbstractItemModel *model, int idRole) : _model(model), _role(idRole)
    {
        reload();
        // Reads the ids back from the model during the signal, so the inserted rows must already
        // be in place by then. Inserting in ascending order keeps each r right, as every earlier
        // insert has already shifted the tail.
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                         [this](const QModelIndex &, int first, int last) {
                             for (int r = first; r <= last; ++r)
                                 ids.insert(r, idAt(r));
                             ++inserts;
                         });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                         [this](const QModelIndex &, int first, int last) {
                             ids.remove(first, last - first + 1);
                             ++removes;
                         });
        QObject::connect(model, &QAbstractItemModel::rowsMoved, model,
                         [this](const QModelIndex &, int first, int last, const QModelIndex &, int dest) {
                             // Only single-row moves are mirrored. On a longer run QCOMPARE
                             // records the failure and returns from the lambda, leaving ids
                             // unmoved.
                             QCOMPARE(first, last);
                             const QString id = ids.takeAt(first);
                             // Qt gives dest as a position before the row is taken out, so a
                             // downward move lands one lower. Moving a to the end of "a b c d" has
                             // first 0 and dest 4: after takeAt the list is "b c d", and a goes in
                             // at 3. An upward move uses dest as it is.
                             ids.insert(dest > first ? dest - 1 : dest, id);
                             ++moves;
                         });
        QObject::connect(model, &QAbstractItemModel::modelReset, model, [this] {
            reload();
            ++resets;
        });
        // Stores one id per row in the range, read at the moment of the signal, so a later move
        // does not alter what was recorded. The roles passed with the signal are not looked at.
        QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             for (int r = from.row(); r <= to.row(); ++r)
                                 changedIds << idAt(r);
                         });
    }

    // Reads the model directly, without the replayed copy. Comparing this with ids shows whether
    // the signals told the whole story.
    QStringList modelIds() const
    {
        QStringList result;
        for (int r = 0; r < _model->rowCount(); ++r)
            result << idAt(r);
        return result;
    }
    // Leaves ids alone, so replaying continues across several steps of one test.
    void clearCounts()
    {
        inserts = removes = moves = resets = 0;
        changedIds.clear();
    }

    // Read from the model only at construction and on a reset; between those it changes through
    // the row signals alone.
    QStringList ids;
    QStringList changedIds;
    // These count signals, not rows: removing a run of three neighbours adds one to removes.
    int inserts = 0, removes = 0, moves = 0, resets = 0;

private:
    QString idAt(int row) const { return _model->data(_model->index(row, 0), _role).toString(); }
    void reload() { ids = modelIds(); }
    QAbstractItemModel *_model;
    int _role;
};

// A minimal row in which id says which row it is and version stands for its content. The defaulted
// comparison covers both, so the same id with another version is an unequal row.
struct IdRow
{
    QString id;
    int version = 0;
    bool operator==(const IdRow &) const = default;
};

// Exposes replaceRows publicly through the using-declaration, so tests can drive the row update
// without a controller. Qt::UserRole gives the id and the role after it the version.
class IdRowsModel : public KeyedRowsModel<IdRow>
{
public:
    using KeyedRowsModel<IdRow>::KeyedRowsModel;
    using KeyedRowsModel<IdRow>::replaceRows;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // A null row answers with an invalid QVariant, which lets the model tester and the mirror
        // ask for indexes that have no row.
        const IdRow *row = rowAt(index.row());
        if (!row)
            return {};
        return role == Qt::UserRole    ? QVariant(row->id)
            : role == Qt::UserRole + 1 ? QVariant(row->version)
                                       : QVariant();
    }
};

// "a b c" -> rows a, b, c at version 0; "b=2" is row b at version 2.
std::vector<IdRow> idRows(const QString &words)
{
    // Skipping empty parts makes an empty string give no rows and lets doubled spaces through,
    // which the edited texts below rely on. Without "=" the second section is empty and toInt
    // gives 0, so "b" becomes {b, 0} and "b=2" becomes {b, 2}.
    std::vector<IdRow> rows;
    for (const QString &word : words.split(u' ', Qt::SkipEmptyParts))
        rows.push_back({word.section(u'=', 0, 0), word.section(u'=', 1, 1).toInt()});
    return rows;
}

// Many rows where every other one goes, so the change has more runs than signals are worth.
QString alternating(int count, int keepEvery)
{
    // keepEvery 1 keeps all rows, and 2 keeps r0, r2, r4 and so on. The ids keep their original
    // numbers, so the shorter text is a true subset of the longer one.
    QStringList words;
    for (int i = 0; i < count; ++i)
        if (i % keepEvery == 0)
            words << u"r%1"_s.arg(i);
    return words.join(u' ');
}

// Builds tasks whose properties follow from the index, so tests can work out the expected rows by
// arithmetic. Each task is created a minute before the one with the next lower index.
QList<TodoTask> makeTasks(int count, const QString &listId, const DateTime &now)
{
    QList<TodoTask> tasks;
    for (int i = 0; i < count; ++i) {
        TodoTask::Fields f;
        f.id = u"t%1"_s.arg(i);
        f.title = (i % 10 == 0 ? u"Call plumber %1"_s : u"Buy milk %1"_s).arg(i);
        f.listId = listId;
        f.createdAt = now.addSecs(-i * 60);
        // Completes t49, t99 and so on, 20 of 1000. None of these indexes is a multiple of ten, so
        // every "Call plumber" task stays open.
        f.isCompleted = i % 50 == 49;
        // Every seventh task is due yesterday, today or tomorrow: t0 gives 0 - 1 = -1, t7 gives 1
        // - 1 = 0 and t14 gives 2 - 1 = 1.
        if (i % 7 == 0)
            f.dueDate = now.startOfLocalDay().addFixedDays(i % 3 - 1);
        tasks << TodoTask(std::move(f));
    }
    return tasks;
}

} // namespace

class TstTaskListModel : public QObject
{
    Q_OBJECT

    ManualClock _clock {DateTime::fromLocal(2025, 3, 9, 12, 0)};
    // The model is handed a raw pointer to this controller, and the controller one to _clock.
    // Members are destroyed in reverse order, so keep the declarations as clock, controller,
    // model.
    std::unique_ptr<TodoController> _controller;
    std::unique_ptr<TaskListModel> _model;
    QString _listId = u"l_work"_s;

    // Fills a controller with one list of count tasks, selects that list and only then attaches a
    // new model, so the first fill happens before a test connects its spies.
    void setUpWorkspace(int count)
    {
        // The view clock and the controller must share one clock; otherwise the day used for
        // labels could differ from the day the tasks were built on.
        TaskViewClock::setClock(&_clock);
        _controller =
            std::make_unique<TodoController>(ControllerServices {.clock = &_clock, .timers = &_clock});
        TodoControllerTestAccess::setWorkspace(*_controller, {},
                                               {TodoList({.id = _listId, .title = u"Work"_s})},
                                               makeTasks(count, _listId, _clock.now()));
        _controller->selectList(_listId);
        _model = std::make_unique<TaskListModel>();
        _model->setController(_controller.get());
    }

    // Derives the row order from the controller alone: open tasks, then the pill, then the
    // completed ones. Without completed tasks there is no pill, and with completed tasks hidden
    // the pill is the last row.
    QStringList expectedIds() const
    {
        QStringList ids;
        for (const TodoTask &t : _controller->activeIncompleteTasks())
            ids << t.id();
        const QList<TodoTask> done = _controller->activeCompletedTasks();
        if (!done.isEmpty()) {
            ids << TaskListModel::kCompletedPillId;
            if (_controller->showCompleted())
                for (const TodoTask &t : done)
                    ids << t.id();
        }
        return ids;
    }

    // The pill row has an empty TaskIdRole, so it gets its own id here. That makes the result
    // comparable with expectedIds(), which a plain read of the task id would not be.
    static QString rowId(QAbstractItemModel *m, int row)
    {
        const QModelIndex i = m->index(row, 0);
        return m->data(i, TaskListModel::KindRole).toInt() == TaskListModel::CompletedPillRowKind
            ? TaskListModel::kCompletedPillId
            : m->data(i, TaskListModel::TaskIdRole).toString();
    }

private Q_SLOTS:
    // The model goes first because it uses the controller. The static view clock is cleared last
    // so that it does not keep pointing at this object's clock.
    void cleanup()
    {
        _model.reset();
        _controller.reset();
        TaskViewClock::setClock(nullptr);
    }

    // Of 1000 tasks 980 are open and 20 completed, and the pill makes 1001 rows when completed
    // ones are shown. Ticking t500 leaves the total at 1001 (979 + 1 + 21), so a single move is
    // enough.
    void tickingOneOfAThousandMovesOneRow()
    {
        setUpWorkspace(1000);
        QAbstractItemModelTester tester(_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        RowMirror mirror(_model.get(), TaskListModel::TaskIdRole);
        QCOMPARE(_model->rowCount(), expectedIds().size());

        _controller->toggleTaskCompleted(u"t500"_s);

        QCOMPARE(mirror.resets, 0);
        QCOMPARE(mirror.moves, 1);
        QCOMPARE(mirror.inserts, 0);
        QCOMPARE(mirror.removes, 0);
        // The ticked card and the pill's count; no other row.
        QCOMPARE(mirror.changedIds, QStringList({u""_s, u"t500"_s}));
        // Uses rowId() instead of mirror.ids, because the mirror holds the pill as an empty
        // string.
        QStringList actual;
        for (int r = 0; r < _model->rowCount(); ++r)
            actual << rowId(_model.get(), r);
        QCOMPARE(actual, expectedIds());
        const int row = _model->indexOfTask(u"t500"_s);
        QCOMPARE(_model->data(_model->index(row), TaskListModel::IsCompletedRole).toBool(), true);
    }

    void selectingATaskChangesOnlyTheTwoRows_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Lists the ids in the order they are signalled, as QStringList compares position by
        // position. An empty from or to means no selected task.
        QTest::addColumn<QStringList>("changed");
        QTest::newRow("to another task") << u"t3"_s << u"t8"_s << QStringList({u"t3"_s, u"t8"_s});
        QTest::newRow("none selected before") << QString() << u"t8"_s << QStringList({u"t8"_s});
        QTest::newRow("deselected") << u"t3"_s << QString() << QStringList({u"t3"_s});
        QTest::newRow("the same again") << u"t3"_s << u"t3"_s << QStringList();
    }
    void selectingATaskChangesOnlyTheTwoRows()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, changed);
        setUpWorkspace(1000);
        // Selected before the mirror is attached, so this first change is not part of the count.
        _controller->selectTask(from);
        RowMirror mirror(_model.get(), TaskListModel::TaskIdRole);
        _controller->selectTask(to);
        QCOMPARE(mirror.resets + mirror.moves + mirror.inserts + mirror.removes, 0);
        QCOMPARE(mirror.changedIds, changed);
        // Checks all rows, not just the signalled ones, so a stale selection elsewhere is caught.
        // With an empty to, no row may be selected.
        for (int r = 0; r < _model->rowCount(); ++r)
            QCOMPARE(_model->data(_model->index(r), TaskListModel::IsSelectedRole).toBool(),
                     !to.isEmpty() && rowId(_model.get(), r) == to);
    }

    void searchRemovesTheRowsThatNoLongerMatch()
    {
        setUpWorkspace(1000);
        QAbstractItemModelTester tester(_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        RowMirror mirror(_model.get(), TaskListModel::TaskIdRole);
        const int before = _model->rowCount();

        _controller->setSearchQuery(u"plumber"_s);

        // No inserts means the kept rows stayed in place, rather than everything being taken out
        // and put back.
        QCOMPARE(mirror.resets, 0);
        QCOMPARE(mirror.inserts, 0);
        QVERIFY(mirror.removes > 0);
        // The matches are t0, t10 up to t990. As none is completed, the pill disappears too and
        // the count is exactly 100.
        QCOMPARE(_model->rowCount(), 100 + 0); // every tenth task, none of them completed
        QVERIFY(_model->rowCount() < before);
        // The sizes are compared first so that the loop cannot index past the end of the mirror.
        QCOMPARE(mirror.ids.size(), _model->rowCount());
        for (int r = 0; r < _model->rowCount(); ++r)
            QCOMPARE(mirror.ids[r], _model->data(_model->index(r), TaskListModel::TaskIdRole).toString());

        // Clearing the search brings the rows back as inserts.
        mirror.clearCounts();
        _controller->setSearchQuery(QString());
        QCOMPARE(mirror.resets, 0);
        QVERIFY(mirror.inserts > 0);
        QCOMPARE(_model->rowCount(), before);
    }

    void labelsFollowTheDay()
    {
        setUpWorkspace(30);
        const int row = _model->indexOfTask(u"t7"_s); // due today (7 % 3 - 1 == 0)
        QCOMPARE(_model->data(_model->index(row), TaskListModel::DueLabelRole).toString(), u"Today"_s);
        QCOMPARE(_model->data(_model->index(row), TaskListModel::DueStateRole).toInt(),
                 TaskListModel::DueToday);
        // Moves the clock from noon on 9 March to noon on 10 March. The clock belongs to the test
        // object and is not set back, so tests that run later should take their dates from
        // _clock.now().
        _clock.advance(std::chrono::hours(24));
        _controller->refreshForDayChange();
        // Looked up again because a task that has become overdue may sit in another row.
        const int after = _model->indexOfTask(u"t7"_s);
        QCOMPARE(_model->data(_model->index(after), TaskListModel::DueLabelRole).toString(),
                 u"Overdue • Yesterday"_s);
        QCOMPARE(_model->data(_model->index(after), TaskListModel::DueStateRole).toInt(),
                 TaskListModel::Overdue);
    }

    // Each transition must replay through its signals (mirror), match rows built from scratch,
    // and use no more signals than it needs: nothing at all when nothing changed.
    void transitionsReplayToTheNewRows_data()
    {
        // The numbers are signals, not rows: a run of neighbours going in or out counts once, and
        // changed counts dataChanged emissions.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("removes");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("inserts");
        QTest::addColumn<int>("changed");
        QTest::addColumn<int>("resets");
        QTest::newRow("nothing changed") << "a b c d"
                                         << "a b c d" << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("one row's content") << "a b c d"
                                           << "a b=1 c d" << 0 << 0 << 0 << 1 << 0;
        QTest::newRow("two separate rows") << "a b c d"
                                           << "a=1 b c d=1" << 0 << 0 << 0 << 2 << 0;
        QTest::newRow("fill from empty") << ""
                                         << "a b c" << 0 << 0 << 1 << 0 << 0;
        QTest::newRow("clear") << "a b c"
                               << "" << 1 << 0 << 0 << 0 << 0;
        QTest::newRow("remove two runs") << "a b c d e f"
                                         << "a d f" << 2 << 0 << 0 << 0 << 0;
        QTest::newRow("insert two runs") << "a d f"
                                         << "a b c d e f" << 0 << 0 << 2 << 0 << 0;
        QTest::newRow("first to last") << "a b c d"
                                       << "b c d a" << 0 << 1 << 0 << 0 << 0;
        QTest::newRow("last to first") << "a b c d"
                                       << "d a b c" << 0 << 1 << 0 << 0 << 0;
        // The rows b and c keep their order and stay, so only a and d have to move. The content
        // change of d is signalled in addition to its move.
        QTest::newRow("swap ends, changed") << "a b c d"
                                            << "d=1 b c a" << 0 << 2 << 0 << 1 << 0;
        // Here a and d leave as two separate runs, e moves to the front, f and g arrive apart from
        // each other, and b changes in place: 2 removes, 1 move, 2 inserts and 1 change.
        QTest::newRow("everything at once") << "a b c d e"
                                            << "e f b=1 g c" << 2 << 1 << 2 << 1 << 0;
        // In a full reversal only one row can stay where it is relative to the others, so six rows
        // need five moves.
        QTest::newRow("reversed") << "a b c d e f"
                                  << "f e d c b a" << 0 << 5 << 0 << 0 << 0;
        // A tick, an add or a delete in a long list: a few rows apart, the rest kept in order.
        const QString many = alternating(1000, 1);
        // The spaces around the text and the search word make whole ids match: " r10 " does not
        // hit r100. An empty replacement leaves a doubled space, which idRows() skips.
        const auto edited = [&many](const QString &from, const QString &to) {
            QString text = u' ' + many + u' ';
            text.replace(u' ' + from + u' ', u' ' + to + u' ');
            return text.trimmed();
        };
        QTest::newRow("one moved far down, changed")
            << many << edited(u"r10"_s, QString()).replace(u"r900"_s, u"r900 r10=1"_s) << 0 << 1 << 0 << 1
            << 0;
        QTest::newRow("one moved far up")
            << many << u"r990 "_s + edited(u"r990"_s, QString()) << 0 << 1 << 0 << 0 << 0;
        // Taking out r10 is one remove, r500 changes its version, and "new" goes in right behind
        // it.
        QTest::newRow("one out, one in elsewhere, one changed")
            << many << edited(u"r10"_s, QString()).replace(u"r500"_s, u"r500=1 new"_s) << 1 << 0 << 1 << 1
            << 0;
        // The rows r3 and r7 are not neighbours, so they cost two removes, while x and y go in
        // side by side as one insert.
        QTest::newRow("a few apart out, two in together")
            << many << edited(u"r3"_s, QString()).replace(u" r7 "_s, u" "_s).replace(u"r999"_s, u"r999 x y"_s)
            << 2 << 0 << 1 << 0 << 0;
        // All rows out, then the new ones in: unlike a reset, the view keeps the cards to rebind.
        QTest::newRow("more runs than signals are worth")
            << alternating(2000, 1) << alternating(2000, 2) << 1 << 0 << 1 << 0 << 0;
    }
    void transitionsReplayToTheNewRows()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        IdRowsModel model;
        // The starting rows go in before the mirror and the spies exist, so only the second
        // replaceRows is counted.
        model.replaceRows(idRows(before));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        RowMirror mirror(&model, Qt::UserRole);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The mirror does not listen to layoutChanged, so a reordering sent that way would slip
        // past it. The test therefore requires that none is emitted.
        QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);

        model.replaceRows(idRows(after));

        QTEST(mirror.removes, "removes");
        QTEST(mirror.moves, "moves");
        QTEST(mirror.inserts, "inserts");
        QTEST(int(changed.count()), "changed");
        QTEST(mirror.resets, "resets");
        QCOMPARE(layout.count(), 0);
        IdRowsModel scratch;
        scratch.replaceRows(idRows(after));
        QCOMPARE(mirror.ids, mirror.modelIds());
        QCOMPARE(model.rowCount(), scratch.rowCount());
        for (int r = 0; r < scratch.rowCount(); ++r) {
            QCOMPARE(model.data(model.index(r), Qt::UserRole), scratch.data(scratch.index(r), Qt::UserRole));
            QCOMPARE(model.data(model.index(r), Qt::UserRole + 1),
                     scratch.data(scratch.index(r), Qt::UserRole + 1));
            // The lookup by id must agree with the row order after each transition, since moves
            // and removals shift the positions it reports.
            QCOMPARE(model.indexOfId(scratch.data(scratch.index(r), Qt::UserRole).toString()), r);
        }
    }

    // A notification that changes nothing the pane shows sends the views nothing.
    void aRefreshWithNothingChangedSignalsNothing()
    {
        setUpWorkspace(500);
        // Makes sure the refresh covers the pill and the completed rows too; 500 tasks include 10
        // completed ones.
        QVERIFY(_controller->showCompleted());
        QSignalSpy any(_model.get(), &QAbstractItemModel::dataChanged);
        QSignalSpy counts(_model.get(), &TaskListModel::countsChanged);
        RowMirror mirror(_model.get(), TaskListModel::TaskIdRole);
        _model->refresh();
        _controller->selectList(_listId);
        QCOMPARE(any.count(), 0);
        QCOMPARE(counts.count(), 0);
        QCOMPARE(mirror.resets + mirror.moves + mirror.inserts + mirror.removes, 0);
    }

    // The pane's big changes on a workspace of three lists (the rows mostly new, matched by record
    // or by id, or past the point where signals per run pay): what the rows show afterwards equals a
    // model built afresh, the signals replay to it, and the selected task stays selected.
    void bigChangesShowWhatAFreshModelShows_data()
    {
        // Each step is a small script: parts joined by "|", each a verb with an optional argument
        // after ":". The test function below interprets them in order.
        QTest::addColumn<QString>("step");
        QTest::newRow("to another custom list") << u"list:l_home"_s;
        QTest::newRow("to Planned") << u"list:"_s + SmartListIds::planned;
        QTest::newRow("to Important") << u"list:"_s + SmartListIds::important;
        QTest::newRow("to My Day, nothing there") << u"list:"_s + SmartListIds::myDay;
        QTest::newRow("search, some match") << u"search:7"_s;
        QTest::newRow("search, every task matches") << u"search:buy"_s;
        QTest::newRow("search, then back to the list") << u"search:7|search:"_s;
        QTest::newRow("search refined") << u"search:1|search:17"_s;
        QTest::newRow("the list renamed") << u"rename:Office"_s;
        QTest::newRow("a task ticked, then another list") << u"tick:t3|list:l_home"_s;
        QTest::newRow("completed shown, then Planned") << u"completed|list:"_s + SmartListIds::planned;
    }
    void bigChangesShowWhatAFreshModelShows()
    {
        QFETCH(QString, step);
        TaskViewClock::setClock(&_clock);
        _controller =
            std::make_unique<TodoController>(ControllerServices {.clock = &_clock, .timers = &_clock});
        QList<TodoTask> tasks;
        for (int i = 0; i < 600; ++i) {
            TodoTask::Fields f;
            f.id = u"t%1"_s.arg(i);
            f.title = u"Buy item %1"_s.arg(i);
            f.listId = i % 3 == 0 ? _listId : i % 3 == 1 ? u"l_home"_s : u"l_gone"_s; // no list: "Tasks"
            f.createdAt = _clock.now().addSecs(-i * 60);
            f.isCompleted = i % 10 == 9;
            f.isImportant = i % 4 == 0;
            // Index modulo 3 sets both the list and the day, so dated tasks in Work are due
            // yesterday, in Home today and in l_gone tomorrow.
            if (i % 5 == 0)
                f.dueDate = _clock.now().startOfLocalDay().addFixedDays(i % 3 - 1);
            tasks << TodoTask(std::move(f));
        }
        TodoControllerTestAccess::setWorkspace(*_controller, {},
                                               {TodoList({.id = _listId, .title = u"Work"_s}),
                                                TodoList({.id = u"l_home"_s, .title = u"Home"_s})},
                                               std::move(tasks));
        _controller->selectList(_listId);
        // Starts with completed tasks hidden whatever the default is, so that the "completed" step
        // always turns them on.
        if (_controller->showCompleted())
            _controller->toggleShowCompleted();
        _model = std::make_unique<TaskListModel>();
        _model->setController(_controller.get());
        _controller->selectTask(u"t12"_s); // in Work, important, due: in several of the views
        QAbstractItemModelTester tester(_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        RowMirror mirror(_model.get(), TaskListModel::TaskIdRole);

        for (const QString &part : step.split(u'|')) {
            // Takes everything after the first colon. "search:" gives an empty string and so
            // clears the search.
            const QString arg = part.section(u':', 1);
            if (part.startsWith(u"list:"))
                _controller->selectList(arg);
            else if (part.startsWith(u"search:"))
                _controller->setSearchQuery(arg);
            else if (part.startsWith(u"rename:"))
                _controller->renameList(_listId, arg);
            else if (part.startsWith(u"tick:"))
                _controller->toggleTaskCompleted(arg);
            else if (part == u"completed")
                _controller->toggleShowCompleted();
        }

        // Attached after the steps have run, so it builds its rows from the controller's final
        // state with no history of earlier rows.
        TaskListModel fresh;
        fresh.setController(_controller.get());
        QCOMPARE(_model->rowCount(), fresh.rowCount());
        // Two empty models would match trivially, so rows are required except in the steps to My
        // Day.
        QVERIFY(fresh.rowCount() > 0 || step.contains(SmartListIds::myDay));
        QCOMPARE(mirror.ids, mirror.modelIds());
        // Takes the roles from the model itself, so a role added to roleNames() is compared
        // without changing this test.
        const QList<int> roles = fresh.roleNames().keys();
        for (int r = 0; r < fresh.rowCount(); ++r)
            for (const int role : roles)
                QCOMPARE(_model->data(_model->index(r), role), fresh.data(fresh.index(r), role));
        const int selected = _model->indexOfTask(u"t12"_s);
        QCOMPARE(selected >= 0, fresh.indexOfTask(u"t12"_s) >= 0);
        if (selected >= 0)
            QCOMPARE(_model->data(_model->index(selected), TaskListModel::IsSelectedRole).toBool(),
                     _controller->selectedTaskIdText() == u"t12"_s);
        // And the selection moves on from there to one row only.
        const int other = fresh.rowCount() > 1 && selected != 1 ? 1 : 0;
        // The target is row 1, or row 0 when t12 sits in row 1 or there are fewer than two rows.
        // The pill and an empty model offer no task to select, so the rest is skipped for them.
        const QString otherId = rowId(_model.get(), other);
        if (otherId != TaskListModel::kCompletedPillId && !otherId.isEmpty()) {
            _controller->selectTask(otherId);
            for (int r = 0; r < _model->rowCount(); ++r)
                QCOMPARE(_model->data(_model->index(r), TaskListModel::IsSelectedRole).toBool(), r == other);
        }
    }

    void anyReshuffleReplaysToTheNewSequence_data()
    {
        // Fixed seeds make every run the same, and the row name tells which seed to rerun after a
        // failure.
        QTest::addColumn<int>("seed");
        for (int seed = 1; seed <= 40; ++seed)
            QTest::addRow("seed %d", seed) << seed;
    }
    void anyReshuffleReplaysToTheNewSequence()
    {
        QFETCH(int, seed);
        QRandomGenerator rng {quint32(seed)};
        IdRowsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        RowMirror mirror(&model, Qt::UserRole);
        int nextId = 0;
        std::vector<IdRow> rows;
        // Each round starts from the rows the last one left in the model, so errors that build up
        // over several updates show. The first round has no rows yet and can only insert.
        for (int round = 0; round < 6; ++round) {
            std::vector<IdRow> next;
            // Drops about one row in five and raises the version of about one in four of those
            // kept.
            for (const IdRow &row : rows)
                if (rng.bounded(5) != 0)
                    next.push_back({row.id, row.version + int(rng.bounded(4) == 0)});
            // A few swaps (some rounds many, to reach the reset path).
            const int swaps = round == 3 ? 200 : int(rng.bounded(4));
            // Needs at least two rows to swap. Both picks may hit the same index, which changes
            // nothing.
            for (int s = 0; s < swaps && next.size() > 1; ++s)
                std::swap(next[rng.bounded(int(next.size()))], next[rng.bounded(int(next.size()))]);
            const int adds = int(rng.bounded(20));
            // The bound of size + 1 allows a position behind the last row. Ids come from a counter
            // that only grows, so a new row never reuses the id of a removed one.
            for (int a = 0; a < adds; ++a)
                next.insert(next.begin() + rng.bounded(int(next.size()) + 1),
                            IdRow {u"r%1"_s.arg(nextId++), 0});
            rows = next;
            model.replaceRows(next);
            QStringList expected;
            for (const IdRow &row : rows)
                expected << row.id;
            // The first comparison checks the signals and the second the model's own rows, so a
            // failure tells which of the two is off.
            QCOMPARE(mirror.ids, expected);
            QCOMPARE(mirror.modelIds(), expected);
        }
    }
};

// Models need no window, so a core application without the GUI is enough.
QTEST_GUILESS_MAIN(TstTaskListModel)
#include "tst_task_list_model.moc"
