// The engine's state and its housekeeping: the queue hooks, the classes of failure, the batch
// and reconnect timers, the records of the running flush, the change of session, and the one way
// online. After every queued change the cache is written and a batch flush armed; while offline,
// probes with a growing delay look for the way back.
#include "state/sync_engine.h"

#include "core/async.h"
#include "models/json.h"
#include "services/appwrite/appwrite_exception.h"
#include "services/todo_repository.h"
#include "state/workspace.h"

#include <QCoroSignal>
#include <QPointer>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::seconds kBatchSyncDelay {60};

// The timers are made on first arming, so a null pointer means there is nothing to stop.
void stopTimer(OneShotTimer *timer)
{
    if (timer)
        timer->stop();
}

// Rethrows the stored error to learn its type. A null pointer, any other exception type and, for
// the callers, a missing code all mean the same: no status to judge by.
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

} // namespace

SyncEngine::SyncEngine(Workspace &workspace, SyncEngineHost &host, Clock &clock, TimerSource &timers,
                       std::shared_ptr<TodoRepository> repository, QObject *parent)
    : QObject(parent), m_workspace(workspace), m_host(host), m_clock(clock), m_timers(timers),
      m_repository(std::move(repository))
{ }

SyncEngine::~SyncEngine() = default;

// --- Session ------------------------------------------------------------------------------------

void SyncEngine::resetConnectionState()
{
    m_isOffline = false;
    m_requiresReauth = false;
    m_reconnectAttempt = 0;
    cancelReconnectTimer();
}

void SyncEngine::resetForSignedOut()
{
    // The flush is given up with false, so its unwritten records do not go back into the queue
    // that is emptied just below.
    beginNewSession(false);
    cancelTimers();
    m_queue.clear();
    m_recentSelfWrites.clear();
    resetPreferenceRowIds();
    m_isOffline = false;
    m_requiresReauth = false;
    m_reconnectAttempt = 0;
    m_statusMessage.reset();
    m_lastSyncedAt.reset();
}

// --- Queue --------------------------------------------------------------------------------------

void SyncEngine::queueCreated(RecordKind kind, const QString &id)
{
    if (!m_host.canQueue())
        return;
    m_queue.markCreated(kind, id);
    afterQueueMutation();
}

void SyncEngine::queueChange(RecordKind kind, const QString &id, bool debounceCache)
{
    if (!m_host.canQueue())
        return;
    m_queue.markDirty(kind, id);
    afterQueueMutation(debounceCache);
}

void SyncEngine::queueDeleted(RecordKind kind, const QString &id)
{
    if (!m_host.canQueue())
        return;
    m_queue.markDeleted(kind, id);
    afterQueueMutation();
}

void SyncEngine::queuePrefChange(const QString &key)
{
    if (!m_host.canQueue())
        return;
    m_queue.markPrefDirty(key);
    afterQueueMutation();
}

// Puts the running flush's unfinished records back into a copy, so the cache can keep them as
// pending while the live queue stays free of them and does not send them twice.
PendingSyncQueue SyncEngine::queueWithInFlight() const
{
    if (m_inFlightRecords.isEmpty())
        return m_queue;
    PendingSyncQueue queue = m_queue;
    queue.restoreFailed(inFlightParts());
    return queue;
}

// --- Error classes ------------------------------------------------------------------------------

bool SyncEngine::isAuthError(const std::exception_ptr &error)
{
    const auto e = backendError(error);
    return e && e->code() && (*e->code() == 401 || *e->code() == 403);
}

bool SyncEngine::isLikelyOfflineError(const std::exception_ptr &error)
{
    // Has to come first: a RepositoryArgumentError carries no status, so the test below would take
    // it for a lost connection.
    if (isRecordRefusal(error))
        return false;
    const auto e = backendError(error);
    // No status, status 0 and 503 all count as offline; 401, 408 and 429 do not. A null error
    // would also come out as true, so ask only about an error that was caught.
    return !(e && e->code() && *e->code() != 0 && *e->code() < 500);
}

bool SyncEngine::isRecordRefusal(const std::exception_ptr &error)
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
    // For example 400, 404 and 413 are refusals, while 401, 403, 408 and 429 depend on the session
    // or the moment, not on what the record holds.
    return code >= 400 && code < 500 && code != 401 && code != 403 && code != 408 && code != 429;
}

// Also true for a RepositoryArgumentError, which has no status, and for 408 and 429, which
// isRecordRefusal leaves out.
bool SyncEngine::isOrdinaryBackendError(const std::exception_ptr &error)
{
    return !isLikelyOfflineError(error) && !isAuthError(error);
}

// The error must not be null, since rethrowing a null exception_ptr is undefined.
QString SyncEngine::errorText(const std::exception_ptr &error)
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

// Without an answer (time-out, cut connection) or with a server error the request may have been
// carried out: the network stack also resends a request silently once when its connection closes
// unanswered, so even a 5xx can follow an attempt that landed.
bool SyncEngine::isRefusedByBackend(const std::exception_ptr &error)
{
    const auto e = backendError(error);
    return e && e->code() && *e->code() >= 400 && *e->code() < 500;
}

// --- Scheduling ---------------------------------------------------------------------------------

void SyncEngine::afterQueueMutation(bool debounceCache)
{
    m_host.writeCache(debounceCache);
    if (m_queue.hasPendingChanges())
        scheduleBatchSync();
    else
        stopTimer(m_batchSyncTimer);
}

void SyncEngine::scheduleBatchSync()
{
    if (!m_host.canQueue() || m_requiresReauth)
        return;
    // While offline the change waits in the queue and a probe is armed in place of the batch
    // flush.
    if (m_isOffline) {
        scheduleReconnectProbe();
        return;
    }
    // A running timer is left alone: later changes ride along with the first one's window.
    if (m_batchSyncTimer && m_batchSyncTimer->isActive())
        return;
    if (!m_batchSyncTimer) {
        m_batchSyncTimer = m_timers.createTimer(this);
        connect(m_batchSyncTimer, &OneShotTimer::timeout, this,
                [this] { velkin::startDetached(flushPendingChanges()); });
    }
    m_batchSyncTimer->start(kBatchSyncDelay);
}

void SyncEngine::scheduleReconnectProbe()
{
    if (!m_host.signedInUserId() || m_host.isDemoMode() || m_requiresReauth)
        return;
    // Returning before the counter moves keeps a burst of edits made offline from lengthening the
    // delay.
    if (m_reconnectTimer && m_reconnectTimer->isActive())
        return;
    // Attempts 0, 1, 2 and 3 wait 5, 10, 20 and 30 seconds; the clamp keeps every later one at 30.
    // The count rises when a probe is armed, and goes back to 0 on a successful sync or a reset.
    const auto delay = kReconnectDelays[std::clamp(m_reconnectAttempt, 0, int(kReconnectDelays.size()) - 1)];
    ++m_reconnectAttempt;
    if (!m_reconnectTimer) {
        m_reconnectTimer = m_timers.createTimer(this);
        connect(m_reconnectTimer, &OneShotTimer::timeout, this, [this] { Q_EMIT reconnectDue(); });
    }
    m_reconnectTimer->start(delay);
}

void SyncEngine::cancelReconnectTimer()
{
    stopTimer(m_reconnectTimer);
}

void SyncEngine::cancelBatchTimer()
{
    stopTimer(m_batchSyncTimer);
}

void SyncEngine::cancelTimers()
{
    stopTimer(m_batchSyncTimer);
    stopTimer(m_reconnectTimer);
}

void SyncEngine::markSyncSucceeded()
{
    m_isOffline = false;
    m_requiresReauth = false;
    m_reconnectAttempt = 0;
    cancelReconnectTimer();
    m_lastSyncedAt = m_clock.now();
}

FailedSyncParts SyncEngine::inFlightParts() const
{
    FailedSyncParts parts;
    for (const QString &key : m_inFlightRecords.values()) {
        // Splits at the first colon, so "tasks:t1" gives table "tasks" and id "t1", and an id may
        // itself contain colons. A table that is not named below is taken for tasks, so a new kind
        // of key needs its own branch here.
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
        (m_inFlightDeletes.contains(key) ? kind.failedDeletes : kind.failedWrites) << id;
    }
    return parts;
}

// The four collections share the same keys and are emptied together. A deletion mark left behind
// would make inFlightParts report a later flush's failed write of that record as a failed
// deletion.
void SyncEngine::clearInFlight()
{
    m_inFlightRecords.clear();
    m_inFlightDeletes.clear();
    m_inFlightEchoed.clear();
    m_changesAfterOwnWrite.clear();
}

void SyncEngine::abandonFlush(bool keepPending)
{
    if (!m_isFlushing)
        return;
    // Must run before clearInFlight, which empties the collections inFlightParts reads.
    if (keepPending)
        m_queue.restoreFailed(inFlightParts());
    clearInFlight();
    // Cleared before the signal, because waitForFlushToEnd looks at this flag again when it wakes.
    m_isFlushing = false;
    Q_EMIT flushEnded();
}

void SyncEngine::beginNewSession(bool keepPending)
{
    // Raised before abandonFlush can emit flushEnded, so code woken by that signal already sees
    // the new epoch. The queue and the timers are left as they are; resetForSignedOut clears those
    // itself.
    ++m_sessionEpoch;
    abandonFlush(keepPending);
    m_selfWriteEchoes.clear();
    m_isCatchingUp = false;
    m_heldRealtimeEvents.clear();
}

// Sleeps on flushEnded alone, and the time-out wakes it by emitting that same signal. Other
// listeners are woken as well, so flushEnded is no proof that a flush ended: check isFlushing.
QCoro::Task<bool> SyncEngine::waitForFlushToEnd(std::chrono::milliseconds bound)
{
    if (!m_isFlushing)
        co_return true;
    QPointer<SyncEngine> self(this);
    const auto timedOut = std::make_shared<bool>(false);
    OneShotTimer *timer = m_timers.createTimer(this);
    connect(timer, &OneShotTimer::timeout, this, [this, timedOut] {
        *timedOut = true;
        Q_EMIT flushEnded();
    });
    timer->start(bound);
    while (m_isFlushing && !*timedOut) {
        co_await qCoro(this, &SyncEngine::flushEnded);
        // The engine may have been destroyed during the wait. Its child timer went with it, so no
        // member may be touched here.
        if (!self)
            co_return false;
    }
    timer->stop();
    timer->deleteLater();
    co_return !m_isFlushing;
}

// The parameters are taken by value because the coroutine still uses them after its waiting
// points, when the caller's own may be gone.
QCoro::Task<bool> SyncEngine::goOnline(QString userId, std::function<bool()> sessionGone)
{
    QPointer<SyncEngine> self(this);
    const auto reachable = [this] { return !m_isOffline && !m_requiresReauth; };
    // Push first, so the server has this device's changes before the device reads it.
    co_await flushPendingChanges();
    // After each wait self is tested first, since sessionGone and reachable may rely on objects
    // that went away meanwhile.
    if (!self || sessionGone())
        co_return false;
    if (reachable()) {
        co_await loadRemoteWorkspace(userId);
        if (!self || sessionGone())
            co_return false;
        // Asked again because the load may have changed the flags; live changes are followed only
        // if it left the engine online.
        if (reachable())
            startRealtimeSync(userId);
    }
    // Read before the last wait, after which the engine may no longer exist. The cache is written
    // even when the backend was not reached.
    const bool online = reachable();
    co_await m_host.writeCacheNow();
    co_return self &&online;
}
