// Task commands: create, edit, complete, move between lists and delete tasks and their steps.
// Refused input changes nothing; accepted changes replace the task list whole, queue the task
// and notify once.
#include "state/todo_controller.h"

using namespace Qt::StringLiterals;

namespace {
// An invalid QDateTime, such as a default-constructed one, stands for "no date". The overloads
// that take a QDateTime pass it through here, so an invalid value clears the due date or the
// reminder instead of being stored.
std::optional<DateTime> fromQml(const QDateTime &dateTime)
{
    return dateTime.isValid() ? std::optional(DateTime::fromQDateTime(dateTime)) : std::nullopt;
}
} // namespace

// Rebuilds the whole task list, running change on the task with the id and copying the others, and
// returns whether the id was found. The new list goes into the workspace before the change is
// queued and before listeners run, so both meet the new state. Listeners are notified in either
// case, so callers need no notification of their own for the edit itself.
bool TodoController::_updateTask(const QString &id, const std::function<TodoTask(const TodoTask &)> &change,
                                 bool debounceCache)
{
    bool replaced = false;
    QList<TodoTask> tasks;
    tasks.reserve(_workspace.tasks().size());
    for (const TodoTask &task : std::as_const(_workspace.tasks())) {
        if (task.id() == id) {
            tasks.append(change(task));
            replaced = true;
        } else {
            tasks.append(task);
        }
    }
    if (replaced) {
        // Going through setTasks also drops the workspace's id table, so a taskById right after
        // this call finds the changed record.
        _workspace.setTasks(std::move(tasks));
        _sync->queueChange(RecordKind::task, id, debounceCache);
    }
    notifyListeners();
    return replaced;
}

// A title that is blank after trimming is refused before an id is made. The active list decides
// the rest: with My Day selected and no date given, the task is stored under SmartListIds::tasks
// with inMyDay set and today as its due date.
void TodoController::addTask(const QString &title, std::optional<DateTime> dueDate, bool important)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    // An unknown selected id gives the first list here, so there is a list to add to even when the
    // selection is out of date.
    const TodoList list = activeList();
    const DateTime now = _now();
    const DateTime today = now.startOfLocalDay();
    const std::optional<SmartListType> type = list.smartType();

    TodoTask::Fields fields;
    fields.id = _generateId(u"t"_s);
    fields.title = trimmed;
    // Smart lists other than tasks select by flag or date and own no tasks, so a task added under
    // one of them is stored under the tasks list.
    fields.listId = type ? SmartListIds::tasks : list.id();
    fields.createdAt = now;
    // For a custom list type is empty, and an empty optional equals no enumerator, so neither flag
    // is set by the list.
    fields.inMyDay = type == SmartListType::myDay;
    fields.isImportant = important || type == SmartListType::important;
    // A given date wins over the list's default. It is cut to local midnight, 15:30 becoming 00:00
    // of that day, because sorting by due date compares instants and expects midnights. Without a
    // default date, a task added under Planned would not show there.
    if (dueDate)
        fields.dueDate = dueDate->startOfLocalDay();
    else if (type == SmartListType::planned || type == SmartListType::myDay)
        fields.dueDate = today;

    const TodoTask task(std::move(fields));
    QList<TodoTask> tasks = _workspace.tasks();
    // The newest task goes first, in line with the newest-first order that setTasksNewestFirst
    // gives to loaded tasks.
    tasks.prepend(task);
    _workspace.setTasks(std::move(tasks));
    _sync->queueCreated(RecordKind::task, task.id());
    notifyListeners();
}

void TodoController::addTask(const QString &title, const QDateTime &dueDate, bool important)
{
    addTask(title, fromQml(dueDate), important);
}

void TodoController::updateTaskTitle(QString taskId, const QString &title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    // Title and note edits pass true for debounceCache, which is handed on to the sync queue; the
    // other commands here leave it at its default.
    _updateTask(
        taskId, [&](const TodoTask &task) { return task.copyWith({.title = trimmed}); }, true);
}

void TodoController::updateTaskNote(QString taskId, const QString &note)
{
    // Unlike a title, a note is neither trimmed nor refused when empty, so the user can erase it.
    _updateTask(
        taskId, [&](const TodoTask &task) { return task.copyWith({.note = note}); }, true);
}

void TodoController::updateTaskDueDate(QString taskId, std::optional<DateTime> date)
{
    // Both branches drop an earlier My Day dismissal: it was made under the old date and must not
    // hide the task under the new one.
    _updateTask(taskId, [&](const TodoTask &task) {
        if (!date)
            return task.copyWith({.clearDueDate = true, .clearMyDayDismissedOn = true});
        return task.copyWith({.dueDate = date->startOfLocalDay(), .clearMyDayDismissedOn = true});
    });
}

void TodoController::updateTaskDueDate(QString taskId, const QDateTime &date)
{
    updateTaskDueDate(taskId, fromQml(date));
}

void TodoController::updateTaskReminder(QString taskId, std::optional<DateTime> reminderAt)
{
    // Permission is asked for when a reminder is set, not when it is cleared. Seconds are cut off,
    // so 09:30:45 is kept as 09:30.
    if (reminderAt) {
        reminderAt = reminderAt->truncatedToMinute();
        _requestReminderPermissions();
    }
    // The notified mark is cleared along with either change, since it belongs to the previous
    // reminder time.
    const bool found = _updateTask(taskId, [&](const TodoTask &task) {
        if (!reminderAt)
            return task.copyWith({.clearReminder = true, .clearReminderNotifiedAt = true});
        return task.copyWith({.reminderAt = *reminderAt, .clearReminderNotifiedAt = true});
    });
    if (found) {
        // Set again by the user: delivered again, even for a minute already shown.
        _reminders->forgetDelivery(taskId);
        // The task is read back from the workspace because _updateTask stored a new record; the
        // reminder service must get that one and not the state before the edit.
        if (const auto task = taskById(taskId))
            _reminders->syncTask(_workspace, *task);
    }
    // Runs last, once the workspace holds the new time, because the next check is worked out from
    // the workspace passed in.
    _reminders->armNextCheck(_workspace);
}

void TodoController::updateTaskReminder(QString taskId, const QDateTime &reminderAt)
{
    updateTaskReminder(taskId, fromQml(reminderAt));
}

void TodoController::toggleTaskCompleted(QString taskId)
{
    const DateTime now = _now();
    // The completion time is set and cleared together with the flag, so a reopened task carries no
    // old completedAt.
    const bool found = _updateTask(taskId, [&](const TodoTask &task) {
        if (task.isCompleted())
            return task.copyWith({.isCompleted = false, .clearCompletedAt = true});
        return task.copyWith({.isCompleted = true, .completedAt = now});
    });
    if (found) {
        // Completion is handed to the reminder service as well, with the record read back after
        // the change.
        if (const auto task = taskById(taskId))
            _reminders->syncTask(_workspace, *task);
    }
    _reminders->armNextCheck(_workspace);
}

void TodoController::toggleTaskImportant(QString taskId)
{
    _updateTask(taskId,
                [](const TodoTask &task) { return task.copyWith({.isImportant = !task.isImportant()}); });
}

void TodoController::toggleTaskMyDay(QString taskId)
{
    const DateTime now = _now();
    const DateTime today = now.startOfLocalDay();
    // The toggle goes by whether the task effectively is in My Day, not by the inMyDay flag alone.
    // A task shown there only for its due date has the flag off; flipping the flag would add it
    // again, so it is dismissed with today's date instead.
    _updateTask(taskId, [&](const TodoTask &task) {
        if (!task.isEffectiveInMyDay(now))
            return task.copyWith({.inMyDay = true, .clearMyDayDismissedOn = true});
        // A task that its due date alone would bring back is dismissed for the rest of today.
        if (task.isAutoIncludedInMyDayOn(now))
            return task.copyWith({.inMyDay = false, .myDayDismissedOn = today});
        return task.copyWith({.inMyDay = false, .clearMyDayDismissedOn = true});
    });
}

void TodoController::addTaskStep(QString taskId, const QString &stepTitle)
{
    const QString trimmed = stepTitle.trimmed();
    if (trimmed.isEmpty())
        return;
    const QString stepId = _generateId(u"s"_s);
    // Steps are part of the task record, so a step edit copies the step list, changes the copy and
    // queues the whole task under the task's id. A new step goes last.
    _updateTask(taskId, [&](const TodoTask &task) {
        QList<TaskStep> steps = task.steps();
        steps.append(TaskStep(stepId, trimmed));
        return task.copyWith({.steps = steps});
    });
}

void TodoController::toggleTaskStep(QString taskId, const QString &stepId)
{
    _updateTask(taskId, [&](const TodoTask &task) {
        QList<TaskStep> steps;
        steps.reserve(task.steps().size());
        for (const TaskStep &step : task.steps())
            steps.append(step.id() == stepId ? step.copyWith(!step.isCompleted()) : step);
        return task.copyWith({.steps = steps});
    });
}

void TodoController::deleteTaskStep(QString taskId, const QString &stepId)
{
    _updateTask(taskId, [&](const TodoTask &task) {
        QList<TaskStep> steps = task.steps();
        steps.removeIf([&](const TaskStep &step) { return step.id() == stepId; });
        return task.copyWith({.steps = steps});
    });
}

// Tells whether a drop would change anything: a list that already shows the task refuses it. The
// cases are the opposite of the rule in WorkspaceViews::listShows, so a change to one calls for a
// change to the other.
bool TodoController::canDropTaskOnList(const TodoTask &task, const TodoList &list) const
{
    if (!list.smartType())
        return task.listId() != list.id();
    switch (*list.smartType()) {
    case SmartListType::tasks:
        return task.listId() != SmartListIds::tasks;
    case SmartListType::myDay:
        return !task.isEffectiveInMyDay(_now());
    case SmartListType::important:
        return !task.isImportant();
    case SmartListType::planned:
        return !task.dueDate().has_value();
    }
    return false;
}

bool TodoController::canDropTaskOnList(const QString &taskId, const QString &listId) const
{
    const auto task = taskById(taskId);
    const auto list = listById(listId);
    return task && list && canDropTaskOnList(*task, *list);
}

bool TodoController::moveTaskToList(QString taskId, const QString &listId)
{
    // Both are copies, so they stay usable after _updateTask replaces the task list below.
    const auto task = taskById(taskId);
    const auto list = listById(listId);
    if (!task || !list || !canDropTaskOnList(*task, *list))
        return false;

    const DateTime today = _today();
    const std::optional<SmartListType> type = list->smartType();
    // Only a custom list or the tasks list changes where the task is stored; the other smart lists
    // set the flag or date that makes them show it. Planned cannot overwrite a due date, because
    // canDropTaskOnList has already refused tasks that have one.
    _updateTask(taskId, [&](const TodoTask &t) {
        if (!type)
            return t.copyWith({.listId = list->id()});
        switch (*type) {
        case SmartListType::tasks:
            return t.copyWith({.listId = SmartListIds::tasks});
        case SmartListType::important:
            return t.copyWith({.isImportant = true});
        case SmartListType::myDay:
            return t.copyWith({.inMyDay = true, .clearMyDayDismissedOn = true});
        case SmartListType::planned:
            return t.copyWith({.dueDate = today, .clearMyDayDismissedOn = true});
        }
        return t;
    });

    // A move can take the selected task out of the current view, which would leave the selection
    // on a hidden task. _updateTask has already notified, so a second notification goes out only
    // if the selection is cleared.
    if (_selectedTaskId == taskId) {
        const QList<TodoTask> visible = visibleTasks();
        const bool stillVisible = std::any_of(visible.cbegin(), visible.cend(),
                                              [&](const TodoTask &t) { return t.id() == taskId; });
        if (!stillVisible) {
            _selectedTaskId.reset();
            notifyListeners();
        }
    }
    return true;
}

// The id is taken by value, so it stays valid when the selection is reset below, even if the
// caller passed the selected id itself.
void TodoController::deleteTask(QString taskId)
{
    // An unknown id ends here, with nothing queued and nobody notified.
    if (_workspace.taskIndex(taskId) < 0)
        return;
    QList<TodoTask> tasks = _workspace.tasks();
    tasks.removeIf([&](const TodoTask &task) { return task.id() == taskId; });
    _workspace.setTasks(std::move(tasks));
    if (_selectedTaskId == taskId)
        _selectedTaskId.reset();
    _reminders->cancelTask(taskId);
    _sync->queueDeleted(RecordKind::task, taskId);
    // Comes after setTasks, so the deleted task no longer counts when the next check is chosen.
    _reminders->armNextCheck(_workspace);
    notifyListeners();
}
