// The flush: the pending records go out kind by kind, several requests of a kind on their way
// at once, containers before their contents. Failures are classified (authentication,
// offline-like, other) into the sync state and one status text; what failed goes back into the
// queue.
#include "core/async.h"
#include "models/json.h"
#include "services/appwrite/appwrite_client.h"
#include "services/todo_repository.h"
#include "state/record_payload_text.h"
#include "state/sync_engine.h"
#include "state/workspace.h"

#include <QPointer>

#include <algorithm>
#include <deque>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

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

// Requests of one kind kept on their way at once, over the backend client's keep-alive
// connections; a few of the client's connections stay free for other calls meanwhile. Answers are
// taken in the order the requests went out, so the failure that decides the sync state is the
// last record's, as one at a time.
constexpr qsizetype kRequestWindow = 16;
static_assert(kRequestWindow < appwrite::AppwriteClient::parallelCalls);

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

// --- Flush --------------------------------------------------------------------------------------

QCoro::Task<> SyncEngine::flushPendingChanges()
{
    const std::optional<QString> user = m_host.signedInUserId();
    if (!user || !m_repository || m_requiresReauth || m_isFlushing || m_host.isDeletingAccount()
        || !m_queue.hasPendingChanges())
        co_return;
    cancelBatchTimer();
    const SyncBatch batch = m_queue.takeBatch();
    if (batch.isEmpty())
        co_return;

    QPointer<SyncEngine> self(this);
    const std::shared_ptr<TodoRepository> repo = m_repository;
    const QString userId = *user;
    const quint64 epoch = m_sessionEpoch;
    // Destroyed, or the session this flush writes for has ended: its answers are dropped.
    const auto gone = [&self, epoch] { return !self || self->m_sessionEpoch != epoch; };
    m_isFlushing = true;
    m_statusMessage.reset();
    Q_EMIT changed();

    const DateTime stamp = m_clock.now();
    const auto recordSelfWrites = [&](const QString &table, const OrderedIdSet &ids, bool deletes) {
        for (const QString &id : ids.values()) {
            const QString key = table + u':' + id;
            m_recentSelfWrites.insert(key, stamp);
            m_inFlightRecords.insert(key);
            if (deletes)
                m_inFlightDeletes.insert(key);
        }
    };
    const auto landed = [this](const QString &table, const QString &id) {
        const QString key = table + u':' + id;
        m_inFlightRecords.remove(key);
        m_inFlightDeletes.remove(key);
        m_inFlightEchoed.remove(key);
        if (m_loadsRunning > 0)
            m_landedDuringLoad.insert(key);
        // Another device's change that came after this write: now it is the record's version.
        if (const auto later = m_changesAfterOwnWrite.find(key); later != m_changesAfterOwnWrite.end()) {
            const RealtimeRowEvent event = *later;
            m_changesAfterOwnWrite.erase(later);
            applyRealtimeEvent(event);
        }
    };
    // The write's echo came back, so it landed although its answer was lost.
    const auto echoed = [this](const QString &table, const QString &id) {
        return m_inFlightEchoed.contains(table + u':' + id);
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
        anyRetryableFailure |= !isRecordRefusal(error);
        lastFailure = error;
        kind.failedWrites << id;
        // A first write that was not refused may have created the row: the record then counts as
        // written, so deleting it later deletes it on the server too instead of leaving it there.
        if (created.contains(id) && isRefusedByBackend(error))
            kind.failedCreatedLocally << id;
    };

    try {
        // Each record is read from the workspace when its turn comes, so a change made during
        // the flush may already go out in its newer state.
        for (const RecordKind kind : kRecordKinds) {
            const QString table = recordTableName(kind);
            const auto start = [&](const QString &id) -> std::optional<QCoro::Task<Failure>> {
                std::optional<RecordWrite> write = recordWrite(*repo, userId, kind, id);
                if (!write) {
                    landed(table, id);
                    return std::nullopt;
                }
                expectEcho(table + u':' + id, std::move(write->content));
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
                value = m_host.isDarkMode() ? u"true"_s : u"false"_s;
            else if (key == kSmartThemesPrefKey)
                value = m_workspace.smartThemesJson();
            else {
                landed(u"userPrefs"_s, key);
                continue;
            }
            expectEcho(u"userPrefs:"_s + key, value.toUtf8());
            std::exception_ptr error = (co_await attempt(repo->setPreference(userId, key, value))).error;
            if (gone())
                co_return;
            if (error && !echoed(u"userPrefs"_s, key)) {
                failed.failedPrefKeys << key;
                anyRetryableFailure |= !isRecordRefusal(error);
                lastFailure = std::move(error);
            } else {
                landed(u"userPrefs"_s, key);
            }
        }
        // Contents before their containers.
        for (const RecordKind kind : {RecordKind::task, RecordKind::list, RecordKind::folder}) {
            const QString table = recordTableName(kind);
            const auto start = [&](const QString &id) -> std::optional<QCoro::Task<Failure>> {
                expectEcho(table + u':' + id, QByteArray());
                return attempt(deleteRecord(*repo, kind, id));
            };
            const auto settle = [&](const QString &id, std::exception_ptr error) {
                if (gone())
                    return false;
                if (error && !echoed(table, id)) {
                    failed.of(kind).failedDeletes << id;
                    anyRetryableFailure |= !isRecordRefusal(error);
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
        clearInFlight();
        if (lastFailure) {
            m_queue.restoreFailed(failed);
            // Only the last failure decides the state.
            if (isAuthError(lastFailure)) {
                m_requiresReauth = true;
                m_statusMessage = u"Session expired — sign in again to sync pending changes."_s;
            } else if (isLikelyOfflineError(lastFailure)) {
                m_isOffline = true;
                m_statusMessage = u"Offline — changes saved locally (will sync when online)."_s;
            } else if (!anyRetryableFailure) {
                // Kept in the queue, so nothing is lost; it goes again with the next change.
                m_statusMessage = u"Save failed: "_s + errorText(lastFailure);
            } else {
                m_statusMessage = u"Save failed (will retry): "_s + errorText(lastFailure);
            }
        } else {
            markSyncSucceeded();
        }
        co_await m_host.writeCacheNow();
        if (gone())
            co_return;
    } catch (...) {
        if (gone())
            co_return;
        unexpected = std::current_exception();
    }

    clearInFlight();
    m_isFlushing = false;
    if (m_queue.hasPendingChanges()) {
        if (m_isOffline)
            scheduleReconnectProbe();
        else if (!m_requiresReauth && (anyRetryableFailure || !lastFailure))
            scheduleBatchSync();
    }
    Q_EMIT changed();
    Q_EMIT flushEnded();
    if (unexpected)
        std::rethrow_exception(unexpected);
}

std::optional<SyncEngine::RecordWrite> SyncEngine::recordWrite(TodoRepository &repo, const QString &userId,
                                                               RecordKind kind, const QString &id) const
{
    const qsizetype i = m_workspace.indexOf(kind, id);
    if (i < 0)
        return std::nullopt;
    switch (kind) {
    case RecordKind::folder: {
        const TodoFolder &folder = m_workspace.folders()[i];
        return RecordWrite {recordPayloadText(folder),
                            [&repo, userId, folder] { return repo.upsertFolder(userId, folder); }};
    }
    case RecordKind::list: {
        const TodoList &list = m_workspace.lists()[i];
        if (list.isSmart())
            return std::nullopt;
        return RecordWrite {recordPayloadText(list),
                            [&repo, userId, list] { return repo.upsertList(userId, list); }};
    }
    case RecordKind::task:
        break;
    }
    const TodoTask &task = m_workspace.tasks()[i];
    return RecordWrite {recordPayloadText(task),
                        [&repo, userId, task] { return repo.upsertTask(userId, task); }};
}
