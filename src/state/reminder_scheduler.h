// The operating-system side of reminders for the controller: what the notification backend was
// told for each task (so a change from outside reaches the schedule once and an unchanged task is
// left alone), which reminders this run has delivered, and the timer of the in-app check, armed
// for the next due reminder within 1 to 60 seconds. The check itself, which marks tasks, is the
// controller's; this class calls it through checkDue.
#pragma once

#include "core/clock.h"
#include "core/date_time.h"
#include "services/reminder_notification_backend.h"
#include "state/workspace.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ReminderScheduler : public QObject
{
    Q_OBJECT

public:
    // injected may be null: the platform's backend is then made on first use.
    ReminderScheduler(Clock &clock, TimerSource &timers, ReminderNotificationBackend *injected,
                      std::function<void()> checkDue, QObject *parent = nullptr);
    ~ReminderScheduler() override;

    ReminderNotificationBackend &backend();
    // True while none has been made yet.
    bool canShowNotifications() const;

    // The watcher runs: the check is armed from now on.
    void setActive(bool active);
    bool isActive() const { return m_active; }
    // The backend's start-up initialisation has completed (well or not).
    void setBackendReady() { m_backendReady = true; }
    bool isBackendReady() const { return m_backendReady; }

    // Hands the backend the task's reminder (scheduled while it lies ahead and the task is open,
    // cancelled otherwise) and remembers what it was told.
    void syncTask(const Workspace &workspace, const TodoTask &task);
    void cancelTask(const QString &taskId);
    // Every task with a reminder, told afresh (an earlier run's copy may still be waiting).
    void resyncAll(const Workspace &workspace);
    // The schedule of every task whose reminder differs from what the backend was last told.
    void syncChanged(const Workspace &workspace);
    // Cancels every notification handed to the backend and forgets what was delivered.
    void dropAll();

    // Due now and not delivered by this run yet.
    bool isDueNow(const TodoTask &task, const DateTime &now) const;
    void markDelivered(const QString &taskId, const DateTime &reminderAt);
    // The task's reminder moved or was cleared: it may be delivered again.
    void forgetDelivery(const QString &taskId) { m_delivered.remove(taskId); }
    // Re-arms the check for the next due reminder of the workspace; nothing ahead disarms it.
    void armNextCheck(const Workspace &workspace);
    void stopCheck();

    // The notification text under the task's title.
    static QString bodyFor(const QString &listName);

private:
    struct Told
    {
        std::optional<DateTime> reminderAt;
        bool completed = false;
        QString title;
        QString listName;
        bool operator==(const Told &) const = default;
    };

    Clock &m_clock;
    TimerSource &m_timers;
    std::function<void()> m_checkDue;
    // Points at m_ownedBackend when nothing was injected and it has been made.
    ReminderNotificationBackend *m_backend;
    std::unique_ptr<ReminderNotificationBackend> m_ownedBackend;
    OneShotTimer *m_checkTimer = nullptr;
    bool m_active = false;
    bool m_backendReady = false;
    QHash<QString, Told> m_told;
    // Task id -> the reminder minute this run has delivered: shown once per reminder even when
    // another device's older copy of the task comes back without the delivery mark.
    QHash<QString, DateTime> m_delivered;
};
