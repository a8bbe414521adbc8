// Keeps the workspace and the backend in step for the controller: the pending-change queue, the
// records of the running flush and the echoes of this device's own writes, the batch and
// reconnect timers, the flush, the load and its merge, the realtime events, and the one way
// online once a session is known good. It works on the controller's workspace; what it needs to
// know of the session, and the few things it changes outside the records, go through its host.
#pragma once

#include "core/clock.h"
#include "core/date_time.h"
#include "services/realtime_row_event.h"
#include "state/ordered_id_set.h"
#include "state/record_kind.h"
#include "state/sync_queue.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class TodoRepository;
class Workspace;
struct TodoControllerTestAccess;
struct WorkspaceSnapshot;

// The engine's view of its owner: the session, the preferences kept outside the workspace, and
// the side effects of a change that came from the backend.
class SyncEngineHost
{
public:
    virtual ~SyncEngineHost() = default;

    // The signed-in user's id; none signed out and in demo mode.
    virtual std::optional<QString> signedInUserId() const = 0;
    virtual bool isDemoMode() const = 0;
    // Changes are recorded in the queue (signed in, a repository exists).
    virtual bool canQueue() const = 0;
    virtual bool isDeletingAccount() const = 0;
    // The session is being ended: a load finishing now is not applied.
    virtual bool isSessionEnding() const = 0;
    virtual bool isDarkMode() const = 0;
    virtual void setDarkMode(bool dark) = 0;
    // The records were replaced from the backend: the selection is to name records that exist,
    // and the reminders follow.
    virtual void recordsReplaced() = 0;
    // A load is about to merge snapshot; a realtime event is about to be applied.
    virtual void aboutToMerge(const WorkspaceSnapshot &snapshot) = 0;
    virtual void aboutToApplyRemote(const RealtimeRowEvent &event) = 0;
    virtual QString generateId(const QString &prefix) const = 0;
    // The offline cache: written now (or after the typing pause), or written and waited for.
    virtual void writeCache(bool debounce) = 0;
    virtual QCoro::Task<> writeCacheNow() = 0;
};

class SyncEngine : public QObject
{
    Q_OBJECT

public:
    static inline const QString kDarkModePrefKey = QStringLiteral("dark_mode");
    static inline const QString kSmartThemesPrefKey = QStringLiteral("smart_themes");

    // Starts no timer; nothing is sent before the first flush, load or subscription.
    SyncEngine(Workspace &workspace, SyncEngineHost &host, Clock &clock, TimerSource &timers,
               std::shared_ptr<TodoRepository> repository, QObject *parent = nullptr);
    ~SyncEngine() override;

    // --- State --------------------------------------------------------------------------------
    const PendingSyncQueue &queue() const { return m_queue; }
    // For steps that mark many records at once (a restore, an import); afterQueueMutation follows.
    PendingSyncQueue &queue() { return m_queue; }
    // The queue as the offline cache keeps it: the running flush's records whose write has not
    // succeeded yet are still pending in it.
    PendingSyncQueue queueWithInFlight() const;
    // The record under a self-write key ("tasks:t1") is newer here than what a running load may
    // bring: the running flush has not written it yet, or its write landed while the load was on
    // its way (the load may have read the row before).
    bool isAheadOfLoad(const QString &key) const
    {
        return m_inFlightRecords.contains(key) || m_landedDuringLoad.contains(key);
    }
    const QHash<QString, DateTime> &recentSelfWrites() const { return m_recentSelfWrites; }
    void forgetSelfWrites() { m_recentSelfWrites.clear(); }

    // A flush or a load is under way (both may be at once).
    bool isSyncing() const { return m_isFlushing || m_loadsUnderWay > 0; }
    bool isFlushing() const { return m_isFlushing; }
    bool isOffline() const { return m_isOffline; }
    bool requiresReauth() const { return m_requiresReauth; }
    int reconnectAttempt() const { return m_reconnectAttempt; }
    const std::optional<DateTime> &lastSyncedAt() const { return m_lastSyncedAt; }
    const std::optional<QString> &statusMessage() const { return m_statusMessage; }
    void setOffline(bool offline) { m_isOffline = offline; }
    void setRequiresReauth(bool expired) { m_requiresReauth = expired; }
    void setStatusMessage(std::optional<QString> text) { m_statusMessage = std::move(text); }
    void setLastSyncedAt(std::optional<DateTime> at) { m_lastSyncedAt = std::move(at); }
    // The session is good again: not offline, no reauth, the reconnect probes start afresh.
    void resetConnectionState();
    // Nobody is signed in any more: no queue, no self-writes, no sync state, no timers.
    void resetForSignedOut();

    // Grows with every change of session; an asynchronous step started under an earlier value
    // belongs to a session that is gone.
    quint64 sessionEpoch() const { return m_sessionEpoch; }
    // The session changed (signed out, another sign-in, account deleted, another user found):
    // whatever an earlier step started for the old session ends without touching the new one.
    // keepPending puts the running flush's unwritten records back into the queue.
    void beginNewSession(bool keepPending);
    // Gives up the running flush: its later answers are dropped.
    void abandonFlush(bool keepPending);
    // Waits until no flush runs, at most bound on the injected timers; true when none runs.
    QCoro::Task<bool> waitForFlushToEnd(std::chrono::milliseconds bound);

    // --- Queue --------------------------------------------------------------------------------
    // Each marks only while the host can queue, then writes the cache and arms the batch flush.
    void queueCreated(RecordKind kind, const QString &id);
    void queueChange(RecordKind kind, const QString &id, bool debounceCache = false);
    void queueDeleted(RecordKind kind, const QString &id);
    void queuePrefChange(const QString &key);
    // After every mark: write the offline cache (debounced for typing) and arm the batch flush.
    void afterQueueMutation(bool debounceCache = false);

    // --- Timers -------------------------------------------------------------------------------
    void scheduleBatchSync();
    void scheduleReconnectProbe();
    void cancelReconnectTimer();
    void cancelTimers();

    // --- Flush, load, go online ---------------------------------------------------------------
    // Pushes one batch of pending changes. Failures never reach the caller.
    QCoro::Task<> flushPendingChanges();
    QCoro::Task<> loadRemoteWorkspace(QString userId);
    // The merge of a load, pending local changes winning; no waiting point, so nothing sees a
    // half-merged workspace. Makes the first-run welcome task when the account is empty.
    void mergeRemoteSnapshot(const WorkspaceSnapshot &snapshot);
    // Push what is pending, load and merge, follow live changes, write the cache. True when
    // every step went through; false when one failed (the sync state says why) or the session
    // ended meanwhile (then nothing more is done).
    QCoro::Task<bool> goOnline(QString userId, std::function<bool()> sessionGone);

    // --- Realtime -----------------------------------------------------------------------------
    void startRealtimeSync(const QString &userId);
    void endRealtimeSubscription();
    void resetPreferenceRowIds();
    // A change made on another device, unless it is the echo of this device's own write or the
    // row has a pending local change.
    void applyRealtimeEvent(const RealtimeRowEvent &event);
    // Remembers what this device is about to write for a self-write key, so its echo is known.
    void expectEcho(const QString &key, QByteArray written);

    // --- Failure classes ----------------------------------------------------------------------
    static bool isAuthError(const std::exception_ptr &error);
    static bool isLikelyOfflineError(const std::exception_ptr &error);
    // A write refused for what the record holds (too large, or a 4xx other than 401, 403, 408
    // and 429): sending it again unchanged is refused again, so it is not retried on its own.
    static bool isRecordRefusal(const std::exception_ptr &error);
    // The backend refused the request itself (a 4xx answer), so it was surely not carried out.
    static bool isRefusedByBackend(const std::exception_ptr &error);
    // A status that is present, not 0 and below 500, and not 401 or 403.
    static bool isOrdinaryBackendError(const std::exception_ptr &error);
    // The backend client's rendering of a backend error; what() of anything else.
    static QString errorText(const std::exception_ptr &error);

Q_SIGNALS:
    // The sync state or the records changed: the owner tells its views.
    void changed();
    // A flush ended (or was given up for a session that ended); also wakes bounded waits for it.
    void flushEnded();
    // The reconnect probe is due: the owner checks the session and goes online again.
    void reconnectDue();

private:
    friend struct TodoControllerTestAccess;

    void cancelBatchTimer();
    // A flush or load completed without error: online, no reauth, probes reset, sync time now.
    void markSyncSucceeded();
    // The running flush's records whose write or deletion has not succeeded, as failed parts
    // (never as created here: the write may have landed).
    FailedSyncParts inFlightParts() const;
    void clearInFlight();
    // The upsert of a record as the workspace holds it now, and the content its echo will carry;
    // none when there is nothing to write (the record is gone, or is a smart list).
    struct RecordWrite
    {
        QByteArray content;
        std::function<QCoro::Task<>()> send;
    };
    std::optional<RecordWrite> recordWrite(TodoRepository &repo, const QString &userId, RecordKind kind,
                                           const QString &id) const;

    // The stream came back after an outage: what changed meanwhile is loaded once, and events
    // arriving during that load are applied after its merge.
    QCoro::Task<> catchUpAfterRealtimeOutage(QString userId);
    // True (and the echo consumed) when the event carries exactly what this device wrote.
    bool isOwnEcho(const QString &key, const RealtimeRowEvent &event);
    void pruneExpiredSelfWrites();
    // Applies another device's change of a folder, list or task to the workspace; false when the
    // event carries no record.
    bool applyRemoteRecord(RecordKind kind, const QString &id, bool isDelete, const RealtimeRowEvent &event);

    Workspace &m_workspace;
    SyncEngineHost &m_host;
    Clock &m_clock;
    TimerSource &m_timers;
    std::shared_ptr<TodoRepository> m_repository;
    static constexpr std::array<std::chrono::seconds, 4> kReconnectDelays {
        std::chrono::seconds(5), std::chrono::seconds(10), std::chrono::seconds(20),
        std::chrono::seconds(30)};

    PendingSyncQueue m_queue;
    bool m_isFlushing = false;
    bool m_isOffline = false;
    bool m_requiresReauth = false;
    int m_reconnectAttempt = 0;
    std::optional<DateTime> m_lastSyncedAt;
    std::optional<QString> m_statusMessage;
    quint64 m_sessionEpoch = 0;

    QHash<QString, DateTime> m_recentSelfWrites; // "tasks:t1" -> when this device wrote it
    std::optional<DateTime> m_lastSelfWritePrune;
    // What this device wrote for a self-write key and has not seen come back yet, oldest first:
    // payload texts, preference values, or an empty text for a deletion.
    QHash<QString, QList<QByteArray>> m_selfWriteEchoes;
    // Records of the running flush whose write or deletion has not succeeded yet ("tasks:t1"):
    // still this device's pending changes, which a remote version must not replace.
    OrderedIdSet m_inFlightRecords;
    // Those of them that are deletions.
    QSet<QString> m_inFlightDeletes;
    // Those whose echo came back: the write landed, whatever its answer will say.
    QSet<QString> m_inFlightEchoed;
    // Another device's change of such a row, made after this device's write landed: the newer
    // version, applied once the write is through.
    QHash<QString, RealtimeRowEvent> m_changesAfterOwnWrite;
    // Loads on their way, and the records whose writes or deletions landed meanwhile.
    int m_loadsRunning = 0;
    int m_loadsUnderWay = 0; // from the start of a load to its end, its cache write included
    QSet<QString> m_landedDuringLoad;
    // A catch-up load after a realtime outage runs; events wait here until its merge is done.
    bool m_isCatchingUp = false;
    QList<RealtimeRowEvent> m_heldRealtimeEvents;

    // None until armed.
    OneShotTimer *m_batchSyncTimer = nullptr;
    OneShotTimer *m_reconnectTimer = nullptr;
};
