// The Windows process around the app: console rule, COM for the main thread, UTF-8 arguments.
#pragma once

#include <functional>

namespace velkin::windows {

// Runs runApp with the converted arguments inside the host's set-up and returns its exit code;
// COM is uninitialised after runApp returns.
int runWindowsHost(const std::function<int(int argc, char **argv)> &runApp);

} // namespace velkin::windows
