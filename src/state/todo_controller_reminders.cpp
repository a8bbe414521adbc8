// The controller's side of reminder scheduling, as far as the workspace commands need it. The
// notification backend and the in-app reminder check arrive with the reminder work; until then
// these steps have nothing to act on.
#include "state/todo_controller.h"

void TodoController::_requestReminderPermissions()
{
    // Becomes: the backend's requestPermissionsIfNeeded, started without waiting.
}

void TodoController::_syncTaskReminderSchedule(const TodoTask &task)
{
    // Becomes: schedule the task's operating-system notification for a future open reminder,
    // cancel it otherwise.
    Q_UNUSED(task);
}

void TodoController::_cancelTaskNotification(const QString &taskId)
{
    // Becomes: cancel the operating-system notification of the task.
    Q_UNUSED(taskId);
}

void TodoController::_scheduleNextReminderCheck()
{
    // Becomes: re-arm the in-app reminder check for the next due reminder (1 to 60 seconds).
}
