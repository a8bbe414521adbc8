// Test-only access to TodoController internals: installing a workspace, signing a user in with a
// repository present (so commands mark the sync queue), and reading the midnight timer.
#pragma once

#include "state/todo_controller.h"

struct TodoControllerTestAccess
{
    // Smart lists first as always; customLists follow them.
    static void setWorkspace(TodoController &c, QList<TodoFolder> folders, QList<TodoList> customLists,
                             QList<TodoTask> tasks)
    {
        c._folders = std::move(folders);
        c._lists = defaultSmartLists() + customLists;
        c._tasks = std::move(tasks);
    }

    // A signed-in session whose repository exists: the queueing hooks mark from now on.
    static void signInWithRepository(TodoController &c, const AppUser &user)
    {
        c._currentUser = user;
        c._isDemoMode = false;
        c._hasRepository = true;
    }

    static void signInWithoutRepository(TodoController &c, const AppUser &user)
    {
        c._currentUser = user;
        c._hasRepository = false;
    }

    static void setPendingOpenTaskId(TodoController &c, const QString &id) { c._pendingOpenTaskId = id; }
    static void setPendingQuickAddFocus(TodoController &c) { c._pendingQuickAddFocus = true; }
    static void setSyncStatus(TodoController &c, const QString &text)
    {
        c._syncStatusMessage = text;
        c._authErrorMessage = text;
        c._accountDeletionError = text;
        c._isOffline = true;
        c._requiresReauth = true;
    }
    static PendingSyncQueue &queue(TodoController &c) { return c._syncQueue; }
    static QHash<QString, DateTime> &recentSelfWrites(TodoController &c) { return c._recentSelfWrites; }
    static QString generateId(const TodoController &c, const QString &prefix)
    {
        return c._generateId(prefix);
    }
};
