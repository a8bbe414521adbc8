/*
 * Loads the executable's icon at the system's large and small sizes and hands both to a window by
 * message.
 */
#include "app_icon.h"

#include "resource_ids.h"

namespace velkin::windows {

namespace {

HICON loadIconOfSize(int width, int height)
{
    // LR_SHARED leaves the handle to the system, so it must not be destroyed here.
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(VELKIN_ICON_ID),
                                         IMAGE_ICON, width, height, LR_DEFAULTCOLOR | LR_SHARED));
}

} // namespace

HICON loadAppIcon()
{
    return LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(VELKIN_ICON_ID));
}

void setAppIcon(HWND window)
{
    // A failed load sends nothing and keeps the window's current icon.
    if (HICON largeIcon = loadIconOfSize(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)))
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon));
    if (HICON smallIcon = loadIconOfSize(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)))
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
}

} // namespace velkin::windows
