// Reminders: the operating-system schedule of each task's notification, and the in-app check that
// delivers due reminders while the app runs (an immediate notification, the delivery mark on the
// task, the banner counter). A click on a notification opens its task.
#include "core/async.h"
#include "services/platform_reminder_backend.h"
#include "services/reminder_notification_id.h"
#include "state/todo_controller.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The check runs at least this often while a reminder lies ahead, so a clock that jumped or a
// machine that slept is noticed within a minute.
constexpr qint64 kLongestCheckDelayMicros = 60 * DateTime::kMicrosPerSecond;
constexpr qint64 kShortestCheckDelayMicros = DateTime::kMicrosPerSecond;

QString reminderBodyFor(const QString &listName)
{
    return u"Reminder • "_s + listName;
}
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
    return reminderBodyFor(listNameForTask(task));
}

bool TodoController::canShowReminderNotifications() const
{
    return !_reminderBackend || _reminderBackend->canShowNotifications();
}

void TodoController::startReminderWatcher()
{
    _reminderWatcherActive = true;
    QPointer<TodoController> self(this);
    reminderBackend().setAvailabilityCallback([self] {
        if (self)
            self->notifyListeners();
    });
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
    // The backend swallows its failures, so this runs whether or not it connected. The workspace
    // may not be installed yet (a large offline cache is still being read): whatever arrives
    // later goes through _rearmReminders.
    if (!self || _disposed)
        co_return;
    _reminderBackendReady = true;
    _resyncAllScheduledReminders();
    co_await checkDueReminders();
}

void TodoController::_resyncAllScheduledReminders()
{
    // Every task is told afresh: a copy scheduled by an earlier run may still be waiting.
    _scheduledReminders.clear();
    const QList<TodoTask> tasks = _workspace.tasks();
    for (const TodoTask &task : tasks) {
        if (task.reminderAt())
            _syncTaskReminderSchedule(task);
    }
}

void TodoController::_rearmReminders()
{
    if (!_reminderWatcherActive || _disposed)
        return;
    // Before the backend is ready its start-up resync covers the whole workspace anyway.
    if (_reminderBackendReady)
        _syncChangedReminderSchedules();
    _scheduleNextReminderCheck();
}

void TodoController::_syncChangedReminderSchedules()
{
    const DateTime now = _now();
    // One look-up table instead of a search of the lists for every task.
    QHash<QString, QString> listNames;
    listNames.reserve(_workspace.lists().size());
    for (const TodoList &list : std::as_const(_workspace.lists()))
        listNames.insert(list.id(), list.title());
    const QList<TodoTask> tasks = _workspace.tasks();
    qsizetype withReminder = 0;
    for (const TodoTask &task : tasks) {
        if (!task.reminderAt())
            continue;
        ++withReminder;
        const auto told = _scheduledReminders.find(task.id());
        if (told == _scheduledReminders.end()) {
            _syncTaskReminderSchedule(task);
            continue;
        }
        const auto listName = listNames.constFind(task.listId());
        const ScheduledReminder current {task.reminderAt(), task.isCompleted(), task.title(),
                                         listName == listNames.constEnd() ? listNameForTask(task)
                                                                          : *listName};
        if (*told == current)
            continue;
        if (told->reminderAt != current.reminderAt || told->completed != current.completed) {
            _syncTaskReminderSchedule(task);
        } else if (!task.isCompleted() && *task.reminderAt() > now) {
            // Only the texts changed: the copy still ahead carries the new ones.
            _syncTaskReminderSchedule(task);
        } else {
            // A reminder already shown stays on screen as it was.
            *told = current;
        }
    }
    // Every task with a reminder has its entry now; any other entry is of a task whose reminder
    // was cleared, or of a task gone (deleted elsewhere, or replaced by another user's).
    if (withReminder == _scheduledReminders.size())
        return;
    QHash<QString, qsizetype> indexById;
    indexById.reserve(tasks.size());
    for (qsizetype i = 0; i < tasks.size(); ++i)
        indexById.insert(tasks[i].id(), i);
    const QStringList told = _scheduledReminders.keys();
    for (const QString &id : told) {
        const qsizetype i = indexById.value(id, -1);
        if (i < 0)
            _cancelTaskNotification(id);
        else if (!tasks[i].reminderAt())
            _syncTaskReminderSchedule(tasks[i]);
    }
}

void TodoController::_dropReminderState()
{
    // Demo mode's reminders were never covered by the sign-out's cancelAll; after one, these
    // cancels find nothing left.
    const QStringList told = _scheduledReminders.keys();
    for (const QString &id : told)
        _cancelTaskNotification(id);
    _deliveredReminders.clear();
}

bool TodoController::_isReminderDueNow(const TodoTask &task, const DateTime &now) const
{
    if (!task.isReminderDueAt(now))
        return false;
    const auto delivered = _deliveredReminders.constFind(task.id());
    return delivered == _deliveredReminders.constEnd()
        || *delivered != task.reminderAt()->truncatedToMinute();
}

void TodoController::_requestReminderPermissions()
{
    velkin::startDetached(reminderBackend().requestPermissionsIfNeeded());
}

void TodoController::_syncTaskReminderSchedule(const TodoTask &task)
{
    const int id = notificationIdForTask(task.id());
    const std::optional<DateTime> &when = task.reminderAt();
    const QString listName = listNameForTask(task);
    if (when)
        _scheduledReminders.insert(task.id(), {when, task.isCompleted(), task.title(), listName});
    else
        _scheduledReminders.remove(task.id());
    if (!task.isCompleted() && when && *when > _now()) {
        velkin::startDetached(
            reminderBackend().schedule(task.title(), reminderBodyFor(listName), id, *when, task.id()));
    } else {
        velkin::startDetached(reminderBackend().cancel(id));
    }
}

void TodoController::_cancelTaskNotification(const QString &taskId)
{
    _scheduledReminders.remove(taskId);
    velkin::startDetached(reminderBackend().cancel(notificationIdForTask(taskId)));
}

void TodoController::_scheduleNextReminderCheck()
{
    _cancelTimer(_reminderCheckTimer);
    if (!_reminderWatcherActive)
        return;

    const DateTime now = _now();
    std::optional<DateTime> next;
    for (const TodoTask &task : std::as_const(_workspace.tasks())) {
        if (task.isCompleted() || !task.reminderAt())
            continue;
        // Due now (set during its own minute, or arrived late from the cache or another device):
        // the next check, a second from now, shows it.
        if (_isReminderDueNow(task, now)) {
            next = now;
            break;
        }
        const DateTime minute = task.reminderAt()->truncatedToMinute();
        if (minute > now && (!next || minute < *next))
            next = minute;
    }
    // Nothing ahead: the next command or workspace change that sets a reminder re-arms the check.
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

    const QList<TodoTask> snapshot = _workspace.tasks();
    for (const TodoTask &snapshotTask : snapshot) {
        if (!_isReminderDueNow(snapshotTask, now))
            continue;
        // The list may have changed while an earlier reminder was being shown: a task deleted,
        // completed or already delivered by an overlapping check in the meantime is skipped, so
        // nothing is shown twice or for a task that is gone.
        const std::optional<TodoTask> current = taskById(snapshotTask.id());
        if (!current || !_isReminderDueNow(*current, now))
            continue;

        const DateTime remindedAt = *current->reminderAt();
        const QString taskId = current->id();
        const int id = notificationIdForTask(taskId);
        const QString title = current->title();
        const QString body = _reminderBody(*current);
        // Marked before waiting, so a check that starts meanwhile does not deliver it again.
        _deliveredReminders.insert(taskId, remindedAt.truncatedToMinute());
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
