#include "window_chrome.h"

#include "app_icon.h"
#include "host_messages.h"
#include "title_bar.h"
#include "window_placement.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWindow>

#include <windows.h>

namespace velkin::windows {

namespace {

// Qt runs its own window procedure; this sees the messages first and only adds to them.
class ColourisationFilter : public QAbstractNativeEventFilter
{
public:
    explicit ColourisationFilter(HWND window) : _window(window) { }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        // Qt answers DPI changes itself; only the title bar is the host's.
        if (msg->hwnd == _window && msg->message == WM_DWMCOLORIZATIONCOLORCHANGED)
            handleHostWindowMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
        return false;
    }

private:
    HWND _window;
};

} // namespace

void prepareAppWindow(QWindow *window)
{
    HWND handle = reinterpret_cast<HWND>(window->winId());
    const PixelRect rect = initialWindowRect();
    SetWindowPos(handle, nullptr, rect.x, rect.y, rect.width, rect.height, SWP_NOZORDER | SWP_NOACTIVATE);
    setAppIcon(handle);
    applyTitleBarTheme(handle);
    auto *filter = new ColourisationFilter(handle);
    QCoreApplication::instance()->installNativeEventFilter(filter);
    QObject::connect(window, &QObject::destroyed, QCoreApplication::instance(), [filter] {
        QCoreApplication::instance()->removeNativeEventFilter(filter);
        delete filter;
    });
}

} // namespace velkin::windows
