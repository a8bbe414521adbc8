// The identity Windows files the app's notifications under. The installer writes both values onto
// the Start-menu shortcut (windows/packaging reads them from here), so change them together.
#pragma once

namespace velkin::windows {

// Application user model id, reverse-domain form.
inline constexpr wchar_t kAppUserModelId[] = L"app.velkin.Velkin";
// CLSID of the notification activator Windows starts when a toast is clicked after the app ended.
inline constexpr wchar_t kToastActivatorClsid[] = L"{6AA0E4B0-A079-4178-974B-200D0BF820FC}";

} // namespace velkin::windows
