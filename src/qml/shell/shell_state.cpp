/*
 * Answers QML's questions about the reminder, the active list and the selection by reading the
 * controller on each call. The constructor ties the controller's workspace and selection signals
 * to changed, which makes bindings read again. The controller is fixed at construction but may be
 * null or destroyed later, so the getters fall back to empty, zero or false.
 */
#include "qml/shell/shell_state.h"

#include "models/enums.h"
#include "qml/app/controller_binding.h"
#include "qml/app/qml_types.h"
#include "state/todo_controller.h"

using namespace Qt::StringLiterals;

ShellState::ShellState(QObject *parent) : ShellState(TodoControllerForeign::instance, parent)
{ }

ShellState::ShellState(TodoController *controller, QObject *parent) : QObject(parent), _controller(controller)
{
    if (_controller)
        velkin::followController(_controller, this, velkin::workspaceSignal | velkin::selectionSignal,
                                 &ShellState::changed);
}

QString ShellState::reminderTaskId() const
{
    if (!_controller || !_controller->reminderAlertTask())
        return QString();
    return _controller->reminderAlertTask()->id();
}

QString ShellState::reminderBannerText() const
{
    if (!_controller || !_controller->reminderAlertTask())
        return QString();
    return u"Reminder: "_s + _controller->reminderAlertTask()->title();
}

QString ShellState::activeListTitle() const
{
    return _controller ? _controller->activeList().title() : QString();
}

int ShellState::activeListThemeId() const
{
    return _controller ? static_cast<int>(_controller->activeList().themeId()) : 0;
}

QString ShellState::themePickerHeading() const
{
    // Without a controller the title is empty and the heading keeps an empty pair of quotes.
    return u"Theme for \""_s + activeListTitle() + u"\""_s;
}

bool ShellState::selectedTaskExists() const
{
    return _controller && _controller->selectedTask().has_value();
}

bool ShellState::hasTask(const QString &taskId) const
{
    return _controller && !taskId.isEmpty() && _controller->taskById(taskId).has_value();
}

QString ShellState::scenicThemeName(int themeId)
{
    // Checked while still signed: a negative id cast to size_t would become a huge index.
    if (themeId < 0 || themeId >= scenicThemeCount())
        return QString();
    // The leading :: picks the global function; a plain call would find this member, which takes
    // an int.
    return ::scenicThemeName(kAllScenicThemes[size_t(themeId)]);
}

int ShellState::scenicThemeCount()
{
    return int(kAllScenicThemes.size());
}
