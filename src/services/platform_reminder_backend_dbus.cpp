/*
 * Supplies the platform's backend on the session bus; it keeps a reference to clock, which must
 * outlive it.
 */
#include "services/local_reminder_notification_backend.h"
#include "services/platform_reminder_backend.h"

#include <QDBusConnection>

std::unique_ptr<ReminderNotificationBackend> createPlatformReminderBackend(Clock &clock, TimerSource &timers)
{
    return std::make_unique<LocalReminderNotificationBackend>(QDBusConnection::sessionBus(), clock, timers);
}
