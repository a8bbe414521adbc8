#include "task_suggestions_model.h"

#include "presentation/date_formatters.h"
#include "qml/app/controller_binding.h"
#include "qml/components/shown_text.h"
#include "qml/tasks/task_view_clock.h"
#include "state/todo_controller.h"

using namespace Qt::StringLiterals;

TaskSuggestionsModel::TaskSuggestionsModel(QObject *parent) : KeyedRowsModel<TaskSuggestionRow>(parent)
{ }

void TaskSuggestionsModel::setController(TodoController *controller)
{
    if (velkin::rebindController(this, _controller, _connection, controller, &TaskSuggestionsModel::refresh,
                                 velkin::workspaceSignal))
        Q_EMIT controllerChanged();
}

void TaskSuggestionsModel::refresh()
{
    const int before = rowCount();
    std::vector<TaskSuggestionRow> next;
    // Without a controller, or once it has been destroyed (the QPointer then reads null), the
    // model ends up empty.
    if (_controller) {
        // One reading of the clock for the whole pass, so the labels are all measured against the
        // same moment.
        const DateTime now = TaskViewClock::clock().now();
        for (const TodoTask &task : _controller->myDaySuggestions()) {
            QString subtitle = _controller->listNameForTask(task);
            if (const auto &due = task.dueDate())
                subtitle += u" • "_s + DateFormatters::dueStatusLabel(*due, task.isCompleted(), now);
            next.push_back({task.id(), shown::bounded(task.title()), shown::bounded(subtitle)});
        }
    }
    replaceRows(std::move(next));
    // Swapping one suggestion for another leaves the count as it was and stays silent here.
    if (rowCount() != before)
        Q_EMIT countChanged();
}

QVariant TaskSuggestionsModel::data(const QModelIndex &index, int role) const
{
    const TaskSuggestionRow *row = rowAt(index.row());
    if (!row || index.parent().isValid())
        return {};
    switch (role) {
    case TaskIdRole:
        return row->id;
    case TitleRole:
    case Qt::DisplayRole:
        return row->title;
    case SubtitleRole:
        return row->subtitle;
    default:
        return {};
    }
}

QHash<int, QByteArray> TaskSuggestionsModel::roleNames() const
{
    return {{TaskIdRole, "taskId"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"}};
}
