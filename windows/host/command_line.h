// The process's command line, split the Windows way and converted to UTF-8.
#pragma once

#include "utf8_arguments.h"

namespace velkin::windows {

// All arguments including the program name; empty when the command line cannot be split.
Utf8Arguments commandLineArguments();

} // namespace velkin::windows
