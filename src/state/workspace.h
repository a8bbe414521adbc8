// The three record collections of one workspace: folders, lists (the smart lists first, then the
// custom ones, in sidebar order) and tasks. A value: the collections are implicitly shared, so a
// copy is a cheap, consistent snapshot for the views. Collections are replaced whole.
#pragma once

#include "models/todo_models.h"
#include "state/record_kind.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class Workspace
{
public:
    // No folders, the default smart lists, no tasks.
    Workspace();

    const QList<TodoFolder> &folders() const { return m_folders; }
    const QList<TodoList> &lists() const { return m_lists; }
    const QList<TodoTask> &tasks() const { return m_tasks; }
    void setFolders(QList<TodoFolder> folders) { m_folders = std::move(folders); }
    void setLists(QList<TodoList> lists) { m_lists = std::move(lists); }
    void setTasks(QList<TodoTask> tasks)
    {
        m_tasks = std::move(tasks);
        m_taskIndex = {};
    }
    // The order tasks arrive in from the cache, a load or another device: newest first, ties
    // kept in their order.
    void setTasksNewestFirst(QList<TodoTask> tasks);
    static void sortNewestFirst(QList<TodoTask> &tasks);

    // Index of the first record with the id, or -1.
    qsizetype folderIndex(const QString &id) const;
    qsizetype listIndex(const QString &id) const;
    qsizetype taskIndex(const QString &id) const;
    qsizetype indexOf(RecordKind kind, const QString &id) const;

    bool hasCustomLists() const;
    // No folders, no custom lists and no tasks.
    bool isBlank() const { return m_tasks.isEmpty() && m_folders.isEmpty() && !hasCustomLists(); }

    // {"smart_my_day": "savanna", ...}: each smart list's theme, in list order.
    QString smartThemesJson() const;
    // Gives the smart lists among lists the themes such a text names; a text that is not a JSON
    // object, and names that are not strings, change nothing.
    static void applySmartThemes(QList<TodoList> &lists, const QString &json);
    void applySmartThemes(const QString &json) { applySmartThemes(m_lists, json); }

    // Back to no folders, the default smart lists and no tasks.
    void reset();

private:
    QList<TodoFolder> m_folders;
    QList<TodoList> m_lists;
    QList<TodoTask> m_tasks;
    // Task id -> index of its first task, built once the tasks are looked up more than a few times
    // (a flush reads every pending task); dropped whenever the tasks are replaced.
    struct TaskIndex
    {
        int lookups = 0;
        std::shared_ptr<const QHash<QString, qsizetype>> byId;
    };
    mutable TaskIndex m_taskIndex;
};
