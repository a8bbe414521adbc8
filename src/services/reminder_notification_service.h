// Everything the controller needs for reminder notifications in one include: the id of a
// task's notification, the backend interface and the backend of this platform.
#pragma once

#if !defined(_WIN32)
#include "services/local_reminder_notification_backend.h"
#endif
#include "services/platform_reminder_backend.h"
#include "services/reminder_notification_backend.h"
#include "services/reminder_notification_id.h"
