// The remote load: the backend's workspace merged into the local one, pending local changes
// (the running flush's records among them) winning. An account with nothing in it gets the
// first-run welcome task.
#include "services/todo_repository.h"
#include "state/sync_engine.h"
#include "state/workspace.h"
#include "state/workspace_merge.h"

#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kWelcomeTitle = u"Welcome to Velkin — click me to add steps, due dates & notes"_s;
const QString kWelcomeNote = u"Your tasks sync securely via Appwrite Cloud."_s;

} // namespace

void SyncEngine::mergeRemoteSnapshot(const WorkspaceSnapshot &snapshot)
{
    // A load may overlap a flush: its records not written yet are pending changes as well, and
    // so are those written while the load was on its way (it may have read them before). Still
    // here, the local version stays; gone here (a deletion), the loaded row is not taken.
    const auto pendingIds = [this](const QString &table, OrderedIdSet dirty, OrderedIdSet deleted,
                                   RecordKind kind) {
        const QString prefix = table + u':';
        const auto add = [&](const QString &key) {
            if (!key.startsWith(prefix))
                return;
            const QString id = key.mid(prefix.size());
            (m_workspace.indexOf(kind, id) >= 0 ? dirty : deleted).insert(id);
        };
        for (const QString &key : m_inFlightRecords.values())
            add(key);
        for (const QString &key : m_landedDuringLoad)
            add(key);
        return std::pair {std::move(dirty), std::move(deleted)};
    };
    const auto isPrefPending = [this](const QString &key) {
        return m_queue.isPrefDirty(key) || isAheadOfLoad(u"userPrefs:"_s + key);
    };

    const auto [dirtyFolders, deletedFolders] =
        pendingIds(u"folders"_s, m_queue.dirtyFolderIds(), m_queue.deletedFolderIds(), RecordKind::folder);
    const auto [dirtyLists, deletedLists] =
        pendingIds(u"lists"_s, m_queue.dirtyListIds(), m_queue.deletedListIds(), RecordKind::list);
    const auto [dirtyTasks, deletedTasks] =
        pendingIds(u"tasks"_s, m_queue.dirtyTaskIds(), m_queue.deletedTaskIds(), RecordKind::task);

    // A collection the load leaves as it was is kept (still shared), so an unchanged load sends
    // no workspace notification.
    if (QList<TodoFolder> folders =
            mergeRemoteRecords(snapshot.folders, m_workspace.folders(), dirtyFolders, deletedFolders);
        folders != m_workspace.folders())
        m_workspace.setFolders(std::move(folders));

    QList<TodoList> smartLists;
    QList<TodoList> localCustomLists;
    for (const TodoList &list : m_workspace.lists())
        (list.isSmart() ? smartLists : localCustomLists).append(list);
    if (!isPrefPending(kSmartThemesPrefKey)) {
        smartLists = defaultSmartLists();
        Workspace::applySmartThemes(smartLists, snapshot.prefs.value(kSmartThemesPrefKey));
    }
    if (QList<TodoList> lists =
            smartLists + mergeRemoteRecords(snapshot.lists, localCustomLists, dirtyLists, deletedLists);
        lists != m_workspace.lists())
        m_workspace.setLists(std::move(lists));

    // Tasks created in the same instant keep the order they are shown in.
    if (QList<TodoTask> tasks =
            mergeRemoteRecords(snapshot.tasks, m_workspace.tasks(), dirtyTasks, deletedTasks);
        !holdsSameRecords(tasks, m_workspace.tasks()))
        m_workspace.setTasksNewestFirst(std::move(tasks));

    if (!isPrefPending(kDarkModePrefKey) && snapshot.prefs.contains(kDarkModePrefKey))
        m_host.setDarkMode(snapshot.prefs.value(kDarkModePrefKey) == u"true");

    if (m_workspace.isBlank() && !m_queue.hasPendingChanges() && !m_lastSyncedAt) {
        const DateTime now = m_clock.now();
        TodoTask::Fields fields;
        fields.id = m_host.generateId(u"t"_s);
        fields.title = kWelcomeTitle;
        fields.listId = SmartListIds::tasks;
        fields.createdAt = now;
        fields.isImportant = true;
        fields.inMyDay = true;
        fields.dueDate = now.startOfLocalDay();
        fields.note = kWelcomeNote;
        const TodoTask welcome(std::move(fields));
        m_workspace.setTasks({welcome});
        queueCreated(RecordKind::task, welcome.id());
    }
    m_host.recordsReplaced();
}

QCoro::Task<> SyncEngine::loadRemoteWorkspace(QString userId)
{
    if (!m_repository)
        co_return;
    QPointer<SyncEngine> self(this);
    const std::shared_ptr<TodoRepository> repo = m_repository;
    const quint64 epoch = m_sessionEpoch;
    // Signed out (or another sign-in) while the fetch ran: the rows and the outcome are not theirs.
    const auto sessionGone = [&] {
        return m_host.signedInUserId() != userId || m_sessionEpoch != epoch || m_host.isSessionEnding();
    };
    ++m_loadsUnderWay;
    m_statusMessage.reset();
    Q_EMIT changed();
    ++m_loadsRunning;
    bool fetchDone = false;
    // The snapshot is merged (or dropped): writes landing from now on are not ahead of it.
    const auto fetchSettled = [&] {
        if (std::exchange(fetchDone, true))
            return;
        if (--m_loadsRunning == 0)
            m_landedDuringLoad.clear();
    };

    std::exception_ptr failure;
    try {
        const WorkspaceSnapshot snapshot = co_await repo->fetchWorkspace(userId);
        if (!self)
            co_return;
        if (sessionGone()) {
            fetchSettled();
            --m_loadsUnderWay;
            Q_EMIT changed();
            co_return;
        }

        // From here to the cache write nothing waits, so no command or realtime event sees a
        // half-merged workspace.
        m_host.aboutToMerge(snapshot);
        mergeRemoteSnapshot(snapshot);
        fetchSettled();
        markSyncSucceeded();
        co_await m_host.writeCacheNow();
        if (!self)
            co_return;
    } catch (...) {
        if (!self)
            co_return;
        failure = std::current_exception();
    }
    fetchSettled();

    // Signed out (or another user signed in) meanwhile: this load's outcome is not theirs.
    if (failure && sessionGone())
        failure = nullptr;
    if (failure) {
        // The workspace stays as it was.
        if (isAuthError(failure)) {
            m_requiresReauth = true;
            m_statusMessage = u"Session expired — sign in again to sync."_s;
        } else if (isOrdinaryBackendError(failure)) {
            m_statusMessage = u"Sync failed: "_s + errorText(failure);
        } else {
            m_isOffline = true;
            m_statusMessage.reset();
            scheduleReconnectProbe();
        }
    }
    --m_loadsUnderWay;
    Q_EMIT changed();
}
