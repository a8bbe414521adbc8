// The fixed sample workspace of demo mode, rebuilt fresh (dates relative to now) on every entry.
#pragma once

#include "core/clock.h"
#include "models/todo_folder.h"
#include "models/todo_list.h"
#include "models/todo_task.h"

#include <QList>

namespace MockData {

// "Projects" and "Hobbies & Reading", both expanded.
QList<TodoFolder> folders();
// The four smart lists first, then the nine custom lists.
QList<TodoList> lists();
// The nineteen sample tasks, dated from now (N) and local midnight today (T) with fixed
// 86,400-second days.
QList<TodoTask> initialTasks(const Clock &clock);

} // namespace MockData
