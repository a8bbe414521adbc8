// Everything the controller needs for reminder notifications in one include: the id of a
// task's notification, the backend interface and the Linux backend.
#pragma once

#include "services/local_reminder_notification_backend.h"
#include "services/reminder_notification_backend.h"
#include "services/reminder_notification_id.h"
