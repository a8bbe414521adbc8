// Reminders: the operating-system schedule of each task's notification, and the in-app check that
// delivers due reminders while the app runs (an immediate notification, the delivery mark on the
// task, the banner counter). A click on a notification opens its task.
#include "core/async.h"
#include "services/reminder_notification_id.h"
#include "state/todo_controller.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

ReminderNotificationBackend &TodoController::reminderBackend()
{
    return _reminders->backend();
}

QString TodoController::_reminderBody(const TodoTask &task) const
{
    return ReminderScheduler::bodyFor(listNameForTask(task));
}

bool TodoController::canShowReminderNotifications() const
{
    return _reminders->canShowNotifications();
}

void TodoController::startReminderWatcher()
{
    _reminders->setActive(true);
    QPointer<TodoController> self(this);
    reminderBackend().setAvailabilityCallback([self] {
        if (self)
            self->notifyListeners();
    });
    velkin::startDetached(_initializeReminderBackend());
    _reminders->armNextCheck(_workspace);
}

QCoro::Task<> TodoController::_initializeReminderBackend()
{
    QPointer<TodoController> self(this);
    // A named callback: a temporary inside the co_await expression is destroyed twice by GCC 12.
    ReminderNotificationBackend::TapCallback onTap = [self](const QString &taskId) {
        if (self)
            self->openTaskFromNotification(taskId);
    };
    co_await reminderBackend().initialize(std::move(onTap));
    // The backend swallows its failures, so this runs whether or not it connected. The workspace
    // may not be installed yet (a large offline cache is still being read): whatever arrives
    // later goes through _rearmReminders.
    if (!self || _disposed)
        co_return;
    _reminders->setBackendReady();
    _reminders->resyncAll(_workspace);
    co_await checkDueReminders();
}

void TodoController::_rearmReminders()
{
    if (!_reminders->isActive() || _disposed)
        return;
    // Before the backend is ready its start-up resync covers the whole workspace anyway.
    if (_reminders->isBackendReady())
        _reminders->syncChanged(_workspace);
    _reminders->armNextCheck(_workspace);
}

void TodoController::_requestReminderPermissions()
{
    velkin::startDetached(reminderBackend().requestPermissionsIfNeeded());
}

QCoro::Task<QList<TodoTask>> TodoController::checkDueReminders()
{
    QPointer<TodoController> self(this);
    ReminderNotificationBackend *backend = &reminderBackend();
    const DateTime now = _now();
    QList<TodoTask> fired;

    const QList<TodoTask> snapshot = _workspace.tasks();
    for (const TodoTask &snapshotTask : snapshot) {
        if (!_reminders->isDueNow(snapshotTask, now))
            continue;
        // The list may have changed while an earlier reminder was being shown: a task deleted,
        // completed or already delivered by an overlapping check in the meantime is skipped, so
        // nothing is shown twice or for a task that is gone.
        const std::optional<TodoTask> current = taskById(snapshotTask.id());
        if (!current || !_reminders->isDueNow(*current, now))
            continue;

        const DateTime remindedAt = *current->reminderAt();
        const QString taskId = current->id();
        const int id = notificationIdForTask(taskId);
        const QString title = current->title();
        const QString body = _reminderBody(*current);
        // Marked before waiting, so a check that starts meanwhile does not deliver it again.
        _reminders->markDelivered(taskId, remindedAt);
        _updateTask(taskId,
                    [&](const TodoTask &task) { return task.copyWith({.reminderNotifiedAt = remindedAt}); });
        const TodoTask marked = current->copyWith({.reminderNotifiedAt = remindedAt});

        // Replaces the scheduled copy, unless that one is already on screen.
        co_await backend->showDue(title, body, id, remindedAt, taskId);
        if (!self)
            co_return fired;

        const TodoTask delivered = taskById(taskId).value_or(marked);
        fired.append(delivered);
        _reminderAlertTask = delivered;
        ++_reminderAlertToken;
    }

    if (!fired.isEmpty())
        notifyListeners();
    _reminders->armNextCheck(_workspace);
    co_return fired;
}

void TodoController::openTaskFromNotification(QString taskId)
{
    const std::optional<TodoTask> task = taskById(taskId);
    if (!task)
        return;
    if (task->isEffectiveInMyDay(_now()))
        _selectedListId = SmartListIds::myDay;
    else if (listById(task->listId()))
        _selectedListId = task->listId();
    _searchQuery.clear();
    _selectedTaskId = task->id();
    _pendingOpenTaskId = task->id();
    _reminderAlertTask.reset();
    ++_showListRequestToken;
    ++_pendingOpenRequestToken;
    notifyListeners();
}
