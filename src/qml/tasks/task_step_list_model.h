// The steps of the task shown in the detail pane, applied by id so ticking one step keeps the
// other rows (and the "Add step" field beside them) as they are.
#pragma once

#include "models/task_step.h"
#include "qml/tasks/task_keyed_rows.h"

#include <QQmlEngine>

struct TaskStepRow
{
    QString id;
    QString title;
    bool isCompleted = false;

    bool operator==(const TaskStepRow &) const = default;
};

class TaskStepListModel : public KeyedRowsModel<TaskStepRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by TaskDetailState")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        // The step's id.
        StepIdRole = Qt::UserRole + 1,
        // The step's title as stored.
        TitleRole,
        // The step is done (struck through).
        IsCompletedRole,
    };
    Q_ENUM(Role)

    using KeyedRowsModel<TaskStepRow>::KeyedRowsModel;

    int count() const { return rowCount(); }
    void setSteps(const QList<TaskStep> &steps);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();
};
