#include "state/reminder_scheduler.h"

#include "core/async.h"
#include "services/platform_reminder_backend.h"
#include "services/reminder_notification_id.h"
#include "state/workspace_views.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The check runs at least this often while a reminder lies ahead, so a clock that jumped or a
// machine that slept is noticed within a minute.
constexpr qint64 kLongestCheckDelayMicros = 60 * DateTime::kMicrosPerSecond;
constexpr qint64 kShortestCheckDelayMicros = DateTime::kMicrosPerSecond;

} // namespace

ReminderScheduler::ReminderScheduler(Clock &clock, TimerSource &timers, ReminderNotificationBackend *injected,
                                     std::function<void()> checkDue, QObject *parent)
    : QObject(parent), m_clock(clock), m_timers(timers), m_checkDue(std::move(checkDue)), m_backend(injected)
{ }

ReminderScheduler::~ReminderScheduler() = default;

QString ReminderScheduler::bodyFor(const QString &listName)
{
    return u"Reminder • "_s + listName;
}

ReminderNotificationBackend &ReminderScheduler::backend()
{
    if (!m_backend) {
        // Made here rather than at construction, which does no input or output.
        m_ownedBackend = createPlatformReminderBackend(m_clock, m_timers);
        m_backend = m_ownedBackend.get();
    }
    return *m_backend;
}

bool ReminderScheduler::canShowNotifications() const
{
    return !m_backend || m_backend->canShowNotifications();
}

void ReminderScheduler::setActive(bool active)
{
    m_active = active;
    if (!active)
        stopCheck();
}

void ReminderScheduler::syncTask(const Workspace &workspace, const TodoTask &task)
{
    const int id = notificationIdForTask(task.id());
    const std::optional<DateTime> &when = task.reminderAt();
    const QString listName = WorkspaceViews::listNameForTask(workspace, task);
    if (when)
        m_told.insert(task.id(), {when, task.isCompleted(), task.title(), listName});
    else
        m_told.remove(task.id());
    if (!task.isCompleted() && when && *when > m_clock.now())
        velkin::startDetached(backend().schedule(task.title(), bodyFor(listName), id, *when, task.id()));
    else
        velkin::startDetached(backend().cancel(id));
}

void ReminderScheduler::cancelTask(const QString &taskId)
{
    m_told.remove(taskId);
    velkin::startDetached(backend().cancel(notificationIdForTask(taskId)));
}

void ReminderScheduler::resyncAll(const Workspace &workspace)
{
    m_told.clear();
    const QList<TodoTask> tasks = workspace.tasks();
    for (const TodoTask &task : tasks) {
        if (task.reminderAt())
            syncTask(workspace, task);
    }
}

void ReminderScheduler::syncChanged(const Workspace &workspace)
{
    const DateTime now = m_clock.now();
    // One look-up table instead of a search of the lists for every task.
    QHash<QString, QString> listNames;
    listNames.reserve(workspace.lists().size());
    for (const TodoList &list : std::as_const(workspace.lists()))
        listNames.insert(list.id(), list.title());
    const QList<TodoTask> tasks = workspace.tasks();
    qsizetype withReminder = 0;
    for (const TodoTask &task : tasks) {
        if (!task.reminderAt())
            continue;
        ++withReminder;
        const auto told = m_told.find(task.id());
        if (told == m_told.end()) {
            syncTask(workspace, task);
            continue;
        }
        const auto listName = listNames.constFind(task.listId());
        const Told current {
            task.reminderAt(), task.isCompleted(), task.title(),
            listName == listNames.constEnd() ? WorkspaceViews::listNameForTask(workspace, task) : *listName};
        if (*told == current)
            continue;
        if (told->reminderAt != current.reminderAt || told->completed != current.completed) {
            syncTask(workspace, task);
        } else if (!task.isCompleted() && *task.reminderAt() > now) {
            // Only the texts changed: the copy still ahead carries the new ones.
            syncTask(workspace, task);
        } else {
            // A reminder already shown stays on screen as it was.
            *told = current;
        }
    }
    // Every task with a reminder has its entry now; any other entry is of a task whose reminder
    // was cleared, or of a task gone (deleted elsewhere, or replaced by another user's).
    if (withReminder == m_told.size())
        return;
    QHash<QString, qsizetype> indexById;
    indexById.reserve(tasks.size());
    for (qsizetype i = 0; i < tasks.size(); ++i)
        indexById.insert(tasks[i].id(), i);
    const QStringList told = m_told.keys();
    for (const QString &id : told) {
        const qsizetype i = indexById.value(id, -1);
        if (i < 0)
            cancelTask(id);
        else if (!tasks[i].reminderAt())
            syncTask(workspace, tasks[i]);
    }
}

void ReminderScheduler::dropAll()
{
    // Demo mode's reminders were never covered by the sign-out's cancelAll; after one, these
    // cancels find nothing left.
    const QStringList told = m_told.keys();
    for (const QString &id : told)
        cancelTask(id);
    m_delivered.clear();
}

bool ReminderScheduler::isDueNow(const TodoTask &task, const DateTime &now) const
{
    if (!task.isReminderDueAt(now))
        return false;
    const auto delivered = m_delivered.constFind(task.id());
    return delivered == m_delivered.constEnd() || *delivered != task.reminderAt()->truncatedToMinute();
}

void ReminderScheduler::markDelivered(const QString &taskId, const DateTime &reminderAt)
{
    m_delivered.insert(taskId, reminderAt.truncatedToMinute());
}

void ReminderScheduler::stopCheck()
{
    if (m_checkTimer)
        m_checkTimer->stop();
}

void ReminderScheduler::armNextCheck(const Workspace &workspace)
{
    stopCheck();
    if (!m_active)
        return;
    const DateTime now = m_clock.now();
    std::optional<DateTime> next;
    for (const TodoTask &task : std::as_const(workspace.tasks())) {
        if (task.isCompleted() || !task.reminderAt())
            continue;
        // Due now (set during its own minute, or arrived late from the cache or another device):
        // the next check, a second from now, shows it.
        if (isDueNow(task, now)) {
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
    if (!m_checkTimer) {
        m_checkTimer = m_timers.createTimer(this);
        connect(m_checkTimer, &OneShotTimer::timeout, this, [this] { m_checkDue(); });
    }
    m_checkTimer->start(delay);
}
