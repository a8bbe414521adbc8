/*
 * Keeps the rows of a task list in step with a controller. Each refresh gathers everything the
 * rows depend on, compares it with the snapshot in _shown, and then stops, moves just the
 * selection flag, or builds a new row vector and hands it to the keyed base class. Rows carry the
 * task record and a few cheap values to compare; texts are made by cardOf when data() first asks
 * for one. The snapshot, the list titles and their generation must be updated before rows are
 * made, since the rows are stamped from them.
 */
#include "task_list_model.h"

#include "models/local_day.h"
#include "presentation/date_formatters.h"
#include "qml/app/controller_binding.h"
#include "qml/components/shown_text.h"
#include "qml/tasks/task_view_clock.h"
#include "state/todo_controller.h"

using namespace Qt::StringLiterals;

namespace {

const QString kFallbackListName = u"Tasks"_s;

// Fills everything but listName, which needs the model's title table and is added by cardOf. Both
// the day tests and the labels come from the one `now` passed in, so they cannot disagree about
// which day it is.
TaskCard makeCard(const TodoTask &task, const DateTime &now)
{
    const LocalDay today = LocalDay::containing(now);
    TaskCard card;
    card.title = shown::bounded(task.title());
    card.isCompleted = task.isCompleted();
    card.isImportant = task.isImportant();
    card.isInMyDay = task.isEffectiveInMyDay(today);
    card.hasNote = !task.note().trimmed().isEmpty();
    card.stepCount = int(task.steps().size());
    card.completedStepCount = task.completedStepsCount();
    if (card.stepCount > 0)
        card.stepsLabel = u"%1 of %2"_s.arg(card.completedStepCount).arg(card.stepCount);
    if (const auto &due = task.dueDate()) {
        card.dueLabel = DateFormatters::dueStatusLabel(*due, task.isCompleted(), now);
        // Overdue is tested first and so wins over DueToday. Without a due date this block is
        // skipped, leaving NoDueDate and an empty label.
        card.dueState = task.isOverdueOn(today) ? TaskListModel::Overdue
            : today.contains(*due)              ? TaskListModel::DueToday
                                                : TaskListModel::DueLater;
    }
    if (const auto &reminder = task.reminderAt())
        card.reminderLabel = DateFormatters::reminderLabel(*reminder, now);
    return card;
}

} // namespace

const QString &TaskRow::id() const
{
    return isPill ? TaskListModel::kCompletedPillId : task.id();
}

bool TaskRow::operator==(const TaskRow &o) const
{
    // The card is left out because it is derived and may not have been made yet. The pill keeps
    // the default labelDay and listTitles, so a new day or a renamed list does not make it differ.
    return sharesId(o) && isSelected == o.isSelected && listTitles == o.listTitles && labelDay == o.labelDay
        && completedCount == o.completedCount && pillExpanded == o.pillExpanded;
}

const TaskCard &TaskListModel::cardOf(const TaskRow &row) const
{
    if (!row.card) {
        // The labels are for the row's day; a new day brings a refresh that replaces the row.
        DateTime now = TaskViewClock::clock().now();
        // A row built on 5 January but first read at 00:01 on the 6th gets its labels as of 12:00
        // on the 5th, so it agrees with rows whose cards were made before midnight.
        if (now.localDate() != row.labelDay)
            now = DateTime::fromLocal(row.labelDay.year(), row.labelDay.month(), row.labelDay.day(), 12, 0);
        TaskCard card = makeCard(row.task, now);
        card.listName = _listTitles.value(row.task.listId(), _fallbackTitle);
        row.card = std::make_shared<const TaskCard>(std::move(card));
    }
    return *row.card;
}

TaskListModel::TaskListModel(QObject *parent) : KeyedRowsModel<TaskRow>(parent)
{ }

void TaskListModel::setController(TodoController *controller)
{
    if (velkin::rebindController(this, _controller, _connection, controller, &TaskListModel::refresh,
                                 velkin::workspaceSignal | velkin::selectionSignal))
        Q_EMIT controllerChanged();
}

bool TaskListModel::Inputs::sameAs(const Inputs &o) const
{
    return sameRowsAs(o) && selectedTaskId == o.selectedTaskId;
}

bool TaskListModel::Inputs::sameRowsAs(const Inputs &o) const
{
    // Lists are compared by data pointer and size, not by element, so the cost does not grow with
    // the number of tasks. This works because the snapshot holds a share of the data, which forces
    // a writer to detach to a new address. Equal contents at another address count as a change and
    // only cost a rebuild.
    return tasks.constData() == o.tasks.constData() && tasks.size() == o.tasks.size()
        && lists.constData() == o.lists.constData() && lists.size() == o.lists.size()
        && selectedListId == o.selectedListId && searchQuery == o.searchQuery && sortOption == o.sortOption
        && showCompleted == o.showCompleted && day == o.day;
}

// Expects rows that already match the controller in all but the selection, and a non-null
// _controller; refresh checks both before calling. A selected task that has no row, such as a
// completed one in the collapsed section, leaves `after` at -1, so the old flag is just cleared.
void TaskListModel::moveSelection(const QString &taskId)
{
    // Found by the selection flag and by the record, not by id: no table of 100,000 ids is needed.
    const std::optional<TodoTask> task = taskId.isEmpty() ? std::nullopt : _controller->taskById(taskId);
    int before = -1;
    int after = -1;
    // Stops once both rows are found, or at the old one alone when nothing is to be selected.
    for (int r = 0; r < rowCount() && (before < 0 || (task && after < 0)); ++r) {
        const TaskRow &row = *rowAt(r);
        if (row.isSelected)
            before = r;
        if (task && !row.isPill && row.task.isCopyOf(*task))
            after = r;
    }
    // Covers the same row found twice as well as neither found (both -1).
    if (before == after)
        return;
    if (before >= 0)
        changeRow(before, [](TaskRow &r) { r.isSelected = false; }, {IsSelectedRole});
    if (after >= 0)
        changeRow(after, [](TaskRow &r) { r.isSelected = true; }, {IsSelectedRole});
}

// Must run before replaceRows: rowAt still gives the old rows here, while `next` holds the new
// ones. At most one row gets flagged, as each match returns.
void TaskListModel::markSelected(std::vector<TaskRow> &next, const QString &taskId) const
{
    if (taskId.isEmpty())
        return;
    // Most often the selected record is the one selected before: found by its address, without
    // reading every row's id.
    const TaskRow *before = nullptr;
    for (int r = 0; r < rowCount() && !before; ++r)
        if (rowAt(r)->isSelected)
            before = rowAt(r);
    if (before && before->task.id() == taskId)
        for (TaskRow &row : next)
            if (!row.isPill && row.task.isCopyOf(before->task)) {
                row.isSelected = true;
                return;
            }
    // Reached when the selection moved along with another change, when the selected record itself
    // was changed and is no longer a copy of the old one, or when the task is not among the new
    // rows.
    for (TaskRow &row : next)
        if (!row.isPill && row.task.id() == taskId) {
            row.isSelected = true;
            return;
        }
}

void TaskListModel::refresh()
{
    std::vector<TaskRow> next;
    bool sameRecords = false;
    int open = 0;
    int completed = 0;
    if (_controller) {
        const DateTime now = TaskViewClock::clock().now();
        Inputs inputs {
            .tasks = _controller->allTasks(),
            .lists = _controller->lists(),
            .selectedListId = _controller->selectedListId(),
            .searchQuery = _controller->searchQuery(),
            .selectedTaskId = _controller->selectedTaskIdText(),
            .sortOption = _controller->sortOption(),
            .showCompleted = _controller->showCompleted(),
            .day = now.localDate(),
        };
        if (_shown && _shown->sameAs(inputs))
            return;
        if (_shown && _shown->sameRowsAs(inputs)) {
            // Only the selection moved: two rows change, the rest are not rebuilt.
            _shown->selectedTaskId = inputs.selectedTaskId;
            moveSelection(_shown->selectedTaskId);
            return;
        }
        // No task changed since the rows were made: a row's record tells its id.
        sameRecords = _shown && _shown->tasks.constData() == inputs.tasks.constData()
            && _shown->tasks.size() == inputs.tasks.size();
        _shown = std::move(inputs);

        // A list's bounded title once per list; a new generation when any differs, so the rows
        // (whose cards show them) are replaced.
        QHash<QString, QString> titles;
        titles.reserve(_shown->lists.size());
        for (const TodoList &list : std::as_const(_shown->lists)) // no detach: it must stay shared
            titles.insert(list.id(), shown::bounded(list.title()));
        if (_fallbackTitle.isNull())
            _fallbackTitle = shown::bounded(kFallbackListName);
        // Raising the generation, say from 4 to 5, makes each new task row unequal to its old one,
        // so cards holding an old list name are dropped.
        if (titles != _listTitles) {
            _listTitles = std::move(titles);
            ++_listTitlesGeneration;
        }

        const QDate todayDate = _shown->day;

        // One filtered and sorted pass; open and completed tasks keep its order. Its records are
        // moved into the rows, not copied.
        QList<TodoTask> visible = _controller->visibleTasks();
        QList<TodoTask> completedTasks;
        const bool expanded = _shown->showCompleted;
        // The extra place is for the pill.
        next.reserve(size_t(visible.size()) + 1);
        const auto add = [&](TodoTask &&task) {
            TaskRow row;
            row.task = std::move(task);
            row.labelDay = todayDate;
            row.listTitles = _listTitlesGeneration;
            next.push_back(std::move(row));
        };
        for (TodoTask &task : visible) {
            if (!task.isCompleted())
                add(std::move(task));
            else if (expanded)
                completedTasks.append(std::move(task));
            else
                ++completed;
        }
        // Only one of the two counts can be above zero: collapsed tasks were counted in the loop,
        // expanded ones were collected.
        completed += int(completedTasks.size());
        // Read before the pill and the completed rows are added. With 3 open and 2 completed
        // tasks, open is 3, and the model ends with 4 rows collapsed or 6 expanded.
        open = int(next.size());
        if (completed > 0) {
            TaskRow pill;
            pill.isPill = true;
            pill.completedCount = completed;
            pill.pillExpanded = expanded;
            next.push_back(std::move(pill));
            for (TodoTask &task : completedTasks)
                add(std::move(task));
        }
        markSelected(next, _shown->selectedTaskId);
    } else {
        // Without a controller `next` stays empty, so the rows and counts are cleared; dropping
        // the snapshot makes the next controller start with a full build.
        _shown.reset();
    }
    replaceRows(std::move(next), sameRecords);
    // The row count is checked too because expanding the section changes it, 4 to 6 in the case
    // above, while both task counts stay the same. `count` is notified by this signal as well.
    if (open != _openCount || completed != _completedCount || rowCount() != _shownCount) {
        _openCount = open;
        _completedCount = completed;
        _shownCount = rowCount();
        Q_EMIT countsChanged();
    }
}

int TaskListModel::indexOfTask(const QString &taskId) const
{
    // The pill has a row id like any task, so it is turned away here to keep its row from passing
    // for a task.
    return taskId == kCompletedPillId ? -1 : indexOfId(taskId);
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    const TaskRow *row = rowAt(index.row());
    if (!row || index.parent().isValid())
        return {};
    // These roles are answered from the row itself, so reading them does not cause a card to be
    // made.
    switch (role) {
    case KindRole:
        return row->isPill ? CompletedPillRowKind : TaskRowKind;
    case TaskIdRole:
        return row->isPill ? QString() : row->id();
    case IsSelectedRole:
        return row->isSelected;
    case PillLabelRole:
        return row->isPill ? u"Completed  %1"_s.arg(row->completedCount) : QString();
    case PillExpandedRole:
        return row->pillExpanded;
    default:
        break;
    }
    // The pill has no task to make a card from; one shared default card gives its task roles empty
    // texts, zeros and NoDueDate.
    static const TaskCard kPillCard;
    const TaskCard &card = row->isPill ? kPillCard : cardOf(*row);
    switch (role) {
    case TitleRole:
    case Qt::DisplayRole:
        return card.title;
    case IsCompletedRole:
        return card.isCompleted;
    case IsImportantRole:
        return card.isImportant;
    case IsInMyDayRole:
        return card.isInMyDay;
    case HasNoteRole:
        return card.hasNote;
    case StepCountRole:
        return card.stepCount;
    case CompletedStepCountRole:
        return card.completedStepCount;
    case ListNameRole:
        return card.listName;
    case StepsLabelRole:
        return card.stepsLabel;
    case DueLabelRole:
        return card.dueLabel;
    case DueStateRole:
        return card.dueState;
    case ReminderLabelRole:
        return card.reminderLabel;
    default:
        return {};
    }
}

QHash<int, QByteArray> TaskListModel::roleNames() const
{
    return {
        {KindRole, "kind"},
        {TaskIdRole, "taskId"},
        {TitleRole, "title"},
        {IsCompletedRole, "isCompleted"},
        {IsImportantRole, "isImportant"},
        {IsInMyDayRole, "isInMyDay"},
        {IsSelectedRole, "isSelected"},
        {HasNoteRole, "hasNote"},
        {StepCountRole, "stepCount"},
        {CompletedStepCountRole, "completedStepCount"},
        {ListNameRole, "listName"},
        {StepsLabelRole, "stepsLabel"},
        {DueLabelRole, "dueLabel"},
        {DueStateRole, "dueState"},
        {ReminderLabelRole, "reminderLabel"},
        {PillLabelRole, "pillLabel"},
        {PillExpandedRole, "pillExpanded"},
    };
}
