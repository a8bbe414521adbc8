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

    // Connects to the platform service once; a failed attempt is retried by the next operation.
    virtual QCoro::Task<> initialize(TapCallback onNotificationTap = {}) = 0;
    virtual QCoro::Task<> requestPermissionsIfNeeded() = 0;
    // Does nothing when `when` is not after now.
    virtual QCoro::Task<> schedule(QString title, QString body, int id, DateTime when, QString payload) = 0;
    virtual QCoro::Task<> showImmediate(QString title, QString body, int id, QString payload) = 0;
    // Both do nothing before a successful initialisation.
    virtual QCoro::Task<> cancel(int id) = 0;
    virtual QCoro::Task<> cancelAll() = 0;
};
