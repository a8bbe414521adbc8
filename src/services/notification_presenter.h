// One way the operating system shows a notification now (a Windows toast, a notification-area
// balloon). The reminder backend over presenters does the scheduling; a presenter only shows,
// withdraws and reports clicks.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class NotificationPresenter
{
public:
    // The payload of the notification the user clicked, as it was given to show().
    using Clicked = std::function<void(const QString &payload)>;
    using Factory = std::function<std::unique_ptr<NotificationPresenter>()>;

    virtual ~NotificationPresenter() = default;

    // Connects to the system's service; false when it is not available here. Called once.
    virtual bool open(Clicked onClicked) = 0;
    // Shows a notification now, replacing the one shown under the same id. False when it failed.
    virtual bool show(int id, const QString &title, const QString &body, const QString &payload) = 0;
    // Withdraws what was shown under id, or everything; nothing happens for what is gone already.
    virtual void close(int id) = 0;
    virtual void closeAll() = 0;
};
