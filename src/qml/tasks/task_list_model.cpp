#include "task_list_model.h"
#include "qml/components/shown_text.h"
#include "qml/app/controller_binding.h"

#include "models/local_day.h"
#include "presentation/date_formatters.h"
#include "qml/tasks/task_view_clock.h"
#include "state/todo_controller.h"

using namespace Qt::StringLiterals;

namespace {

const QString kFallbackListName = u"Tasks"_s;

// Texts of one task row for the day `now` falls on; reuses `previous` when nothing it depends on
// changed, so a notification costs no date arithmetic for untouched tasks.
TaskRow taskRow(const TodoTask &task, const QString &fullListName, bool selected, const DateTime &now,
                const LocalDay &today, QDate todayDate, const TaskRow *previous)
{
    const QString listName = shown::bounded(fullListName);
    if (previous && !previous->isPill && &previous->task.fields() == &task.fields()
        && previous->labelDay == todayDate && previous->listName == listName) {
        TaskRow row = *previous;
        row.isSelected = selected;
        return row;
    }
    TaskRow row;
    row.id = task.id();
    row.task = task;
    row.title = shown::bounded(task.title());
    row.isCompleted = task.isCompleted();
    row.isImportant = task.isImportant();
    row.isInMyDay = task.isEffectiveInMyDay(today);
    row.isSelected = selected;
    row.hasNote = !task.note().trimmed().isEmpty();
    row.stepCount = int(task.steps().size());
    row.completedStepCount = task.completedStepsCount();
    row.listName = listName;
    if (row.stepCount > 0)
        row.stepsLabel = u"%1 of %2"_s.arg(row.completedStepCount).arg(row.stepCount);
    if (const auto &due = task.dueDate()) {
        row.dueLabel = DateFormatters::dueStatusLabel(*due, task.isCompleted(), now);
        row.dueState = task.isOverdueOn(today) ? u"overdue"_s
                       : today.contains(*due)  ? u"today"_s
                                               : u"plain"_s;
    } else {
        row.dueState = u"none"_s;
    }
    if (const auto &reminder = task.reminderAt())
        row.reminderLabel = DateFormatters::reminderLabel(*reminder, now);
    row.labelDay = todayDate;
    return row;
}

} // namespace

bool TaskRow::operator==(const TaskRow &o) const
{
    return id == o.id && isPill == o.isPill && title == o.title && isCompleted == o.isCompleted
           && isImportant == o.isImportant && isInMyDay == o.isInMyDay && isSelected == o.isSelected
           && hasNote == o.hasNote && stepCount == o.stepCount && completedStepCount == o.completedStepCount
           && listName == o.listName && stepsLabel == o.stepsLabel && dueLabel == o.dueLabel
           && dueState == o.dueState && reminderLabel == o.reminderLabel && pillLabel == o.pillLabel
           && pillExpanded == o.pillExpanded;
}

TaskListModel::TaskListModel(QObject *parent) : KeyedRowsModel<TaskRow>(parent) {}

void TaskListModel::setController(TodoController *controller)
{
    if (velkin::rebindController(this, _controller, _connection, controller, &TaskListModel::refresh))
        Q_EMIT controllerChanged();
}

void TaskListModel::refresh()
{
    std::vector<TaskRow> next;
    int open = 0;
    int completed = 0;
    if (_controller) {
        const DateTime now = TaskViewClock::clock().now();
        const LocalDay today = LocalDay::containing(now);
        const QDate todayDate = now.localDate();
        QHash<QString, QString> listNames;
        for (const TodoList &list : _controller->lists())
            listNames.insert(list.id(), list.title());
        const QString selected = _controller->selectedTaskIdText();

        const QList<TodoTask> openTasks = _controller->activeIncompleteTasks();
        const QList<TodoTask> completedTasks = _controller->activeCompletedTasks();
        open = int(openTasks.size());
        completed = int(completedTasks.size());
        const bool expanded = _controller->showCompleted();
        next.reserve(size_t(open + (completed > 0 ? 1 + (expanded ? completed : 0) : 0)));

        const auto add = [&](const TodoTask &task) {
            next.push_back(taskRow(task, listNames.value(task.listId(), kFallbackListName),
                                   !selected.isEmpty() && task.id() == selected, now, today, todayDate,
                                   oldRowById(task.id())));
        };
        for (const TodoTask &task : openTasks)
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
    }
    replaceRows(std::move(next));
    if (open != _openCount || completed != _completedCount) {
        _openCount = open;
        _completedCount = completed;
    }
    Q_EMIT countsChanged();
}

int TaskListModel::indexOfTask(const QString &taskId) const
{
    for (int i = 0; i < rowCount(); ++i)
        if (!rows()[size_t(i)].isPill && rows()[size_t(i)].id == taskId)
            return i;
    return -1;
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    const TaskRow *row = rowAt(index.row());
    if (!row || index.parent().isValid())
        return {};
    switch (role) {
    case KindRole: return row->isPill ? u"completedPill"_s : u"task"_s;
    case TaskIdRole: return row->isPill ? QString() : row->id;
    case TitleRole:
    case Qt::DisplayRole: return row->title;
    case IsCompletedRole: return row->isCompleted;
    case IsImportantRole: return row->isImportant;
    case IsInMyDayRole: return row->isInMyDay;
    case IsSelectedRole: return row->isSelected;
    case HasNoteRole: return row->hasNote;
    case StepCountRole: return row->stepCount;
    case CompletedStepCountRole: return row->completedStepCount;
    case ListNameRole: return row->listName;
    case StepsLabelRole: return row->stepsLabel;
    case DueLabelRole: return row->dueLabel;
    case DueStateRole: return row->isPill ? u"none"_s : row->dueState;
    case ReminderLabelRole: return row->reminderLabel;
    case PillLabelRole: return row->pillLabel;
    case PillExpandedRole: return row->pillExpanded;
    default: return {};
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
