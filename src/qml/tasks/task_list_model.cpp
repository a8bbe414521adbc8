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
        card.dueState = task.isOverdueOn(today) ? TaskListModel::Overdue
            : today.contains(*due)              ? TaskListModel::DueToday
                                                : TaskListModel::DueLater;
    }
    if (const auto &reminder = task.reminderAt())
        card.reminderLabel = DateFormatters::reminderLabel(*reminder, now);
    return card;
}

} // namespace

bool TaskRow::operator==(const TaskRow &o) const
{
    return id == o.id && isPill == o.isPill && isSelected == o.isSelected && (isPill || task.isCopyOf(o.task))
        && listName == o.listName && labelDay == o.labelDay && pillLabel == o.pillLabel
        && pillExpanded == o.pillExpanded;
}

const TaskCard &TaskListModel::cardOf(const TaskRow &row) const
{
    if (!row.card) {
        // The labels are for the row's day; a new day brings a refresh that replaces the row.
        DateTime now = TaskViewClock::clock().now();
        if (now.localDate() != row.labelDay)
            now = DateTime::fromLocal(row.labelDay.year(), row.labelDay.month(), row.labelDay.day(), 12, 0);
        row.card = std::make_shared<const TaskCard>(makeCard(row.task, now));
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
    return tasks.constData() == o.tasks.constData() && tasks.size() == o.tasks.size()
        && lists.constData() == o.lists.constData() && lists.size() == o.lists.size()
        && selectedListId == o.selectedListId && searchQuery == o.searchQuery && sortOption == o.sortOption
        && showCompleted == o.showCompleted && day == o.day;
}

void TaskListModel::selectRow(const QString &taskId, bool selected)
{
    const int row = taskId.isEmpty() ? -1 : indexOfTask(taskId);
    if (row >= 0 && rowAt(row)->isSelected != selected)
        changeRow(row, [selected](TaskRow &r) { r.isSelected = selected; }, {IsSelectedRole});
}

void TaskListModel::refresh()
{
    std::vector<TaskRow> next;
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
            const QString before = std::exchange(_shown->selectedTaskId, inputs.selectedTaskId);
            selectRow(before, false);
            selectRow(_shown->selectedTaskId, true);
            return;
        }
        _shown = std::move(inputs);

        const QDate todayDate = _shown->day;
        QHash<QString, QString> listNames;
        for (const TodoList &list : std::as_const(_shown->lists)) // no detach: it must stay shared
            listNames.insert(list.id(), list.title());
        const QString &selected = _shown->selectedTaskId;

        // One filtered and sorted pass; open and completed tasks keep its order.
        const QList<TodoTask> visible = _controller->visibleTasks();
        QList<TodoTask> completedTasks;
        for (const TodoTask &task : visible)
            if (task.isCompleted())
                completedTasks.append(task);
        completed = int(completedTasks.size());
        open = int(visible.size()) - completed;
        const bool expanded = _shown->showCompleted;
        next.reserve(size_t(open + (completed > 0 ? 1 + (expanded ? completed : 0) : 0)));

        // A list's bounded title once per list, shared by its rows.
        QHash<QString, QString> shownNames;
        shownNames.reserve(listNames.size());
        for (auto it = listNames.cbegin(); it != listNames.cend(); ++it)
            shownNames.insert(it.key(), shown::bounded(it.value()));
        const QString fallbackName = shown::bounded(kFallbackListName);
        // Rows of one list tend to come together: the last list looked up is asked first.
        QString lastListId;
        QString lastListName;
        // A row equal to the old one keeps the old one, with the card already worked out for it.
        const auto add = [&](const TodoTask &task) {
            TaskRow row;
            row.id = task.id();
            row.isSelected = !selected.isEmpty() && row.id == selected;
            row.task = task;
            if (task.listId() != lastListId || lastListName.isNull()) {
                lastListId = task.listId();
                lastListName = shownNames.value(lastListId, fallbackName);
            }
            row.listName = lastListName;
            row.labelDay = todayDate;
            next.push_back(std::move(row));
        };
        for (const TodoTask &task : visible)
            if (!task.isCompleted())
                add(task);
        if (completed > 0) {
            TaskRow pill;
            pill.id = kCompletedPillId;
            pill.isPill = true;
            pill.pillLabel = u"Completed  %1"_s.arg(completed);
            pill.pillExpanded = expanded;
            next.push_back(std::move(pill));
            if (expanded)
                for (const TodoTask &task : completedTasks)
                    add(task);
        }
    } else {
        _shown.reset();
    }
    replaceRows(std::move(next));
    if (open != _openCount || completed != _completedCount || rowCount() != _shownCount) {
        _openCount = open;
        _completedCount = completed;
        _shownCount = rowCount();
        Q_EMIT countsChanged();
    }
}

int TaskListModel::indexOfTask(const QString &taskId) const
{
    return taskId == kCompletedPillId ? -1 : indexOfId(taskId);
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    const TaskRow *row = rowAt(index.row());
    if (!row || index.parent().isValid())
        return {};
    switch (role) {
    case KindRole:
        return row->isPill ? CompletedPillRowKind : TaskRowKind;
    case TaskIdRole:
        return row->isPill ? QString() : row->id;
    case IsSelectedRole:
        return row->isSelected;
    case PillLabelRole:
        return row->pillLabel;
    case PillExpandedRole:
        return row->pillExpanded;
    default:
        break;
    }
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
        return row->listName;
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
