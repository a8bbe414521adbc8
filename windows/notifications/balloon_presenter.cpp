/*
 * Shows one balloon at a time from a notification area icon and reports clicks on it. open()
 * creates a message-only window and adds the icon bound to it, which show() requires. The shell
 * sends icon events to that window, where windowProc() finds the presenter and onIconMessage()
 * settles the click or timeout. The thread that called open() must keep dispatching messages, or
 * no click arrives.
 */
#include "balloon_presenter.h"

#include "resource_ids.h"

#include <algorithm>
#include <cwchar>

namespace velkin::windows {

namespace {

constexpr wchar_t kClassName[] = L"VelkinNotificationArea";
constexpr UINT kIconId = 1;

// Copies text into a fixed field, cut to fit with its terminator.
template<std::size_t N> void copyField(wchar_t (&field)[N], const QString &text)
{
    const std::wstring wide = text.toStdWString();
    // N - 1 leaves room for the terminator: a 64-character field takes at most 63 characters of
    // the text.
    const std::size_t length = std::min(wide.size(), N - 1);
    std::wmemcpy(field, wide.data(), length);
    field[length] = L'\0';
}

} // namespace

BalloonPresenter::~BalloonPresenter()
{
    // The icon goes first, because the shell identifies it by the window that is destroyed next.
    if (_iconAdded) {
        NOTIFYICONDATAW data = iconData(0);
        Shell_NotifyIconW(NIM_DELETE, &data);
    }
    if (_window)
        DestroyWindow(_window);
}

// Window and kIconId together name the icon, so each shell call starts from this; fields left at
// zero count as empty.
NOTIFYICONDATAW BalloonPresenter::iconData(UINT flags) const
{
    NOTIFYICONDATAW data {};
    data.cbSize = sizeof(data);
    data.hWnd = _window;
    data.uID = kIconId;
    data.uFlags = flags;
    return data;
}

bool BalloonPresenter::open(Clicked onClicked)
{
    _onClicked = std::move(onClicked);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = &BalloonPresenter::windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass); // fails harmlessly when a second presenter registered it already
    _window =
        CreateWindowExW(0, kClassName, L"Velkin", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!_window)
        return false;
    // Messages sent during creation come before this pointer is set, hence the null check in
    // windowProc().
    SetWindowLongPtrW(_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    NOTIFYICONDATAW data = iconData(NIF_ICON | NIF_TIP | NIF_MESSAGE | NIF_SHOWTIP);
    data.uCallbackMessage = kCallbackMessage;
    data.hIcon =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(VELKIN_ICON_ID), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    copyField(data.szTip, QStringLiteral("Velkin"));
    _iconAdded = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
    if (!_iconAdded)
        return false;
    // Version 4: the event comes in the low word of lParam, balloon clicks included.
    data.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &data);
    return true;
}

bool BalloonPresenter::show(int id, const QString &title, const QString &body, const QString &payload)
{
    if (!_iconAdded)
        return false;
    NOTIFYICONDATAW data = iconData(NIF_INFO);
    copyField(data.szInfoTitle, title);
    // An empty body would remove the balloon instead of showing it, so a space is sent.
    copyField(data.szInfo, body.isEmpty() ? QStringLiteral(" ") : body);
    data.dwInfoFlags = NIIF_INFO;
    if (!Shell_NotifyIconW(NIM_MODIFY, &data))
        return false;
    _shown = true;
    _shownId = id;
    _shownPayload = payload;
    return true;
}

void BalloonPresenter::close(int id)
{
    // After show(1) and show(2), close(1) does nothing, since only id 2 is still recorded.
    if (_shown && _shownId == id)
        closeAll();
}

void BalloonPresenter::closeAll()
{
    if (!_shown)
        return;
    _shown = false;
    _shownPayload.clear();
    // An empty text takes the balloon down.
    NOTIFYICONDATAW data = iconData(NIF_INFO);
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

void BalloonPresenter::onIconMessage(UINT event)
{
    if (event == NIN_BALLOONUSERCLICK && _shown) {
        // Copied and cleared before the callback runs, so a show() made from inside it keeps its
        // new state.
        const QString payload = _shownPayload;
        _shown = false;
        _shownPayload.clear();
        if (_onClicked)
            _onClicked(payload);
    } else if (event == NIN_BALLOONTIMEOUT) {
        _shown = false;
        _shownPayload.clear();
    }
}

LRESULT CALLBACK BalloonPresenter::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCallbackMessage) {
        if (auto *self = reinterpret_cast<BalloonPresenter *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            self->onIconMessage(LOWORD(lParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace velkin::windows
