// Reminder notifications through the first presenter of a list that opens on this system: on
// Windows a toast, and where toasts are not available a notification-area balloon. Scheduled
// reminders are timers in this process (they fire while the app runs); the presenter shows them.
#pragma once

#include "core/clock.h"
#include "services/notification_presenter.h"
#include "services/reminder_notification_backend.h"
#include "services/reminder_timetable.h"

#include <QHash>
#include <QObject>

#include <vector>

class PresentedReminderNotificationBackend final : public QObject, public ReminderNotificationBackend
{
    Q_OBJECT
public:
    // Candidates in order of preference; each is made and opened only while none has opened yet.
    PresentedReminderNotificationBackend(std::vector<NotificationPresenter::Factory> candidates,
                                         Clock &clock = systemClock(),
                                         TimerSource &timers = systemTimerSource(),
                                         QObject *parent = nullptr);
    ~PresentedReminderNotificationBackend() override;

    QCoro::Task<> initialize(TapCallback onNotificationTap = {}) override;
    QCoro::Task<> requestPermissionsIfNeeded() override;
    QCoro::Task<> schedule(QString title, QString body, int id, DateTime when, QString payload) override;
    QCoro::Task<> showImmediate(QString title, QString body, int id, QString payload) override;
    QCoro::Task<> cancel(int id) override;
    QCoro::Task<> cancelAll() override;
    QCoro::Task<> showDue(QString title, QString body, int id, DateTime when, QString payload) override;
    bool canShowNotifications() const override { return _canShow; }
    void setAvailabilityCallback(AvailabilityCallback callback) override
    {
        _onAvailability = std::move(callback);
    }

    bool isInitialized() const { return _presenter != nullptr; }
    // Which candidate opened (its index), -1 before that.
    int chosenCandidate() const { return _chosen; }
    int scheduledCount() const { return _timetable.size(); }

private:
    bool ensureOpen();
    void onClicked(const QString &payload);
    void onScheduledDue(int id, ReminderTimetable::Entry due);
    // Shows through the presenter and keeps canShowNotifications() in step with the outcome.
    bool present(int id, const QString &title, const QString &body, const QString &payload);
    void setCanShow(bool canShow);

    std::vector<NotificationPresenter::Factory> _candidates;
    Clock &_clock;
    TapCallback _onNotificationTap;
    std::unique_ptr<NotificationPresenter> _presenter;
    int _chosen = -1;
    bool _permissionsRequested = false;
    ReminderTimetable _timetable;
    bool _canShow = true;
    AvailabilityCallback _onAvailability;
};
