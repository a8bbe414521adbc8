// The workspace the UI benchmarks run on: a signed-in user with many tasks spread over a few
// custom lists, with the usual mix of flags, dates, reminders, notes and steps.
#pragma once

#include "services/cached_workspace_state.h"

#include <QString>

namespace velkin::bench {

// The id of the n-th custom list (0-based).
QString benchListId(int n);

// taskCount tasks over listCount custom lists, round robin; every 50th task is in My Day.
CachedWorkspaceState benchWorkspace(int taskCount, int listCount);

} // namespace velkin::bench
