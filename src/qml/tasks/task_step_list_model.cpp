/*
 * Turns a task's steps into flat rows for QML: setSteps builds a fresh row list and hands it to
 * the keyed base, and data reads single rows back by role.
 */
#include "task_step_list_model.h"

#include "qml/components/shown_text.h"

void TaskStepListModel::setSteps(const QList<TaskStep> &steps)
{
    const int before = rowCount();
    std::vector<TaskStepRow> next;
    next.reserve(size_t(steps.size()));
    for (const TaskStep &step : steps)
        next.push_back({step.id(), shown::bounded(step.title()), step.isCompleted()});
    replaceRows(std::move(next));
    // Compared after the replacement, so an edit that keeps the number of steps emits no
    // countChanged.
    if (rowCount() != before)
        Q_EMIT countChanged();
}

QVariant TaskStepListModel::data(const QModelIndex &index, int role) const
{
    const TaskStepRow *row = rowAt(index.row());
    if (!row || index.parent().isValid())
        return {};
    switch (role) {
    case StepIdRole:
        return row->id;
    case TitleRole:
    case Qt::DisplayRole:
        return row->title;
    case IsCompletedRole:
        return row->isCompleted;
    default:
        return {};
    }
}

QHash<int, QByteArray> TaskStepListModel::roleNames() const
{
    return {{StepIdRole, "stepId"}, {TitleRole, "title"}, {IsCompletedRole, "isCompleted"}};
}
