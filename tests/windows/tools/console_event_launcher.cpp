// Starts a program the way a console window does and sends it a console control event, as Ctrl+Break
// in that console would: a console of this process's own, the program in a new process group
// attached to it. The event goes once the trigger file exists (the caller creates it when the
// program is ready); then the program's exit code is this one's. What happened is written to
// TRIGGER_FILE.log as well (the console this runs in may be a window of its own).
//   console_event_launcher.exe TRIGGER_FILE break|c PROGRAM [ARGUMENT...]
// Exit codes of its own: 120 bad use, 121 not started, 122 no event sent, 123 still running after it.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

FILE *report = nullptr;

void say(const char *format, unsigned long value)
{
    for (FILE *out : {stdout, report}) {
        if (out) {
            std::fprintf(out, format, value);
            std::fputc('\n', out);
            std::fflush(out);
        }
    }
}

std::wstring quoted(const wchar_t *argument)
{
    std::wstring out = L"\"";
    for (const wchar_t *c = argument; *c; ++c) {
        if (*c == L'"')
            out += L'\\';
        out += *c;
    }
    return out + L"\"";
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 4)
        return 120;
    const wchar_t *trigger = argv[1];
    report = _wfopen((std::wstring(trigger) + L".log").c_str(), L"w");
    const DWORD event = std::wcscmp(argv[2], L"c") == 0 ? CTRL_C_EVENT : CTRL_BREAK_EVENT;
    std::wstring commandLine;
    for (int i = 3; i < argc; ++i)
        commandLine += (i > 3 ? L" " : L"") + quoted(argv[i]);

    // A console of this process's own (one it was started with is left for it).
    if (!AllocConsole() && !GetConsoleWindow() && GetLastError() != ERROR_ACCESS_DENIED) {
        say("AllocConsole failed: %lu", GetLastError());
        return 121;
    }
    // This process stays out of the event's way.
    SetConsoleCtrlHandler(nullptr, TRUE);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP,
                        nullptr, nullptr, &startup, &process)) {
        say("CreateProcess failed: %lu", GetLastError());
        return 121;
    }
    // Bounded: two minutes for the program to get ready.
    for (int i = 0; i < 1200 && GetFileAttributesW(trigger) == INVALID_FILE_ATTRIBUTES; ++i) {
        if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0)
            break;
    }
    DWORD code = 0;
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
        say("ended before the event with %lu", code);
        return 122;
    }
    if (!GenerateConsoleCtrlEvent(event, process.dwProcessId)) {
        say("GenerateConsoleCtrlEvent failed: %lu", GetLastError());
        TerminateProcess(process.hProcess, 1);
        return 122;
    }
    say("event sent to %lu", process.dwProcessId);
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        say("still running %lu s after the event", 30);
        TerminateProcess(process.hProcess, 1);
        return 123;
    }
    GetExitCodeProcess(process.hProcess, &code);
    say("exit code %lu", code);
    return static_cast<int>(code);
}
