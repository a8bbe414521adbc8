// Registers the task views' C++ types with QML: the row models of the list pane, the suggestions
// sheet and the detail pane's steps, and the state objects of the list and detail panes.
#pragma once

#include "qml/tasks/task_colors.h"
#include "qml/tasks/task_detail_state.h"
#include "qml/tasks/task_list_model.h"
#include "qml/tasks/task_list_pane_state.h"
#include "qml/tasks/task_step_list_model.h"
#include "qml/tasks/task_suggestions_model.h"

#include <QQmlEngine>

struct TaskListModelForeign
{
    Q_GADGET
    QML_FOREIGN(TaskListModel)
    QML_NAMED_ELEMENT(TaskListModel)
};

struct TaskListPaneStateForeign
{
    Q_GADGET
    QML_FOREIGN(TaskListPaneState)
    QML_NAMED_ELEMENT(TaskListPaneState)
};

struct TaskSuggestionsModelForeign
{
    Q_GADGET
    QML_FOREIGN(TaskSuggestionsModel)
    QML_NAMED_ELEMENT(TaskSuggestionsModel)
};

struct TaskDetailStateForeign
{
    Q_GADGET
    QML_FOREIGN(TaskDetailState)
    QML_NAMED_ELEMENT(TaskDetailState)
};

struct TaskStepListModelForeign
{
    Q_GADGET
    QML_FOREIGN(TaskStepListModel)
    QML_NAMED_ELEMENT(TaskStepListModel)
    QML_UNCREATABLE("Owned by TaskDetailState")
};

struct TaskColorsForeign
{
    Q_GADGET
    QML_FOREIGN(TaskColors)
    QML_NAMED_ELEMENT(TaskColors)
};
