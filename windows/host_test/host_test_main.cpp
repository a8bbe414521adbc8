// Win32 test program for the host layer: runs the host set-up, opens a window the way velkin.exe
// opens its own, and writes what it observed to the report file named by VELKIN_HOST_REPORT.
//
// VELKIN_HOST_CONTROL selects a helper role instead (no window of its own):
//   colourise            send a colourisation change to the open window and wait until it is handled
//   close                ask the open window to close, as its close button does
//   spawn-invalid        start this program with a command line holding unpaired UTF-16 surrogates
//   debug-child          start this program under a debugger, without a console
//   debug-child-console  the same, from a process that has a console
// Window options: VELKIN_HOST_FAIL_CREATE=1 makes the create step fail, VELKIN_HOST_DPI_CHANGE=<dpi>
// sends a DPI change in-process, VELKIN_HOST_CLOSE_WHEN_READY=1 closes the window once reported.
#include "app_icon.h"
#include "host_entry.h"
#include "host_messages.h"
#include "title_bar.h"
#include "utf8_arguments.h"
#include "window_placement.h"

#include <windows.h>

#include <cstdio>
#include <dwmapi.h>
#include <objbase.h>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace velkin::windows;

constexpr wchar_t kClassName[] = L"VelkinHostTestWindow";
constexpr wchar_t kTitle[] = L"Velkin";

std::wstring environment(const wchar_t *name)
{
    wchar_t buffer[1024];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 1024);
    return length > 0 && length < 1024 ? std::wstring(buffer, length) : std::wstring();
}

std::string utf8(std::wstring_view text)
{
    return utf8FromUtf16({reinterpret_cast<const char16_t *>(text.data()), text.size()})
        .value_or("<invalid>");
}

std::string hex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string rectText(const RECT &r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right - r.left) + ","
        + std::to_string(r.bottom - r.top);
}

// One "key=value" line per observation, appended and flushed at once so a reader sees each line
// as soon as the program got there; binary mode keeps the line ends as written.
class Report
{
public:
    Report()
    {
        const std::wstring path = environment(L"VELKIN_HOST_REPORT");
        if (!path.empty())
            _file = _wfopen(path.c_str(), L"ab");
    }
    ~Report()
    {
        if (_file)
            std::fclose(_file);
    }
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    void line(std::string_view key, std::string_view value)
    {
        if (!_file)
            return;
        std::fprintf(_file, "%.*s=%.*s\n", int(key.size()), key.data(), int(value.size()), value.data());
        std::fflush(_file);
    }

private:
    FILE *_file = nullptr;
};

Report &report()
{
    static Report instance;
    return instance;
}

// Wine's window manager part accepts the dark-mode attribute and draws nothing differently, so the
// test checks what the host asks for: every call is recorded before it is passed on.
std::optional<std::string> lastAttributeCall;

HRESULT WINAPI recordingSetAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    std::string call = std::to_string(attribute);
    call += '/';
    call += std::to_string(size);
    if (size == sizeof(BOOL)) {
        call += '/';
        call += std::to_string(*static_cast<const BOOL *>(value));
    }
    lastAttributeCall = call;
    return DwmSetWindowAttribute(window, attribute, value, size);
}

void reportTitleBar(std::string_view key, HWND window)
{
    lastAttributeCall.reset();
    applyTitleBarTheme(window, &recordingSetAttribute);
    report().line(key, lastAttributeCall.value_or("none"));
    lastAttributeCall.reset();
}

std::string apartment()
{
    APTTYPE type;
    APTTYPEQUALIFIER qualifier;
    if (FAILED(CoGetApartmentType(&type, &qualifier)))
        return "none";
    switch (type) {
    case APTTYPE_STA:
    case APTTYPE_MAINSTA:
        return "sta";
    case APTTYPE_MTA:
        return "mta";
    default:
        return "other";
    }
}

void enableNonClientDpiScaling(HWND window)
{
    // Only Windows 10 before 1607 needs it for per-monitor windows; skipped where it does not exist.
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (!user32)
        return;
    using EnableFunction = BOOL(WINAPI *)(HWND);
    if (auto enable = reinterpret_cast<EnableFunction>(
            reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling"))))
        enable(window);
    FreeLibrary(user32);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (handleHostWindowMessage(window, message, wParam, lParam, &recordingSetAttribute)) {
        if (message == WM_DPICHANGED) {
            RECT r;
            GetWindowRect(window, &r);
            report().line("window_after_dpi_change", rectText(r));
        }
        return 0;
    }
    switch (message) {
    case WM_NCCREATE:
        enableNonClientDpiScaling(window);
        break;
    case WM_CREATE:
        // Stands in for the content that velkin.exe creates inside its window.
        if (environment(L"VELKIN_HOST_FAIL_CREATE") == L"1")
            return -1;
        break;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        report().line("title_bar_on_colourisation", lastAttributeCall.value_or("none"));
        lastAttributeCall.reset();
        return 0;
    case WM_DESTROY:
        report().line("destroyed", "1");
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void reportArguments(int argc, char **argv)
{
    report().line("argc", std::to_string(argc));
    for (int i = 1; i < argc; ++i)
        report().line("arg" + std::to_string(i), hex(argv[i]));
    report().line("argv_terminated", argv[argc] == nullptr ? "1" : "0");
}

void reportConsole()
{
    const HWND console = GetConsoleWindow();
    const std::wstring parentConsole = environment(L"VELKIN_HOST_PARENT_CONSOLE");
    if (!console)
        report().line("console", "none");
    else if (!parentConsole.empty() && std::to_wstring(reinterpret_cast<UINT_PTR>(console)) == parentConsole)
        report().line("console", "parent");
    else
        report().line("console", "own");
    // The app's standard output must show up in the console, not vanish as a GUI process's would.
    constexpr std::wstring_view marker = L"velkin host test output";
    std::printf("%ls\n", std::wstring(marker).c_str());
    std::fflush(stdout);
    bool shown = false;
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (screen != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen, &info)) {
        const DWORD length = DWORD(info.dwSize.X) * DWORD(info.dwCursorPosition.Y + 1);
        std::wstring text(length, L' ');
        DWORD read = 0;
        if (ReadConsoleOutputCharacterW(screen, text.data(), length, {0, 0}, &read))
            shown = text.find(marker) != std::wstring::npos;
    }
    if (screen != INVALID_HANDLE_VALUE)
        CloseHandle(screen);
    report().line("console_shows_output", shown ? "1" : "0");
}

int runHostWindow(int argc, char **argv)
{
    reportArguments(argc, argv);
    reportConsole();
    report().line("apartment", apartment());

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = loadAppIcon();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    report().line("class_icon", windowClass.hIcon ? "1" : "0");
    if (!RegisterClassW(&windowClass))
        return 1;

    const PixelRect rect = initialWindowRect();
    report().line("monitor_dpi",
                  std::to_string(dpiOfNearestMonitor({kInitialLogicalWindow.x, kInitialLogicalWindow.y})));
    HWND window = CreateWindowExW(0, kClassName, kTitle, WS_OVERLAPPEDWINDOW, rect.x, rect.y, rect.width,
                                  rect.height, nullptr, nullptr, instance, nullptr);
    if (!window) {
        report().line("created", "0");
        UnregisterClassW(kClassName, instance);
        return 1;
    }
    report().line("created", "1");
    reportTitleBar("title_bar_at_create", window);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);

    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    report().line("title", utf8(title));
    RECT windowRect;
    GetWindowRect(window, &windowRect);
    report().line("window", rectText(windowRect));
    RECT client;
    GetClientRect(window, &client);
    report().line("client", rectText(client));
    RECT frame {};
    AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, GetDpiForWindow(window));
    report().line("frame", rectText(frame));
    report().line("window_dpi", std::to_string(GetDpiForWindow(window)));
    report().line(
        "dpi_awareness",
        std::to_string(int(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(window)))));
    setAppIcon(window);
    report().line("caption_icons",
                  SendMessageW(window, WM_GETICON, ICON_BIG, 0)
                          && SendMessageW(window, WM_GETICON, ICON_SMALL, 0)
                      ? "1"
                      : "0");

    const std::wstring dpiChange = environment(L"VELKIN_HOST_DPI_CHANGE");
    if (!dpiChange.empty()) {
        const unsigned dpi = std::stoul(dpiChange);
        const PixelRect suggested = scaleToDpi(kInitialLogicalWindow, dpi);
        RECT r {suggested.x, suggested.y, suggested.x + suggested.width, suggested.y + suggested.height};
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&r));
    }

    report().line("ready", "1");
    if (environment(L"VELKIN_HOST_CLOSE_WHEN_READY") == L"1")
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    UnregisterClassW(kClassName, instance);
    return 0;
}

HWND findHostWindow()
{
    return FindWindowW(kClassName, kTitle);
}

std::wstring selfPath()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, length);
}

// Starts this program as a window child; returns its exit code, or 3 when it could not start.
int runChild(std::wstring commandLine, DWORD flags)
{
    SetEnvironmentVariableW(L"VELKIN_HOST_CONTROL", nullptr);
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(selfPath().c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr,
                        nullptr, &startup, &process))
        return 3;
    if (flags & DEBUG_ONLY_THIS_PROCESS) {
        // A minimal debugger: let every event pass until the child exits.
        DEBUG_EVENT event;
        while (WaitForDebugEvent(&event, INFINITE)) {
            const bool exited = event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT
                && event.dwProcessId == process.dwProcessId;
            if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT && event.u.LoadDll.hFile)
                CloseHandle(event.u.LoadDll.hFile);
            if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT && event.u.CreateProcessInfo.hFile)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            const DWORD status = event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT
                    && event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT
                ? DBG_EXCEPTION_NOT_HANDLED
                : DBG_CONTINUE;
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
            if (exited)
                break;
        }
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 3;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}

int runControl(const std::wstring &control)
{
    if (control == L"colourise" || control == L"close") {
        HWND window = findHostWindow();
        if (!window)
            return 2;
        if (control == L"close")
            return PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 2;
        // Synchronous, so the window has handled it when this program ends.
        SendMessageW(window, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        return 0;
    }
    const std::wstring quotedSelf = L"\"" + selfPath() + L"\"";
    SetEnvironmentVariableW(L"VELKIN_HOST_CLOSE_WHEN_READY", L"1");
    if (control == L"spawn-invalid") {
        // A lone high, a lone low, a reversed pair and a valid pair (U+10FFFF), between plain words.
        std::wstring commandLine = quotedSelf + L" plain ";
        commandLine += wchar_t(0xD800);
        commandLine += L" a";
        commandLine += wchar_t(0xDC00);
        commandLine += L"b ";
        commandLine += wchar_t(0xDE00);
        commandLine += wchar_t(0xD83D);
        commandLine += L' ';
        commandLine += wchar_t(0xDBFF);
        commandLine += wchar_t(0xDFFF);
        commandLine += L" end";
        return runChild(commandLine, 0);
    }
    if (control == L"debug-child")
        return runChild(quotedSelf, DEBUG_ONLY_THIS_PROCESS);
    if (control == L"debug-child-console") {
        if (!AllocConsole())
            return 4;
        SetEnvironmentVariableW(L"VELKIN_HOST_PARENT_CONSOLE",
                                std::to_wstring(reinterpret_cast<UINT_PTR>(GetConsoleWindow())).c_str());
        return runChild(quotedSelf, DEBUG_ONLY_THIS_PROCESS);
    }
    return 5;
}

} // namespace

int main(int, char **)
{
    const std::wstring control = environment(L"VELKIN_HOST_CONTROL");
    if (!control.empty())
        return runControl(control);
    const int code = runWindowsHost(&runHostWindow);
    report().line("apartment_after_exit", apartment());
    report().line("exit", std::to_string(code));
    return code;
}
