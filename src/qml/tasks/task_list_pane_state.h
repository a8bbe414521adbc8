// What the task list pane shows around its rows: the header title and subtitle, which buttons
// and menu entries exist, the empty state's texts and the delete-list question; and the pane's
// two small decisions, quick add and the inline rename. QML binds to it and lays out.
#pragma once

#include "qml/app/controller_binding.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

class TodoController;
class TaskListModel;

class TaskListPaneState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TodoController *controller READ controller WRITE setController NOTIFY controllerChanged)
    // Counts come from the pane's row model so the tasks are read once per notification.
    Q_PROPERTY(TaskListModel *tasks READ tasks WRITE setTasks NOTIFY controllerChanged)

    Q_PROPERTY(QString activeListId READ activeListId NOTIFY changed)
    Q_PROPERTY(QString activeListTitle READ activeListTitle NOTIFY changed)
    Q_PROPERTY(bool isCustomList READ isCustomList NOTIFY changed)
    Q_PROPERTY(bool isMyDay READ isMyDay NOTIFY changed)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY changed)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY changed)
    Q_PROPERTY(int themeId READ themeId NOTIFY changed)
    // 'Search: "query"' while searching, else the list's title.
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool showRenameableTitle READ showRenameableTitle NOTIFY changed)
    Q_PROPERTY(bool showSuggestionsButton READ showSuggestionsButton NOTIFY changed)
    Q_PROPERTY(bool showQuickAdd READ showQuickAdd NOTIFY changed)
    Q_PROPERTY(bool showDeleteListEntry READ showDeleteListEntry NOTIFY changed)
    // Sort menu entries: [{label, value, checked}], in menu order.
    Q_PROPERTY(QVariantList sortEntries READ sortEntries NOTIFY changed)
    // Empty state: Material icon name and the two lines.
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString deleteListMessage READ deleteListMessage NOTIFY changed)

public:
    static inline const QString kDeleteListValue = QStringLiteral("__delete_list__");

    explicit TaskListPaneState(QObject *parent = nullptr);

    TodoController *controller() const { return _controller; }
    void setController(TodoController *controller);
    TaskListModel *tasks() const { return _tasks; }
    void setTasks(TaskListModel *tasks);

    QString activeListId() const;
    QString activeListTitle() const;
    bool isCustomList() const;
    bool isMyDay() const;
    bool isSearching() const;
    QColor accentColor() const;
    int themeId() const;
    QString headerTitle() const;
    QString subtitle() const;
    bool showRenameableTitle() const { return isCustomList() && !isSearching(); }
    bool showSuggestionsButton() const { return isMyDay() && !isSearching(); }
    bool showQuickAdd() const { return !isSearching(); }
    bool showDeleteListEntry() const { return isCustomList() && !isSearching(); }
    QVariantList sortEntries() const;
    QString emptyIcon() const;
    QString emptyTitle() const;
    QString emptyText() const;
    QString deleteListMessage() const;

    // Adds the trimmed text as a task (due today when `today`); false, and nothing added, when
    // the trimmed text is empty.
    Q_INVOKABLE bool submitQuickAdd(const QString &text, bool today, bool important);
    // Renames the active custom list to the trimmed text; false (nothing renamed) when that is
    // empty or equals the current title.
    Q_INVOKABLE bool commitRename(const QString &text);
    // Deletes the active list when it is a custom list.
    Q_INVOKABLE void deleteActiveList();
    // The menu's choice: a sort option name; the delete entry is handled by the pane's dialog.
    Q_INVOKABLE void chooseSortOption(const QString &value);

Q_SIGNALS:
    void controllerChanged();
    void changed();

private:
    int openCount() const;
    int completedCount() const;

    QPointer<TodoController> _controller;
    QPointer<TaskListModel> _tasks;
    velkin::ControllerConnection _controllerConnection;
    QMetaObject::Connection _tasksConnection;
};
