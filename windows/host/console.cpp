#include "console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace velkin::windows {

ConsoleSetup setUpConsole()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS))
        return ConsoleSetup::AttachedToParent;
    if (!IsDebuggerPresent() || !AllocConsole())
        return ConsoleSetup::None;
    // A GUI process starts with no standard streams; reopen both on the new console.
    if (!std::freopen("CONOUT$", "w", stdout))
        return ConsoleSetup::Allocated;
    if (!std::freopen("CONOUT$", "w", stderr))
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    return ConsoleSetup::Allocated;
}

} // namespace velkin::windows
