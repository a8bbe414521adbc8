// Reminders: the operating-system schedule of each task's notification, and the in-app check that
// delivers due reminders while the app runs (an immediate notification, the delivery mark on the
// task, the banner counter). A click on a notification opens its task.
#include "core/async.h"
#include "services/platform_reminder_backend.h"
#include "services/reminder_notification_id.h"
#include "state/todo_controller.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The check runs at least this often while a reminder lies ahead, so a clock that jumped or a
// machine that slept is noticed within a minute.
constexpr qint64 kLongestCheckDelayMicros = 60 * DateTime::kMicrosPerSecond;
constexpr qint64 kShortestCheckDelayMicros = DateTime::kMicrosPerSecond;
} // namespace

ReminderNotificationBackend &TodoController::reminderBackend()
{
    if (!_reminderBackend) {
        // Made here rather than at construction, which does no input or output.
        _ownedReminderBackend = createPlatformReminderBackend(*_clock, *_timers);
        _reminderBackend = _ownedReminderBackend.get();
    }
    return *_reminderBackend;
}

QString TodoController::_reminderBody(const TodoTask &task) const
{
    return u"Reminder • "_s + listNameForTask(task);
}

void TodoController::startReminderWatcher()
{
    _reminderWatcherActive = true;
    velkin::startDetached(_initializeReminderBackend());
    _scheduleNextReminderCheck();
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
    // The backend swallows its failures, so this runs whether or not it connected.
    if (!self || _disposed)
        co_return;
    _resyncAllScheduledReminders();
    co_await checkDueReminders();
}

void TodoController::_resyncAllScheduledReminders()
{
    const QList<TodoTask> tasks = _tasks;
    for (const TodoTask &task : tasks) {
        if (task.reminderAt())
            _syncTaskReminderSchedule(task);
    }
}

void TodoController::_requestReminderPermissions()
{
    velkin::startDetached(reminderBackend().requestPermissionsIfNeeded());
}

void TodoController::_syncTaskReminderSchedule(const TodoTask &task)
{
    const int id = notificationIdForTask(task.id());
    const std::optional<DateTime> &when = task.reminderAt();
    if (!task.isCompleted() && when && *when > _now()) {
        velkin::startDetached(
            reminderBackend().schedule(task.title(), _reminderBody(task), id, *when, task.id()));
    } else {
        velkin::startDetached(reminderBackend().cancel(id));
    }
}

void TodoController::_cancelTaskNotification(const QString &taskId)
{
    velkin::startDetached(reminderBackend().cancel(notificationIdForTask(taskId)));
}

void TodoController::_scheduleNextReminderCheck()
{
    _cancelTimer(_reminderCheckTimer);
    if (!_reminderWatcherActive)
        return;

    const DateTime now = _now();
    std::optional<DateTime> next;
    for (const TodoTask &task : std::as_const(_tasks)) {
        if (task.isCompleted() || !task.reminderAt())
            continue;
        const DateTime minute = task.reminderAt()->truncatedToMinute();
        if (minute > now && (!next || minute < *next))
            next = minute;
    }
    // Nothing ahead: the next command that sets a reminder re-arms the check.
    if (!next)
        return;

    const qint64 delayMicros =
        std::clamp(now.microsTo(*next), kShortestCheckDelayMicros, kLongestCheckDelayMicros);
    // Rounded up: a check that ran before the minute would find nothing due.
    const auto delay =
        std::chrono::milliseconds((delayMicros + DateTime::kMicrosPerMilli - 1) / DateTime::kMicrosPerMilli);
    if (!_reminderCheckTimer) {
        _reminderCheckTimer = _timers->createTimer(this);
        connect(_reminderCheckTimer, &OneShotTimer::timeout, this,
                [this] { velkin::startDetached(checkDueReminders()); });
    }
    _reminderCheckTimer->start(delay);
}

QCoro::Task<QList<TodoTask>> TodoController::checkDueReminders()
{
    QPointer<TodoController> self(this);
    ReminderNotificationBackend *backend = &reminderBackend();
    const DateTime now = _now();
    QList<TodoTask> fired;

    const QList<TodoTask> snapshot = _tasks;
    for (const TodoTask &snapshotTask : snapshot) {
        if (!snapshotTask.isReminderDueAt(now))
            continue;
        // The list may have changed while an earlier reminder was being shown: a task deleted,
        // completed or already delivered by an overlapping check in the meantime is skipped, so
        // nothing is shown twice or for a task that is gone.
        const std::optional<TodoTask> current = taskById(snapshotTask.id());
        if (!current || !current->isReminderDueAt(now))
            continue;

        const DateTime remindedAt = *current->reminderAt();
        const QString taskId = current->id();
        const int id = notificationIdForTask(taskId);
        const QString title = current->title();
        const QString body = _reminderBody(*current);
        // Marked before waiting, so a check that starts meanwhile does not deliver it again.
        _updateTask(taskId,
                    [&](const TodoTask &task) { return task.copyWith({.reminderNotifiedAt = remindedAt}); });
        const TodoTask marked = current->copyWith({.reminderNotifiedAt = remindedAt});

        // The scheduled copy must not fire as well.
        co_await backend->cancel(id);
        if (!self)
            co_return fired;
        co_await backend->showImmediate(title, body, id, taskId);
        if (!self)
            co_return fired;

        const TodoTask delivered = taskById(taskId).value_or(marked);
        fired.append(delivered);
        _reminderAlertTask = delivered;
        ++_reminderAlertToken;
    }

    if (!fired.isEmpty())
        notifyListeners();
    _scheduleNextReminderCheck();
    co_return fired;
}

void TodoController::openTaskFromNotification(const QString &taskId)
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
