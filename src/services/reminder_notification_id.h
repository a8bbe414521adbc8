// The integer id under which a task's reminder notification is shown, scheduled and cancelled.
// Stable across runs and devices: a 31-bit FNV-1a hash of the task id's UTF-16 code units.
#pragma once

#include <QString>

// Always in 1 .. 2^31 - 1, so it fits every platform's signed 32-bit notification id.
int notificationIdForTask(const QString &taskId);
