// Notifications as Windows toasts under the app's user model id: the title as the first text line,
// the body as the second, the payload as the launch argument. A click while the app runs comes back
// through the toast's Activated event with that argument. Toasts need Windows 10's notification
// platform (looked up at run time, so the app still starts where it is missing) and, for an app that
// is not packaged, a Start-menu shortcut carrying the same id; the installer makes it.
#pragma once

#include "services/notification_presenter.h"

#include <QHash>

struct IInspectable;

namespace velkin::windows {

// Gives the process the app's user model id, so the taskbar and the toasts know it as the app of the
// Start-menu shortcut. Call before any window is created.
void setAppUserModelId();

class ToastPresenter final : public NotificationPresenter
{
public:
    ToastPresenter();
    ~ToastPresenter() override;
    ToastPresenter(const ToastPresenter &) = delete;
    ToastPresenter &operator=(const ToastPresenter &) = delete;

    bool open(Clicked onClicked) override;
    bool show(int id, const QString &title, const QString &body, const QString &payload) override;
    void close(int id) override;
    void closeAll() override;

    struct Runtime;

private:
    Runtime *_runtime = nullptr;
    Clicked _onClicked;
    // The toast shown under each id (an IToastNotification), held until closed or replaced.
    QHash<int, IInspectable *> _shown;
};

} // namespace velkin::windows
