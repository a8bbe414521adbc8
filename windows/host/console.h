// The console rule of the Windows host: use the parent's console, or open one for a debugger.
#pragma once

namespace velkin::windows {

enum class ConsoleSetup { AttachedToParent, Allocated, None };

// Attaches to the console of the starting process. Without one and under a debugger, opens a new
// console and points standard output and error at it, so the app's output is visible there.
ConsoleSetup setUpConsole();

} // namespace velkin::windows
