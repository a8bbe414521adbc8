// Reminder notifications on Linux through the freedesktop Notifications service on D-Bus.
// The service can only show notifications now, so a scheduled reminder is a timer in this
// process: it fires only while the app runs. A click on a notification ("default" action)
// comes back as ActionInvoked and is reported with the task id the notification carries.
// A service missing from the bus is asked again by later operations; a connection that is not
// up (no session bus at all) is given up after the first attempt, since Qt never reconnects it.
#pragma once

#include "core/clock.h"
#include "services/reminder_notification_backend.h"
#include "services/reminder_timetable.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

class LocalReminderNotificationBackend final : public QObject, public ReminderNotificationBackend
{
    Q_OBJECT
public:
    // The connection is injectable so tests can point it at a private bus.
    explicit LocalReminderNotificationBackend(QDBusConnection bus = QDBusConnection::sessionBus(),
                                              Clock &clock = systemClock(),
                                              TimerSource &timers = systemTimerSource(),
                                              QObject *parent = nullptr);
    ~LocalReminderNotificationBackend() override;

    QCoro::Task<> initialize(TapCallback onNotificationTap = {}) override;
    QCoro::Task<> requestPermissionsIfNeeded() override;
    QCoro::Task<> schedule(QString title, QString body, int id, DateTime when, QString payload) override;
    QCoro::Task<> showImmediate(QString title, QString body, int id, QString payload) override;
    QCoro::Task<> cancel(int id) override;
    QCoro::Task<> cancelAll() override;
    // Shows nothing when this id's scheduled copy for `when` has fired already.
    QCoro::Task<> showDue(QString title, QString body, int id, DateTime when, QString payload) override;
    bool canShowNotifications() const override { return _canShow; }
    void setAvailabilityCallback(AvailabilityCallback callback) override
    {
        _onAvailabilityChanged = std::move(callback);
    }

    bool isInitialized() const { return _initialized; }
    // Reminders armed in this process that have neither fired nor been cancelled.
    int scheduledCount() const { return _timetable.size(); }

Q_SIGNALS:
    // An attempt to connect to the notification service has ended, connected or not.
    void connectAttemptEnded();

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    // Shows without the initialisation check; replaces the notification already on screen
    // under the same id.
    // True when the server took it (or it was replaced meanwhile by a newer show).
    QCoro::Task<bool> notify(QString title, QString body, int id, QString payload);
    QCoro::Task<> closeOnServer(uint serverId);
    QCoro::Task<> fireScheduled(ReminderTimetable::Entry due, int id);
    void forgetShown(int id);
    void setCanShow(bool canShow);

    QDBusConnection _bus;
    Clock &_clock;
    TapCallback _onNotificationTap;
    bool _initialized = false;
    // An attempt is under way: the reminders armed together at start wait for it instead of each
    // asking the service again.
    bool _connecting = false;
    // The connection itself is down for good: nothing is asked of the service any more.
    bool _busUnavailable = false;
    bool _permissionsRequested = false;
    bool _signalsConnected = false;

    AvailabilityCallback _onAvailabilityChanged;
    bool _canShow = true;

    // A copy counts as fired once its Notify is sent, until the id is scheduled anew or cancelled.
    ReminderTimetable _timetable;
    // Notifications on screen: our id -> the server's id, and the server's id -> payload.
    QHash<int, uint> _serverIdById;
    QHash<uint, QString> _payloadByServerId;
    // The Notify call in flight for an id; a cancel or a newer show drops the entry, and a
    // reply that finds its entry gone closes what it just opened.
    QHash<int, quint64> _pendingShowById;
    quint64 _showSequence = 0;
};
