/*
 * Sets up the console, then COM, then the arguments, and keeps the last two alive while the app
 * runs.
 */
#include "host_entry.h"

#include "com_apartment.h"
#include "command_line.h"
#include "console.h"

namespace velkin::windows {

int runWindowsHost(const std::function<int(int argc, char **argv)> &runApp)
{
    setUpConsole();
    const ComApartment com;
    Utf8Arguments arguments = commandLineArguments();
    return runApp(arguments.argc(), arguments.argv());
}

} // namespace velkin::windows
