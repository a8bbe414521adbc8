// Notifications as balloons of an icon in the notification area (Shell_NotifyIcon): what Windows
// offers where toasts are not available. One balloon is shown at a time; a newer one replaces it.
// A click on the balloon reports the payload of the one shown.
#pragma once

#include "services/notification_presenter.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace velkin::windows {

class BalloonPresenter final : public NotificationPresenter
{
public:
    BalloonPresenter() = default;
    ~BalloonPresenter() override;
    BalloonPresenter(const BalloonPresenter &) = delete;
    BalloonPresenter &operator=(const BalloonPresenter &) = delete;

    bool open(Clicked onClicked) override;
    bool show(int id, const QString &title, const QString &body, const QString &payload) override;
    void close(int id) override;
    void closeAll() override;

    // The window the notification area sends the icon's messages to, and the message it uses.
    HWND messageWindow() const { return _window; }
    static constexpr UINT kCallbackMessage = WM_APP + 0x51;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void onIconMessage(UINT event);
    NOTIFYICONDATAW iconData(UINT flags) const;

    HWND _window = nullptr;
    bool _iconAdded = false;
    Clicked _onClicked;
    int _shownId = 0;
    bool _shown = false;
    QString _shownPayload;
};

} // namespace velkin::windows
