// The app's only door to operating-system notifications for task reminders. The controller
// drives one instance; every operation swallows its own failures, because a missing
// notification must never stop the app (the in-app reminder check still runs).
#pragma once

#include "core/date_time.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class ReminderNotificationBackend
{
public:
    // Receives the payload (the task id) of a notification the user clicked, already trimmed
    // and never empty.
    using TapCallback = std::function<void(const QString &payload)>;

    virtual ~ReminderNotificationBackend() = default;

    // Connects to the platform service once; a failed attempt is retried by the next operation,
    // unless the failure is one no retry in this process can mend.
    virtual QCoro::Task<> initialize(TapCallback onNotificationTap = {}) = 0;
    virtual QCoro::Task<> requestPermissionsIfNeeded() = 0;
    // Does nothing when `when` is not after now.
    virtual QCoro::Task<> schedule(QString title, QString body, int id, DateTime when, QString payload) = 0;
    virtual QCoro::Task<> showImmediate(QString title, QString body, int id, QString payload) = 0;
    // Both do nothing before a successful initialisation.
    virtual QCoro::Task<> cancel(int id) = 0;
    virtual QCoro::Task<> cancelAll() = 0;

    // The reminder scheduled for `when` is due: shows it now, and no scheduled copy fires later.
    // A backend that knows its scheduled copy for that instant has been shown already (it fired
    // a moment before the in-app check) shows nothing more, so the user sees it once.
    virtual QCoro::Task<> showDue(QString title, QString body, int id, DateTime when, QString payload)
    {
        Q_UNUSED(when);
        co_await cancel(id);
        co_await showImmediate(std::move(title), std::move(body), id, std::move(payload));
    }

    // False after the platform service could not be reached or refused a notification, until it
    // takes one again; true while nothing has failed (and for backends that cannot tell).
    virtual bool canShowNotifications() const { return true; }
    // Called on the UI thread whenever canShowNotifications() changes.
    using AvailabilityCallback = std::function<void()>;
    virtual void setAvailabilityCallback(AvailabilityCallback callback) { Q_UNUSED(callback); }
};
