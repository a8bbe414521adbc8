// The rows of the My Day suggestions sheet: every open task not in My Day today, in workspace
// order, with its list name and due label. Applied by id, so adding one suggestion removes just
// its row.
#pragma once

#include "qml/app/controller_binding.h"
#include "qml/tasks/task_keyed_rows.h"

#include <QPointer>
#include <QQmlEngine>

class TodoController;

struct TaskSuggestionRow
{
    QString id;
    QString title;
    QString subtitle;

    bool operator==(const TaskSuggestionRow &) const = default;
};

class TaskSuggestionsModel : public KeyedRowsModel<TaskSuggestionRow>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TodoController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        // The task's id.
        TaskIdRole = Qt::UserRole + 1,
        // The task's title.
        TitleRole,
        // The list name, then " • " and the due status label when the task has a due date.
        SubtitleRole,
    };
    Q_ENUM(Role)

    explicit TaskSuggestionsModel(QObject *parent = nullptr);

    TodoController *controller() const { return _controller; }
    void setController(TodoController *controller);
    int count() const { return rowCount(); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void refresh();

Q_SIGNALS:
    void controllerChanged();
    void countChanged();

private:
    QPointer<TodoController> _controller;
    velkin::ControllerConnection _connection;
};
