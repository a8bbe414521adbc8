// The reminder notification backend of this platform: the freedesktop service over D-Bus on Linux;
// on Windows a toast under the app's identity, or a notification-area balloon where toasts are not
// available (chosen when the backend first connects). The Windows build has no D-Bus backend.
#pragma once

#include "core/clock.h"
#include "services/reminder_notification_backend.h"

#include <memory>

std::unique_ptr<ReminderNotificationBackend> createPlatformReminderBackend(Clock &clock, TimerSource &timers);
