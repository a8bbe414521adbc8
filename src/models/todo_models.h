// The whole domain model in one include: records, enumerations, smart lists, payload encoding.
#pragma once

#include "models/app_user.h"
#include "models/date_text.h"
#include "models/enums.h"
#include "models/json.h"
#include "models/local_day.h"
#include "models/payload_codec.h"
#include "models/smart_lists.h"
#include "models/task_step.h"
#include "models/text_matcher.h"
#include "models/todo_folder.h"
#include "models/todo_list.h"
#include "models/todo_task.h"
