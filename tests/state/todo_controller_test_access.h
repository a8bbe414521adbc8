// Test-only access to TodoController internals and its sync engine's: installing a workspace,
// signing a user in with a repository present (so commands mark the sync queue), and reading the
// engine's timers.
#pragma once

#include "state/todo_controller.h"

struct TodoControllerTestAccess
{
    // Smart lists first as always; customLists follow them.
    static void setWorkspace(TodoController &c, QList<TodoFolder> folders, QList<TodoList> customLists,
                             QList<TodoTask> tasks)
    {
        c._workspace.setFolders(std::move(folders));
        c._workspace.setLists(defaultSmartLists() + customLists);
        c._workspace.setTasks(std::move(tasks));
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
        c._sync->setStatusMessage(text);
        c._authErrorMessage = text;
        c._accountDeletionError = text;
        c._sync->setOffline(true);
        c._sync->setRequiresReauth(true);
    }
    static PendingSyncQueue &queue(TodoController &c) { return c._sync->queue(); }
    static QHash<QString, DateTime> &recentSelfWrites(TodoController &c)
    {
        return c._sync->m_recentSelfWrites;
    }
    // This device wrote content for the self-write key (a payload text, a preference value).
    static void expectEcho(TodoController &c, const QString &key, const QByteArray &content)
    {
        c._sync->expectEcho(key, content);
    }
    static QString generateId(const TodoController &c, const QString &prefix)
    {
        return c._generateId(prefix);
    }

    // Sync engine and offline cache internals.
    static bool hasRepository(const TodoController &c) { return c._hasRepository; }
    static QCoro::Task<> loadRemoteWorkspace(TodoController &c, const QString &userId)
    {
        return c._sync->loadRemoteWorkspace(userId);
    }
    static void hydrate(TodoController &c, const CachedWorkspaceState &state) { c._hydrateFromCache(state); }
    // Needs services/todo_repository.h for the snapshot type.
    template<typename Snapshot> static void mergeRemoteSnapshot(TodoController &c, const Snapshot &snapshot)
    {
        c._sync->mergeRemoteSnapshot(snapshot);
    }
    static std::optional<CachedWorkspaceState> buildCachedState(const TodoController &c)
    {
        return c._buildCachedState();
    }
    static CachedWorkspaceState::Prefs prefs(const TodoController &c) { return c._currentPrefsMap(); }
    static void setOffline(TodoController &c, bool offline) { c._sync->setOffline(offline); }
    static void setRequiresReauth(TodoController &c, bool expired) { c._sync->setRequiresReauth(expired); }
    static bool timerActive(const OneShotTimer *timer) { return timer && timer->isActive(); }
    static bool batchTimerActive(const TodoController &c) { return timerActive(c._sync->m_batchSyncTimer); }
    static bool reconnectTimerActive(const TodoController &c)
    {
        return timerActive(c._sync->m_reconnectTimer);
    }
    static bool cacheTimerActive(const TodoController &c)
    {
        return c._cacheWriter->isWaitingForTypingPause();
    }
    static std::chrono::milliseconds reconnectRemaining(const TodoController &c)
    {
        return c._sync->m_reconnectTimer ? c._sync->m_reconnectTimer->remaining()
                                         : std::chrono::milliseconds(0);
    }
    static std::chrono::milliseconds batchRemaining(const TodoController &c)
    {
        return c._sync->m_batchSyncTimer ? c._sync->m_batchSyncTimer->remaining()
                                         : std::chrono::milliseconds(0);
    }
};
