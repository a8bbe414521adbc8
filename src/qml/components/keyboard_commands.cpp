/*
 * Answers the keyboard's and menus' questions from the controller's current lists and folders, and
 * passes accepted moves back to it. Nothing is cached: each call reads the controller anew, so
 * destinations offered earlier may be out of date and moveList() tests its target again. Without a
 * controller, queries come back empty and moves are refused. The row texts at the end need no
 * controller.
 */
#include "keyboard_commands.h"

#include "models/smart_lists.h"
#include "sidebar_texts.h"
#include "sidebar_view_model.h"

using namespace Qt::StringLiterals;

namespace {

QString verbFor(const TodoList &list)
{
    return sidebar::dropVerb(list.isSmart(), list.smartType() == SmartListType::tasks);
}

} // namespace

KeyboardCommands::KeyboardCommands(QObject *parent) : QObject(parent)
{ }

void KeyboardCommands::setController(TodoController *controller)
{
    // Setting the same controller again emits nothing, so bindings on it aren't evaluated
    // needlessly.
    if (_controller == controller)
        return;
    _controller = controller;
    Q_EMIT controllerChanged();
}

// Both taskDestinations() and neighbourListId() walk this order, so a change here moves the menu
// entries and the next/previous steps together.
QStringList KeyboardCommands::_listOrder() const
{
    QStringList ids;
    if (!_controller)
        return ids;
    for (const TodoList &list : _controller->smartLists())
        ids.append(list.id());
    for (const TodoList &list : _controller->topLevelCustomLists())
        ids.append(list.id());
    for (const TodoFolder &folder : _controller->folders()) {
        for (const TodoList &list : _controller->listsInFolder(folder.id()))
            ids.append(list.id());
    }
    return ids;
}

QVariantList KeyboardCommands::taskDestinations(const QString &taskId) const
{
    QVariantList out;
    if (!_controller)
        return out;
    for (const QString &listId : _listOrder()) {
        if (!_controller->canDropTaskOnList(taskId, listId))
            continue;
        const std::optional<TodoList> list = _controller->listById(listId);
        out.append(
            QVariantMap {{u"listId"_s, listId}, {u"title"_s, list->title()}, {u"verb"_s, verbFor(*list)}});
    }
    return out;
}

QString KeyboardCommands::moveTask(const QString &taskId, const QString &listId)
{
    return _controller ? sidebar::moveTaskWithNotice(*_controller, taskId, listId) : QString();
}

QVariantList KeyboardCommands::listDestinations(const QString &listId) const
{
    QVariantList out;
    if (!_controller)
        return out;
    const std::optional<TodoList> list = _controller->listById(listId);
    // Smart lists can't be put in folders, so they get no destinations, just as an unknown id
    // does.
    if (!list || list->isSmart())
        return out;
    for (const TodoFolder &folder : _controller->folders()) {
        if (list->folderId() != folder.id())
            out.append(QVariantMap {{u"folderId"_s, folder.id()}, {u"title"_s, folder.title()}});
    }
    // An empty folderId stands for the top level, the same value moveList() reads that way; a list
    // already there isn't offered it.
    if (list->folderId())
        out.append(QVariantMap {{u"folderId"_s, QString()}, {u"title"_s, u"Top level"_s}});
    return out;
}

bool KeyboardCommands::moveList(const QString &listId, const QString &folderId)
{
    if (!_controller)
        return false;
    const std::optional<TodoList> list = _controller->listById(listId);
    if (!list || list->isSmart())
        return false;
    // Taking a list out of its folder passes an empty optional, not an empty id. A list already at
    // the top level returns false, so the caller can tell that nothing moved.
    if (folderId.isEmpty()) {
        if (!list->folderId())
            return false;
        _controller->moveListToFolder(listId, std::optional<QString>());
        return true;
    }
    // An unknown folder and the folder the list is already in are both refused before the
    // controller is asked to move anything.
    if (!_controller->folderById(folderId) || list->folderId() == folderId)
        return false;
    _controller->moveListToFolder(listId, folderId);
    return true;
}

QString KeyboardCommands::neighbourListId(const QString &listId, int step) const
{
    const QStringList ids = _listOrder();
    if (ids.isEmpty())
        return {};
    const qsizetype at = ids.indexOf(listId);
    // A selection that isn't in the sidebar order starts from the first list, whatever the step.
    if (at < 0)
        return ids.constFirst();
    const qsizetype n = ids.size();
    // In C++ the remainder of a negative number is negative, so n is added and the remainder taken
    // again. With 5 lists, at 0 and step -1: -1 % 5 is -1, plus 5 is 4, the last list. Steps
    // longer than the list wrap too: -7 gives -2, then 3.
    return ids.at(((at + step) % n + n) % n);
}

QString KeyboardCommands::smartListId(int n) const
{
    switch (n) {
    case 1:
        return SmartListIds::myDay;
    case 2:
        return SmartListIds::important;
    case 3:
        return SmartListIds::planned;
    case 4:
        return SmartListIds::tasks;
    default:
        return {};
    }
}

QString AccessibleNames::taskRow(const QString &title, const QString &listName, const QString &dueLabel,
                                 bool completed, bool important)
{
    // The due label is added only when there is one, so the reader meets no blank part between
    // commas.
    QStringList parts {title, listName};
    if (!dueLabel.isEmpty())
        parts.append(dueLabel);
    parts.append(completed ? u"completed"_s : u"not completed"_s);
    if (important)
        parts.append(u"important"_s);
    return parts.join(u", "_s);
}

QString AccessibleNames::listRow(const QString &title, int openCount)
{
    // Zero and negative counts share this wording, so "0 open tasks" is never read out.
    if (openCount <= 0)
        return title + u", no open tasks"_s;
    return title + u", "_s + sidebar::countedNoun(openCount, u"open task"_s, u"open tasks"_s);
}
