// What the keyboard and the context menus offer in place of dragging, and the texts a screen
// reader reads for rows: the lists a task can be moved to and the folders a list can be moved to
// (the same tests and notices as a drop), the order of the sidebar's lists for next/previous list.
#pragma once

#include "state/todo_controller.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantList>

class KeyboardCommands : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TodoController *controller READ controller WRITE setController NOTIFY controllerChanged)

public:
    explicit KeyboardCommands(QObject *parent = nullptr);

    TodoController *controller() const { return _controller; }
    void setController(TodoController *controller);

    // [{listId, title, verb}] of the lists the task could be dropped on, in sidebar order.
    Q_INVOKABLE QVariantList taskDestinations(const QString &taskId) const;
    // Moves the task as a drop on the list would; the drop's notice, or "" when it was refused.
    Q_INVOKABLE QString moveTask(const QString &taskId, const QString &listId);
    // [{folderId, title}] of the folders the list could be dropped on, then {folderId: "",
    // title: "Top level"} when the list sits in a folder.
    Q_INVOKABLE QVariantList listDestinations(const QString &listId) const;
    // Moves the list into the folder ("" for the top level) when a drop there would be taken.
    Q_INVOKABLE bool moveList(const QString &listId, const QString &folderId);
    // The list step places after (or before, for a negative step) the selected one in the
    // sidebar's order: smart lists, top-level lists, then each folder's lists; wraps around.
    Q_INVOKABLE QString neighbourListId(const QString &listId, int step) const;
    // The id of the n-th smart list (1 My Day … 4 Tasks).
    Q_INVOKABLE QString smartListId(int n) const;

Q_SIGNALS:
    void controllerChanged();

private:
    QStringList _listOrder() const;

    QPointer<TodoController> _controller;
};

// What a screen reader reads for the rows of the sidebar and the task list.
class AccessibleNames : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "Buy milk, Groceries, Today, not completed, important"
    Q_INVOKABLE static QString taskRow(const QString &title, const QString &listName, const QString &dueLabel,
                                       bool completed, bool important);
    // "Groceries, 3 open tasks" / "Groceries, no open tasks"
    Q_INVOKABLE static QString listRow(const QString &title, int openCount);
};
