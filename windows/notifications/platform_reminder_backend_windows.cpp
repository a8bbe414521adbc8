// Reminders on Windows: a toast where the notification platform is there, otherwise a balloon of an
// icon in the notification area.
#include "balloon_presenter.h"
#include "services/platform_reminder_backend.h"
#include "services/presented_reminder_notification_backend.h"
#include "toast_presenter.h"

std::unique_ptr<ReminderNotificationBackend> createPlatformReminderBackend(Clock &clock, TimerSource &timers)
{
    std::vector<NotificationPresenter::Factory> candidates {
        [] { return std::make_unique<velkin::windows::ToastPresenter>(); },
        [] { return std::make_unique<velkin::windows::BalloonPresenter>(); },
    };
    return std::make_unique<PresentedReminderNotificationBackend>(std::move(candidates), clock, timers);
}
