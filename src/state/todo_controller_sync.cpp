// The sync engine: after every queued change the cache is written and a batch flush armed; a
// flush pushes the pending records kind by kind, several requests of a kind on their way at once,
// containers before their contents;
// a remote load merges the backend's workspace into the local one with pending local changes
// winning. Failures are classified (authentication, offline-like, other) into the sync state and
// one status text; while offline, probes with a growing delay look for the way back.
#include "core/async.h"
#include "models/json.h"
#include "services/appwrite/appwrite_exception.h"
#include "services/auth_service.h"
#include "services/local_cache_store.h"
#include "services/todo_repository.h"
#include "state/record_payload_text.h"
#include "state/todo_controller.h"
#include "state/workspace_merge.h"

#include <QCoroSignal>
#include <QPointer>

#include <algorithm>
#include <deque>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::seconds kBatchSyncDelay {60};

const QString kWelcomeTitle = u"Welcome to Velkin — click me to add steps, due dates & notes"_s;
const QString kWelcomeNote = u"Your tasks sync securely via Appwrite Cloud."_s;

std::optional<appwrite::AppwriteException> backendError(const std::exception_ptr &error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const appwrite::AppwriteException &e) {
        return e;
    } catch (...) {
        return std::nullopt;
    }
}

// Whether the backend refused the request itself (a 4xx answer), so it was surely not carried
// out. Without an answer (time-out, cut connection) or with a server error it may have been: the
// network stack also resends a request silently once when its connection closes unanswered, so
// even a 5xx can follow an attempt that landed.
bool refusedByBackend(const std::exception_ptr &error)
{
    const auto e = backendError(error);
    return e && e->code() && *e->code() >= 400 && *e->code() < 500;
}

// A task cannot carry an exception_ptr as its value, so it travels in this box.
struct Failure
{
    std::exception_ptr error;
};

QCoro::Task<> deleteRecord(TodoRepository &repo, RecordKind kind, const QString &id)
{
    switch (kind) {
    case RecordKind::folder:
        return repo.deleteFolder(id);
    case RecordKind::list:
        return repo.deleteList(id);
    case RecordKind::task:
        break;
    }
    return repo.deleteTask(id);
}

// Waits for op and hands back its failure instead of throwing it.
QCoro::Task<Failure> attempt(QCoro::Task<> op)
{
    try {
        co_await std::move(op);
    } catch (...) {
        co_return Failure {std::current_exception()};
    }
    co_return Failure {};
}

// Requests of one kind kept on their way at once, over the client's keep-alive connections (the
// network stack opens at most six to a host). Answers are taken in the order the requests went
// out, so the failure that decides the sync state is the last record's, as one at a time.
constexpr qsizetype kRequestWindow = 6;

// Starts one request per id (start gives none for an id with nothing to send) and hands each
// answer to settle in the order the requests went out. False as soon as settle says the flush
// is over (its session is gone): the requests still on their way run on by themselves and their
// answers are dropped.
QCoro::Task<bool> sendInWindow(QStringList ids,
                               std::function<std::optional<QCoro::Task<Failure>>(const QString &)> start,
                               std::function<bool(const QString &, std::exception_ptr)> settle)
{
    struct Sent
    {
        QString id;
        QCoro::Task<Failure> answer;
    };
    std::deque<Sent> window;
    for (qsizetype next = 0; next < ids.size() || !window.empty();) {
        if (next < ids.size() && qsizetype(window.size()) < kRequestWindow) {
            const QString &id = ids[next++];
            if (std::optional<QCoro::Task<Failure>> answer = start(id))
                window.push_back({id, std::move(*answer)});
            continue;
        }
        Sent sent = std::move(window.front());
        window.pop_front();
        const Failure failure = co_await std::move(sent.answer);
        if (!settle(sent.id, failure.error))
            co_return false;
    }
    co_return true;
}

} // namespace

// --- Error classes ------------------------------------------------------------------------------

bool TodoController::_isAuthError(const std::exception_ptr &error)
{
    const auto e = backendError(error);
    return e && e->code() && (*e->code() == 401 || *e->code() == 403);
}

bool TodoController::_isLikelyOfflineError(const std::exception_ptr &error)
{
    if (_isRecordRefusal(error))
        return false;
    const auto e = backendError(error);
    return !(e && e->code() && *e->code() != 0 && *e->code() < 500);
}

bool TodoController::_isRecordRefusal(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const RepositoryArgumentError &) {
        return true;
    } catch (...) { }
    const auto e = backendError(error);
    if (!e || !e->code())
        return false;
    const int code = *e->code();
    return code >= 400 && code < 500 && code != 401 && code != 403 && code != 408 && code != 429;
}

bool TodoController::_isOrdinaryBackendError(const std::exception_ptr &error)
{
    return !_isLikelyOfflineError(error) && !_isAuthError(error);
}

QString TodoController::_errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const appwrite::AppwriteException &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"Unknown error"_s;
    }
}

// --- Scheduling ---------------------------------------------------------------------------------

void TodoController::_afterQueueMutation(bool debounceCache)
{
    _persistLocalCache(debounceCache);
    if (_syncQueue.hasPendingChanges())
        _scheduleBatchSync();
    else
        _cancelTimer(_batchSyncTimer);
}

void TodoController::_scheduleBatchSync()
{
    if (!_currentUser || !_hasRepository || _requiresReauth)
        return;
    if (_isOffline) {
        _scheduleReconnectProbe();
        return;
    }
    // A running timer is left alone: later changes ride along with the first one's window.
    if (_batchSyncTimer && _batchSyncTimer->isActive())
        return;
    if (!_batchSyncTimer) {
        _batchSyncTimer = _timers->createTimer(this);
        connect(_batchSyncTimer, &OneShotTimer::timeout, this,
                [this] { velkin::startDetached(flushPendingChanges()); });
    }
    _batchSyncTimer->start(kBatchSyncDelay);
}

void TodoController::_scheduleReconnectProbe()
{
    if (!_currentUser || _isDemoMode || _requiresReauth)
        return;
    if (_reconnectTimer && _reconnectTimer->isActive())
        return;
    const auto delay = _reconnectDelays[std::clamp(_reconnectAttempt, 0, int(_reconnectDelays.size()) - 1)];
    ++_reconnectAttempt;
    if (!_reconnectTimer) {
        _reconnectTimer = _timers->createTimer(this);
        connect(_reconnectTimer, &OneShotTimer::timeout, this,
                [this] { velkin::startDetached(tryReconnectAndSync()); });
    }
    _reconnectTimer->start(delay);
}

void TodoController::_cancelReconnectTimer()
{
    _cancelTimer(_reconnectTimer);
}

void TodoController::_markSyncSucceeded()
{
    _isOffline = false;
    _requiresReauth = false;
    _reconnectAttempt = 0;
    _cancelReconnectTimer();
    _lastSyncedAt = _now();
}

// --- Flush --------------------------------------------------------------------------------------

QCoro::Task<> TodoController::flushPendingChanges()
{
    if (!_currentUser || !_repository || _requiresReauth || _isFlushing || _isDeletingAccount
        || !_syncQueue.hasPendingChanges())
        co_return;
    _cancelTimer(_batchSyncTimer);
    const SyncBatch batch = _syncQueue.takeBatch();
    if (batch.isEmpty())
        co_return;

    QPointer<TodoController> self(this);
    const std::shared_ptr<TodoRepository> repo = _repository;
    const QString userId = _currentUser->id();
    const quint64 epoch = _sessionEpoch;
    // Destroyed, or the session this flush writes for has ended: its answers are dropped.
    const auto gone = [&self, epoch] { return !self || self->_sessionEpoch != epoch; };
    _isFlushing = true;
    _isSyncing = true;
    _syncStatusMessage.reset();
    notifyListeners();

    const DateTime stamp = _now();
    const auto recordSelfWrites = [&](const QString &table, const OrderedIdSet &ids, bool deletes) {
        for (const QString &id : ids.values()) {
            const QString key = table + u':' + id;
            _recentSelfWrites.insert(key, stamp);
            _inFlightRecords.insert(key);
            if (deletes)
                _inFlightDeletes.insert(key);
        }
    };
    const auto landed = [this](const QString &table, const QString &id) {
        const QString key = table + u':' + id;
        _inFlightRecords.remove(key);
        _inFlightDeletes.remove(key);
        _inFlightEchoed.remove(key);
        // Another device's change that came after this write: now it is the record's version.
        if (const auto later = _changesAfterOwnWrite.find(key); later != _changesAfterOwnWrite.end()) {
            const RealtimeRowEvent event = *later;
            _changesAfterOwnWrite.erase(later);
            applyRealtimeEvent(event);
        }
    };
    // The write's echo came back, so it landed although its answer was lost.
    const auto echoed = [this](const QString &table, const QString &id) {
        return _inFlightEchoed.contains(table + u':' + id);
    };
    for (const RecordKind kind : kRecordKinds) {
        recordSelfWrites(recordTableName(kind), batch.dirtyIds(kind), false);
        recordSelfWrites(recordTableName(kind), batch.deletedIds(kind), true);
    }
    recordSelfWrites(u"userPrefs"_s, batch.dirtyPrefKeys, false);
    // From here on every cache write holds the batch's records as still pending, so a quit or
    // a crash before their answers leaves them queued for the next run.

    FailedSyncParts failed;
    std::exception_ptr lastFailure;
    bool anyRetryableFailure = false; // a failure other than a refused record
    std::exception_ptr unexpected;
    const auto noteWriteFailure = [&](FailedSyncParts::Kind &kind, const OrderedIdSet &created,
                                      const QString &id, std::exception_ptr error) {
        anyRetryableFailure |= !_isRecordRefusal(error);
        lastFailure = error;
        kind.failedWrites << id;
        // A first write that was not refused may have created the row: the record then counts as
        // written, so deleting it later deletes it on the server too instead of leaving it there.
        if (created.contains(id) && refusedByBackend(error))
            kind.failedCreatedLocally << id;
    };

    try {
        // Each record is read from the workspace when its turn comes, so a change made during
        // the flush may already go out in its newer state.
        for (const RecordKind kind : kRecordKinds) {
            const QString table = recordTableName(kind);
            const auto start = [&](const QString &id) -> std::optional<QCoro::Task<Failure>> {
                std::optional<RecordWrite> write = _recordWrite(*repo, userId, kind, id);
                if (!write) {
                    landed(table, id);
                    return std::nullopt;
                }
                _expectEcho(table + u':' + id, std::move(write->content));
                return attempt(write->send());
            };
            const auto settle = [&](const QString &id, std::exception_ptr error) {
                if (gone())
                    return false;
                if (error && !echoed(table, id))
                    noteWriteFailure(failed.of(kind), batch.createdLocallyIds(kind), id, std::move(error));
                else
                    landed(table, id);
                return true;
            };
            if (!co_await sendInWindow(batch.dirtyIds(kind).values(), start, settle))
                co_return;
        }
        for (const QString &key : batch.dirtyPrefKeys.values()) {
            QString value;
            if (key == kDarkModePrefKey)
                value = _isDarkMode ? u"true"_s : u"false"_s;
            else if (key == kSmartThemesPrefKey)
                value = _workspace.smartThemesJson();
            else {
                landed(u"userPrefs"_s, key);
                continue;
            }
            _expectEcho(u"userPrefs:"_s + key, value.toUtf8());
            std::exception_ptr error = (co_await attempt(repo->setPreference(userId, key, value))).error;
            if (gone())
                co_return;
            if (error && !echoed(u"userPrefs"_s, key)) {
                failed.failedPrefKeys << key;
                anyRetryableFailure |= !_isRecordRefusal(error);
                lastFailure = std::move(error);
            } else {
                landed(u"userPrefs"_s, key);
            }
        }
        // Contents before their containers.
        for (const RecordKind kind : {RecordKind::task, RecordKind::list, RecordKind::folder}) {
            const QString table = recordTableName(kind);
            const auto start = [&](const QString &id) -> std::optional<QCoro::Task<Failure>> {
                _expectEcho(table + u':' + id, QByteArray());
                return attempt(deleteRecord(*repo, kind, id));
            };
            const auto settle = [&](const QString &id, std::exception_ptr error) {
                if (gone())
                    return false;
                if (error && !echoed(table, id)) {
                    failed.of(kind).failedDeletes << id;
                    anyRetryableFailure |= !_isRecordRefusal(error);
                    lastFailure = std::move(error);
                } else {
                    landed(table, id);
                }
                return true;
            };
            if (!co_await sendInWindow(batch.deletedIds(kind).values(), start, settle))
                co_return;
        }

        // What failed is back in the queue from here on (and wins over other devices' versions).
        _inFlightRecords.clear();
        _inFlightDeletes.clear();
        _inFlightEchoed.clear();
        _changesAfterOwnWrite.clear();
        if (lastFailure) {
            _syncQueue.restoreFailed(failed);
            // Only the last failure decides the state.
            if (_isAuthError(lastFailure)) {
                _requiresReauth = true;
                _syncStatusMessage = u"Session expired — sign in again to sync pending changes."_s;
            } else if (_isLikelyOfflineError(lastFailure)) {
                _isOffline = true;
                _syncStatusMessage = u"Offline — changes saved locally (will sync when online)."_s;
            } else if (!anyRetryableFailure) {
                // Kept in the queue, so nothing is lost; it goes again with the next change.
                _syncStatusMessage = u"Save failed: "_s + _errorText(lastFailure);
            } else {
                _syncStatusMessage = u"Save failed (will retry): "_s + _errorText(lastFailure);
            }
        } else {
            _markSyncSucceeded();
        }
        co_await flushLocalCache();
        if (gone())
            co_return;
    } catch (...) {
        if (gone())
            co_return;
        unexpected = std::current_exception();
    }

    _inFlightRecords.clear();
    _inFlightDeletes.clear();
    _inFlightEchoed.clear();
    _changesAfterOwnWrite.clear();
    _isFlushing = false;
    _isSyncing = false;
    if (_syncQueue.hasPendingChanges()) {
        if (_isOffline)
            _scheduleReconnectProbe();
        else if (!_requiresReauth && (anyRetryableFailure || !lastFailure))
            _scheduleBatchSync();
    }
    notifyListeners();
    Q_EMIT flushEnded();
    if (unexpected)
        std::rethrow_exception(unexpected);
}

std::optional<TodoController::RecordWrite> TodoController::_recordWrite(TodoRepository &repo,
                                                                        const QString &userId,
                                                                        RecordKind kind,
                                                                        const QString &id) const
{
    const qsizetype i = _workspace.indexOf(kind, id);
    if (i < 0)
        return std::nullopt;
    switch (kind) {
    case RecordKind::folder: {
        const TodoFolder &folder = _workspace.folders()[i];
        return RecordWrite {recordPayloadText(folder),
                            [&repo, userId, folder] { return repo.upsertFolder(userId, folder); }};
    }
    case RecordKind::list: {
        const TodoList &list = _workspace.lists()[i];
        if (list.isSmart())
            return std::nullopt;
        return RecordWrite {recordPayloadText(list),
                            [&repo, userId, list] { return repo.upsertList(userId, list); }};
    }
    case RecordKind::task:
        break;
    }
    const TodoTask &task = _workspace.tasks()[i];
    return RecordWrite {recordPayloadText(task),
                        [&repo, userId, task] { return repo.upsertTask(userId, task); }};
}

FailedSyncParts TodoController::_inFlightParts() const
{
    FailedSyncParts parts;
    for (const QString &key : _inFlightRecords.values()) {
        const qsizetype colon = key.indexOf(u':');
        const QStringView table = QStringView(key).left(colon);
        const QString id = key.mid(colon + 1);
        if (table == u"userPrefs") {
            parts.failedPrefKeys << id;
            continue;
        }
        const RecordKind recordKind = table == u"folders" ? RecordKind::folder
            : table == u"lists"                           ? RecordKind::list
                                                          : RecordKind::task;
        FailedSyncParts::Kind &kind = parts.of(recordKind);
        (_inFlightDeletes.contains(key) ? kind.failedDeletes : kind.failedWrites) << id;
    }
    return parts;
}

void TodoController::_abandonFlush(bool keepPending)
{
    if (!_isFlushing)
        return;
    if (keepPending)
        _syncQueue.restoreFailed(_inFlightParts());
    _inFlightRecords.clear();
    _inFlightDeletes.clear();
    _inFlightEchoed.clear();
    _changesAfterOwnWrite.clear();
    _isFlushing = false;
    _isSyncing = false;
    Q_EMIT flushEnded();
}

void TodoController::_beginNewSession(bool keepPending)
{
    ++_sessionEpoch;
    _abandonFlush(keepPending);
    _selfWriteEchoes.clear();
    _isCatchingUp = false;
    _heldRealtimeEvents.clear();
}

QCoro::Task<bool> TodoController::_waitForFlushToEnd(std::chrono::milliseconds bound)
{
    if (!_isFlushing)
        co_return true;
    QPointer<TodoController> self(this);
    const auto timedOut = std::make_shared<bool>(false);
    OneShotTimer *timer = _timers->createTimer(this);
    connect(timer, &OneShotTimer::timeout, this, [this, timedOut] {
        *timedOut = true;
        Q_EMIT flushEnded();
    });
    timer->start(bound);
    while (_isFlushing && !*timedOut) {
        co_await qCoro(this, &TodoController::flushEnded);
        if (!self)
            co_return false;
    }
    timer->stop();
    timer->deleteLater();
    co_return !_isFlushing;
}

// --- Remote load --------------------------------------------------------------------------------

void TodoController::_mergeRemoteSnapshot(const WorkspaceSnapshot &snapshot)
{
    // A load may overlap a flush: its records not written yet are pending changes as well. Still
    // here, the local version stays; gone here (a deletion on its way), the loaded row is not taken.
    const auto pendingIds = [this](const QString &table, OrderedIdSet dirty, OrderedIdSet deleted,
                                   RecordKind kind) {
        const QString prefix = table + u':';
        for (const QString &key : _inFlightRecords.values()) {
            if (!key.startsWith(prefix))
                continue;
            const QString id = key.mid(prefix.size());
            (_workspace.indexOf(kind, id) >= 0 ? dirty : deleted).insert(id);
        }
        return std::pair {std::move(dirty), std::move(deleted)};
    };
    const auto isPrefPending = [this](const QString &key) {
        return _syncQueue.isPrefDirty(key) || _inFlightRecords.contains(u"userPrefs:"_s + key);
    };

    const auto [dirtyFolders, deletedFolders] = pendingIds(u"folders"_s, _syncQueue.dirtyFolderIds(),
                                                           _syncQueue.deletedFolderIds(), RecordKind::folder);
    const auto [dirtyLists, deletedLists] =
        pendingIds(u"lists"_s, _syncQueue.dirtyListIds(), _syncQueue.deletedListIds(), RecordKind::list);
    const auto [dirtyTasks, deletedTasks] =
        pendingIds(u"tasks"_s, _syncQueue.dirtyTaskIds(), _syncQueue.deletedTaskIds(), RecordKind::task);

    // A collection the load leaves as it was is kept (still shared), so an unchanged load sends
    // no workspace notification.
    if (QList<TodoFolder> folders =
            mergeRemoteRecords(snapshot.folders, _workspace.folders(), dirtyFolders, deletedFolders);
        folders != _workspace.folders())
        _workspace.setFolders(std::move(folders));

    QList<TodoList> smartLists;
    QList<TodoList> localCustomLists;
    for (const TodoList &list : _workspace.lists())
        (list.isSmart() ? smartLists : localCustomLists).append(list);
    if (!isPrefPending(kSmartThemesPrefKey)) {
        smartLists = defaultSmartLists();
        Workspace::applySmartThemes(smartLists, snapshot.prefs.value(kSmartThemesPrefKey));
    }
    if (QList<TodoList> lists =
            smartLists + mergeRemoteRecords(snapshot.lists, localCustomLists, dirtyLists, deletedLists);
        lists != _workspace.lists())
        _workspace.setLists(std::move(lists));
    if (_workspace.listIndex(_selectedListId) < 0)
        _selectedListId = SmartListIds::myDay;

    // Tasks created in the same instant keep the order they are shown in.
    if (QList<TodoTask> tasks =
            mergeRemoteRecords(snapshot.tasks, _workspace.tasks(), dirtyTasks, deletedTasks);
        !holdsSameRecords(tasks, _workspace.tasks()))
        _workspace.setTasksNewestFirst(std::move(tasks));
    if (_selectedTaskId && _workspace.taskIndex(*_selectedTaskId) < 0)
        _selectedTaskId.reset();

    if (!isPrefPending(kDarkModePrefKey) && snapshot.prefs.contains(kDarkModePrefKey))
        _isDarkMode = snapshot.prefs.value(kDarkModePrefKey) == u"true";

    if (_workspace.isBlank() && !_syncQueue.hasPendingChanges() && !_lastSyncedAt) {
        const DateTime now = _now();
        TodoTask::Fields fields;
        fields.id = _generateId(u"t"_s);
        fields.title = kWelcomeTitle;
        fields.listId = SmartListIds::tasks;
        fields.createdAt = now;
        fields.isImportant = true;
        fields.inMyDay = true;
        fields.dueDate = now.startOfLocalDay();
        fields.note = kWelcomeNote;
        const TodoTask welcome(std::move(fields));
        _workspace.setTasks({welcome});
        _queueCreated(RecordKind::task, welcome.id());
    }
    _rearmReminders();
}

QCoro::Task<> TodoController::_loadRemoteWorkspace(QString userId)
{
    if (!_repository)
        co_return;
    QPointer<TodoController> self(this);
    const std::shared_ptr<TodoRepository> repo = _repository;
    const quint64 epoch = _sessionEpoch;
    // Signed out (or another sign-in) while the fetch ran: the rows and the outcome are not theirs.
    const auto sessionGone = [&] {
        return !_currentUser || _currentUser->id() != userId || _sessionEpoch != epoch || _sessionEnding;
    };
    _isSyncing = true;
    _syncStatusMessage.reset();
    notifyListeners();

    std::exception_ptr failure;
    try {
        const WorkspaceSnapshot snapshot = co_await repo->fetchWorkspace(userId);
        if (!self)
            co_return;
        if (sessionGone()) {
            _isSyncing = _isFlushing;
            notifyListeners();
            co_return;
        }

        // From here to the cache write nothing waits, so no command or realtime event sees a
        // half-merged workspace.
        _backupBeforeRemoval(BackupReason::load, snapshot);
        _mergeRemoteSnapshot(snapshot);
        _markSyncSucceeded();
        co_await flushLocalCache();
        if (!self)
            co_return;
    } catch (...) {
        if (!self)
            co_return;
        failure = std::current_exception();
    }

    // Signed out (or another user signed in) meanwhile: this load's outcome is not theirs.
    if (failure && sessionGone())
        failure = nullptr;
    if (failure) {
        // The workspace stays as it was.
        if (_isAuthError(failure)) {
            _requiresReauth = true;
            _syncStatusMessage = u"Session expired — sign in again to sync."_s;
        } else if (_isOrdinaryBackendError(failure)) {
            _syncStatusMessage = u"Sync failed: "_s + _errorText(failure);
        } else {
            _isOffline = true;
            _syncStatusMessage.reset();
            _scheduleReconnectProbe();
        }
    }
    _isSyncing = false;
    notifyListeners();
}

// --- Session flows ------------------------------------------------------------------------------

void TodoController::_resetWorkspace()
{
    _workspace.reset();
    if (_workspace.listIndex(_selectedListId) < 0)
        _selectedListId = SmartListIds::myDay;
    _selectedTaskId.reset();
    _rearmReminders();
}

void TodoController::_dropOtherUsersWorkspace()
{
    _beginNewSession(false);
    _backupBeforeRemoval(BackupReason::sessionEnded);
    _syncQueue.clear();
    _resetWorkspace();
    _lastSyncedAt.reset();
    _resetPreferenceRowIds();
}

QCoro::Task<bool> TodoController::_goOnline(QString userId, std::function<bool()> sessionGone)
{
    QPointer<TodoController> self(this);
    const auto reachable = [this] { return !_isOffline && !_requiresReauth; };
    // Push first, so the server has this device's changes before the device reads it.
    co_await flushPendingChanges();
    if (!self || sessionGone())
        co_return false;
    if (reachable()) {
        co_await _loadRemoteWorkspace(userId);
        if (!self || sessionGone())
            co_return false;
        if (reachable())
            _startRealtimeSync(userId);
    }
    const bool online = reachable();
    co_await flushLocalCache();
    co_return self &&online;
}

QCoro::Task<> TodoController::_onSessionRejected(std::function<bool()> sessionGone)
{
    if (_syncQueue.hasPendingChanges()) {
        // Keep everything: the changes go out once the user signs in again.
        _requiresReauth = true;
        _isOffline = false;
        _syncStatusMessage = u"Session expired — sign in again to sync pending changes."_s;
        co_return;
    }
    QPointer<TodoController> self(this);
    _backupBeforeRemoval(BackupReason::sessionEnded);
    co_await _clearLocalCache();
    if (!self || sessionGone())
        co_return;
    _beginNewSession(false);
    _syncQueue.clear();
    _currentUser.reset();
    _isOffline = false;
    _requiresReauth = false;
    _resetWorkspace();
    _lastSyncedAt.reset();
}

QCoro::Task<> TodoController::bootstrapSession()
{
    if (_isDemoMode)
        co_return;
    QPointer<TodoController> self(this);
    const std::shared_ptr<LocalCacheStore> store = _cacheWriter->store();
    const std::shared_ptr<AuthService> auth = _authService;
    _authErrorMessage.reset();

    std::optional<CachedWorkspaceState> cached;
    if (store) {
        _isRestoringCache = true;
        notifyListeners();
        cached = co_await store->load();
        if (!self)
            co_return;
        _isRestoringCache = false;
        _cacheWriter->takeHealth();
    }
    if (cached) {
        _hydrateFromCache(*cached);
        _isAuthLoading = false;
    } else {
        _isAuthLoading = true;
    }
    notifyListeners();
    const std::optional<AppUser> cachedUser = cached ? std::optional<AppUser>(cached->user()) : std::nullopt;
    quint64 epoch = _sessionEpoch;
    // Signed out, or someone else signed in, while a step waited: its answer is not theirs.
    const auto sessionGone = [&] { return _sessionEpoch != epoch || _isSigningOut; };

    try {
        AuthSessionResult session;
        if (auth) {
            session = co_await auth->checkSession();
            if (!self)
                co_return;
        }
        if (sessionGone()) {
            _isAuthLoading = false;
            notifyListeners();
            co_return;
        }
        switch (session.status) {
        case AuthSessionStatus::authenticated: {
            const AppUser user = session.user.value();
            if (cachedUser && cachedUser->id() != user.id()) {
                _dropOtherUsersWorkspace();
                epoch = _sessionEpoch;
                co_await _clearLocalCache();
                if (!self)
                    co_return;
                if (sessionGone())
                    break;
            }
            _currentUser = user;
            _isDemoMode = false;
            _isOffline = false;
            _requiresReauth = false;
            _reconnectAttempt = 0;
            _cancelReconnectTimer();
            co_await _goOnline(user.id(), sessionGone);
            if (!self)
                co_return;
            break;
        }
        case AuthSessionStatus::unauthenticated:
            co_await _onSessionRejected(sessionGone);
            if (!self)
                co_return;
            break;
        case AuthSessionStatus::offline:
            if (cachedUser) {
                _isOffline = true;
                _syncStatusMessage.reset();
                _scheduleReconnectProbe();
            }
            break;
        }
    } catch (...) {
        if (!self)
            co_return;
        if (cachedUser && !sessionGone()) {
            _isOffline = true;
            _scheduleReconnectProbe();
        }
    }
    _isAuthLoading = false;
    notifyListeners();
}

QCoro::Task<bool> TodoController::tryReconnectAndSync()
{
    if (!_currentUser || _isDemoMode || _isReconnecting)
        co_return false;
    QPointer<TodoController> self(this);
    const std::shared_ptr<AuthService> auth = _authService;
    _isReconnecting = true;
    _cancelReconnectTimer();
    notifyListeners();

    bool result = false;
    quint64 epoch = _sessionEpoch;
    // Signed out, or someone else signed in, while a step waited: its answer is not theirs.
    const auto sessionGone = [&] { return _sessionEpoch != epoch || _isSigningOut; };
    try {
        AuthSessionResult session;
        if (auth) {
            session = co_await auth->checkSession();
            if (!self)
                co_return false;
        }
        if (sessionGone()) {
            _isReconnecting = false;
            notifyListeners();
            co_return false;
        }
        switch (session.status) {
        case AuthSessionStatus::offline:
            _isOffline = true;
            _scheduleReconnectProbe();
            break;
        case AuthSessionStatus::authenticated: {
            const AppUser user = session.user.value();
            if (!_currentUser || _currentUser->id() != user.id()) {
                _dropOtherUsersWorkspace();
                epoch = _sessionEpoch;
            }
            _currentUser = user;
            _isOffline = false;
            _requiresReauth = false;
            _syncStatusMessage.reset();
            _reconnectAttempt = 0;
            result = co_await _goOnline(user.id(), sessionGone);
            if (!self)
                co_return false;
            break;
        }
        case AuthSessionStatus::unauthenticated:
            co_await _onSessionRejected(sessionGone);
            if (!self)
                co_return false;
            break;
        }
    } catch (...) {
        if (!self)
            co_return false;
        if (!sessionGone()) {
            _isOffline = true;
            _scheduleReconnectProbe();
        }
        result = false;
    }
    _isReconnecting = false;
    notifyListeners();
    co_return result;
}

QCoro::Task<> TodoController::refreshFromBackend()
{
    if (!_currentUser)
        co_return;
    QPointer<TodoController> self(this);
    if (_isOffline) {
        co_await tryReconnectAndSync();
        co_return;
    }
    if (_syncQueue.hasPendingChanges()) {
        co_await flushPendingChanges();
        if (!self)
            co_return;
    }
    if (_currentUser && !_isOffline && !_requiresReauth)
        co_await _loadRemoteWorkspace(_currentUser->id());
}

QCoro::Task<> TodoController::onAppResumed()
{
    if (!_currentUser || _isDemoMode || _requiresReauth)
        co_return;
    if (_isOffline)
        co_await tryReconnectAndSync();
    else if (_syncQueue.hasPendingChanges())
        co_await flushPendingChanges();
}

void TodoController::requestRefresh()
{
    velkin::startDetached(refreshFromBackend());
}

void TodoController::requestReconnect()
{
    velkin::startDetached(tryReconnectAndSync());
}

void TodoController::requestFlush()
{
    velkin::startDetached(flushPendingChanges());
}
