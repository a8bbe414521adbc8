/*
 * Works out the texts and flags around the task rows, and passes the pane's edits on to the
 * controller. The getters store nothing: they read the controller and the row model afresh, so
 * bindings stay right only because signals from both sources are forwarded to `changed`. Editing
 * calls check the active list and the trimmed text first, and reach the controller only when there
 * is something to do.
 */
#include "task_list_pane_state.h"

#include "presentation/date_formatters.h"
#include "qml/app/controller_binding.h"
#include "qml/components/shown_text.h"
#include "qml/sidebar/sidebar_texts.h"
#include "qml/tasks/task_list_model.h"
#include "qml/tasks/task_view_clock.h"
#include "state/todo_controller.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

TaskListPaneState::TaskListPaneState(QObject *parent) : QObject(parent)
{ }

void TaskListPaneState::setController(TodoController *controller)
{
    // The controller's workspace and selection signals are wired straight to `changed`, the
    // notifier of the derived properties.
    if (velkin::rebindController(this, _controller, _controllerConnection, controller,
                                 &TaskListPaneState::changed,
                                 velkin::workspaceSignal | velkin::selectionSignal))
        Q_EMIT controllerChanged();
}

void TaskListPaneState::setTasks(TaskListModel *tasks)
{
    if (_tasks == tasks)
        return;
    // Without this the former model would go on triggering `changed` after being replaced.
    if (_tasksConnection)
        disconnect(_tasksConnection);
    _tasks = tasks;
    if (_tasks)
        _tasksConnection = connect(_tasks, &TaskListModel::countsChanged, this, &TaskListPaneState::changed);
    // The `tasks` property shares this notifier with `controller`; `changed` follows because the
    // counts now come from another model.
    Q_EMIT controllerChanged();
    Q_EMIT changed();
}

// Until the pane hands over its row model (QML sets the two properties in no fixed order) there
// is nothing to count: asking the controller instead would read every task of the workspace.
int TaskListPaneState::openCount() const
{
    return _tasks ? _tasks->openCount() : 0;
}

int TaskListPaneState::completedCount() const
{
    return _tasks ? _tasks->completedCount() : 0;
}

QString TaskListPaneState::activeListId() const
{
    // The QPointer turns null when the controller is destroyed, so the getters fall back to empty
    // values instead of reading a dead object.
    return _controller ? _controller->activeList().id() : QString();
}

QString TaskListPaneState::activeListTitle() const
{
    return _controller ? _controller->activeList().title() : QString();
}

bool TaskListPaneState::isCustomList() const
{
    // Without a controller this and isMyDay are both false, so neither can be taken as the
    // opposite of the other.
    return _controller && !_controller->activeList().isSmart();
}

bool TaskListPaneState::isMyDay() const
{
    return _controller && _controller->activeList().smartType() == SmartListType::myDay;
}

bool TaskListPaneState::isSearching() const
{
    return _controller && _controller->isSearching();
}

QColor TaskListPaneState::accentColor() const
{
    // fromRgba keeps the alpha part of the value, which the plain QColor(QRgb) constructor would
    // drop.
    return QColor::fromRgba(_controller ? _controller->activeList().accentColor()
                                        : TodoList::kDefaultAccentColor);
}

int TaskListPaneState::themeId() const
{
    return _controller ? int(_controller->activeList().themeId()) : 0;
}

QString TaskListPaneState::headerTitle() const
{
    if (!_controller)
        return {};
    if (_controller->isSearching())
        return u"Search: \"%1\""_s.arg(shown::bounded(_controller->searchQuery()));
    return shown::bounded(_controller->activeList().title());
}

QString TaskListPaneState::subtitle() const
{
    if (!_controller)
        return {};
    const int open = openCount();
    const int completed = completedCount();
    // Search is tested before My Day, so it decides the text even when that list is active.
    // Completed matches count while their section is collapsed: 3 open and 2 completed give "5
    // matching tasks". Outside search and My Day the same counts give "3 open • 2 completed".
    if (_controller->isSearching())
        return u"%1 matching tasks"_s.arg(open + completed);
    if (isMyDay())
        return DateFormatters::fullDayHeader(TaskViewClock::clock().now());
    QString text = u"%1 open"_s.arg(open);
    if (completed > 0)
        text += u" • %1 completed"_s.arg(completed);
    return text;
}

QVariantList TaskListPaneState::sortEntries() const
{
    // The array order is the menu order. Each entry's value is the option's name, the form
    // chooseSortOption takes back.
    static const std::array<std::pair<TaskSortOption, QString>, 5> entries {{
        {TaskSortOption::manual, u"Default order"_s},
        {TaskSortOption::importance, u"Importance"_s},
        {TaskSortOption::dueDate, u"Due date"_s},
        {TaskSortOption::alphabetical, u"Alphabetically"_s},
        {TaskSortOption::creationDate, u"Creation date"_s},
    }};
    // With no controller the manual entry is the checked one.
    const TaskSortOption current = _controller ? _controller->sortOption() : TaskSortOption::manual;
    QVariantList result;
    for (const auto &[option, label] : entries)
        result << QVariantMap {
            {u"label"_s, label}, {u"value"_s, taskSortOptionName(option)}, {u"checked"_s, option == current}};
    return result;
}

QString TaskListPaneState::emptyIcon() const
{
    return isSearching() ? u"search_off"_s : u"wb_sunny"_s;
}

QString TaskListPaneState::emptyTitle() const
{
    if (isSearching())
        return u"No matching tasks"_s;
    return u"Nothing in \"%1\" yet"_s.arg(activeListTitle());
}

QString TaskListPaneState::emptyText() const
{
    if (isSearching())
        return u"Try another keyword or clear the search box."_s;
    return u"Use the \"Add a task\" bar below to capture your next item."_s;
}

QString TaskListPaneState::deleteListMessage() const
{
    if (!_controller)
        return {};
    const TodoList list = _controller->activeList();
    const int n = _controller->taskCountInList(list.id());
    const QString title = shown::bounded(list.title(), sidebar::maxTitleInMessage);
    // An empty list gets a question without a count. Otherwise 1 gives "its 1 task" and 3 gives
    // "its 3 tasks".
    if (n < 1)
        return u"Delete empty list \"%1\"?"_s.arg(title);
    // One arg() call: a title holding "%2" must not take the count's place.
    return u"Delete \"%1\" and its %2 %3? This cannot be undone."_s.arg(title, QString::number(n),
                                                                        n == 1 ? u"task"_s : u"tasks"_s);
}

bool TaskListPaneState::submitQuickAdd(const QString &text, bool today, bool important)
{
    // Trimming comes before the test, so text of spaces alone adds nothing and returns false.
    const QString title = text.trimmed();
    if (!_controller || title.isEmpty())
        return false;
    // Stays unset unless `today` is true, and the task is then added without a due date. Otherwise
    // it is the start of the view clock's current local day, not the present time.
    std::optional<DateTime> due;
    if (today)
        due = TaskViewClock::clock().now().startOfLocalDay();
    _controller->addTask(title, due, important);
    return true;
}

bool TaskListPaneState::commitRename(const QString &text)
{
    if (!_controller)
        return false;
    const TodoList list = _controller->activeList();
    const QString title = text.trimmed();
    // Smart lists are refused here too, whatever the pane shows. The comparison uses the full
    // title, not the bounded one in the header: " Work " typed over "Work" trims to the same text
    // and returns false.
    if (list.isSmart() || title.isEmpty() || title == list.title())
        return false;
    _controller->renameList(list.id(), title);
    return true;
}

void TaskListPaneState::deleteActiveList()
{
    if (!_controller)
        return;
    const TodoList list = _controller->activeList();
    // A smart list is left alone without any report to the caller.
    if (!list.isSmart())
        _controller->deleteList(list.id());
}

void TaskListPaneState::chooseSortOption(const QString &value)
{
    // The delete entry's value arrives through the same menu as the sort names, so it is held back
    // from being looked up as one.
    if (_controller && value != kDeleteListValue)
        _controller->setSortOptionByName(value);
}
