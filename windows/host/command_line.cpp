/*
 * Splits the process's UTF-16 command line and hands the pieces on for conversion to UTF-8.
 */
#include "command_line.h"

#include <windows.h>

#include <cwchar>
#include <shellapi.h>

namespace velkin::windows {

Utf8Arguments commandLineArguments()
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments)
        return Utf8Arguments();
    std::vector<std::u16string_view> views;
    views.reserve(count);
    // wchar_t is a UTF-16 code unit on Windows.
    for (int i = 0; i < count; ++i)
        views.emplace_back(reinterpret_cast<const char16_t *>(arguments[i]), std::wcslen(arguments[i]));
    // The views point into the block from CommandLineToArgvW, so conversion must come before
    // LocalFree.
    Utf8Arguments converted(views);
    LocalFree(arguments);
    return converted;
}

} // namespace velkin::windows
