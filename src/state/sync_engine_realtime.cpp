// Changes made on other devices, as the repository's realtime subscription delivers them. An
// event is dropped when it is the echo of this device's own write (it carries back exactly what
// this device wrote for the row) or when the row has a pending local change, which the next
// flush writes. Anything else is another device's change, however soon after this device's write
// it comes. After an outage of the stream the workspace is loaded once to catch up.
#include "core/async.h"
#include "services/todo_repository.h"
#include "state/record_payload_text.h"
#include "state/sync_engine.h"
#include "state/workspace.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Echoes come back within moments. A write whose echo never came (the stream was down, or the
// message was unreadable) is forgotten after this long; the time is housekeeping only, never
// what tells an echo from another device's change.
constexpr qint64 kSelfWriteTtlMicros = 10 * 60 * DateTime::kMicrosPerSecond;
constexpr qint64 kSelfWritePruneIntervalMicros = 60 * DateTime::kMicrosPerSecond;
// Writes recorded for one row and not come back yet; older ones beyond this are forgotten.
constexpr qsizetype kMaxEchoesPerRow = 16;

// What the event carries, in the form expectEcho records it.
QByteArray eventContent(const RealtimeRowEvent &event)
{
    if (event.action == RealtimeRowAction::remove)
        return QByteArray();
    switch (event.table) {
    case RealtimeTable::folders:
        return event.folder ? recordPayloadText(*event.folder) : QByteArray();
    case RealtimeTable::lists:
        return event.list ? recordPayloadText(*event.list) : QByteArray();
    case RealtimeTable::tasks:
        return event.task ? recordPayloadText(*event.task) : QByteArray();
    case RealtimeTable::userPrefs:
        return event.value.value_or(QString()).toUtf8();
    }
    return QByteArray();
}

// A deletion removes the record; another change replaces it, or adds it (at the end, or at the
// front when prepend). False when a change carries no record.
template<typename Record>
bool applyRemoteChange(QList<Record> &records, qsizetype index, bool isDelete,
                       const std::optional<Record> &record, bool prepend = false)
{
    if (isDelete) {
        if (index >= 0)
            records.removeAt(index);
        return true;
    }
    if (!record)
        return false;
    if (index >= 0)
        records[index] = *record;
    else if (prepend)
        records.prepend(*record);
    else
        records.append(*record);
    return true;
}

} // namespace

bool SyncEngine::applyRemoteRecord(RecordKind kind, const QString &id, bool isDelete,
                                   const RealtimeRowEvent &event)
{
    const qsizetype i = m_workspace.indexOf(kind, id);
    switch (kind) {
    case RecordKind::folder: {
        QList<TodoFolder> folders = m_workspace.folders();
        if (!applyRemoteChange(folders, i, isDelete, event.folder))
            return false;
        m_workspace.setFolders(std::move(folders));
        return true;
    }
    case RecordKind::list: {
        QList<TodoList> lists = m_workspace.lists();
        // The smart lists are this device's own; only their themes sync.
        if (!applyRemoteChange(lists, isDelete && i >= 0 && lists[i].isSmart() ? -1 : i, isDelete,
                               event.list))
            return false;
        m_workspace.setLists(std::move(lists));
        return true;
    }
    case RecordKind::task:
        break;
    }
    QList<TodoTask> tasks = m_workspace.tasks();
    if (!applyRemoteChange(tasks, i, isDelete, event.task, true))
        return false;
    if (!isDelete)
        Workspace::sortNewestFirst(tasks);
    m_workspace.setTasks(std::move(tasks));
    return true;
}

void SyncEngine::startRealtimeSync(const QString &userId)
{
    if (!m_repository)
        return;
    // The repository may outlive the engine (a waiting coroutine holds it).
    QPointer<SyncEngine> self(this);
    const quint64 epoch = m_sessionEpoch;
    m_repository->subscribeToWorkspace(
        userId,
        [self](const RealtimeRowEvent &event) {
            if (self)
                self->applyRealtimeEvent(event);
        },
        // A reopening because the session changed is no outage: the new session loads anyway.
        [self, userId, epoch] {
            if (self && self->m_sessionEpoch == epoch)
                velkin::startDetached(self->catchUpAfterRealtimeOutage(userId));
        });
}

QCoro::Task<> SyncEngine::catchUpAfterRealtimeOutage(QString userId)
{
    if (m_host.signedInUserId() != userId || m_host.isDemoMode() || m_isCatchingUp)
        co_return;
    QPointer<SyncEngine> self(this);
    const quint64 epoch = m_sessionEpoch;
    // Echoes of writes made while the stream was down never come; their records would only
    // hide a later change that happens to carry the same content.
    for (auto it = m_selfWriteEchoes.begin(); it != m_selfWriteEchoes.end();) {
        if (m_inFlightRecords.contains(it.key()))
            ++it;
        else
            it = m_selfWriteEchoes.erase(it);
    }
    m_isCatchingUp = true;
    co_await loadRemoteWorkspace(userId);
    if (!self || m_sessionEpoch != epoch)
        co_return;
    // Events that came during the load are at least as new as what it read: applied after its
    // merge, by the usual rules.
    m_isCatchingUp = false;
    const QList<RealtimeRowEvent> held = std::exchange(m_heldRealtimeEvents, {});
    for (const RealtimeRowEvent &event : held)
        applyRealtimeEvent(event);
}

void SyncEngine::expectEcho(const QString &key, QByteArray written)
{
    QList<QByteArray> &echoes = m_selfWriteEchoes[key];
    echoes.append(std::move(written));
    if (echoes.size() > kMaxEchoesPerRow)
        echoes.removeFirst();
}

bool SyncEngine::isOwnEcho(const QString &key, const RealtimeRowEvent &event)
{
    const auto it = m_selfWriteEchoes.find(key);
    if (it == m_selfWriteEchoes.end())
        return false;
    const qsizetype match = it->indexOf(eventContent(event));
    if (match < 0)
        return false;
    // Echoes come in the order the writes landed: the ones before this one will not come any more.
    it->remove(0, match + 1);
    if (it->isEmpty())
        m_selfWriteEchoes.erase(it);
    if (m_inFlightRecords.contains(key))
        m_inFlightEchoed.insert(key);
    return true;
}

void SyncEngine::endRealtimeSubscription()
{
    if (m_repository)
        velkin::startDetached(m_repository->unsubscribe());
}

void SyncEngine::resetPreferenceRowIds()
{
    if (m_repository)
        m_repository->resetPreferenceRowIds();
}

void SyncEngine::pruneExpiredSelfWrites()
{
    const DateTime now = m_clock.now();
    // Every event (each echo of a flush among them) comes here: the records are gone through at
    // most once per interval, and at once when the clock was set back.
    if (m_lastSelfWritePrune && *m_lastSelfWritePrune <= now
        && m_lastSelfWritePrune->microsTo(now) < kSelfWritePruneIntervalMicros)
        return;
    m_lastSelfWritePrune = now;
    for (auto it = m_recentSelfWrites.begin(); it != m_recentSelfWrites.end();) {
        const qint64 age = it.value().microsTo(now);
        // Dated in the future: the clock was set back since; such a record would never expire.
        if ((age > kSelfWriteTtlMicros || age < 0) && !m_inFlightRecords.contains(it.key())) {
            m_selfWriteEchoes.remove(it.key());
            it = m_recentSelfWrites.erase(it);
        } else {
            ++it;
        }
    }
}

void SyncEngine::applyRealtimeEvent(const RealtimeRowEvent &event)
{
    // A message still on its way when the session ended.
    if (!m_host.signedInUserId() || m_host.isDemoMode())
        return;
    // Catching up after an outage: applied once the load's merge is done.
    if (m_isCatchingUp) {
        m_heldRealtimeEvents.append(event);
        return;
    }
    pruneExpiredSelfWrites();
    const QString selfWriteKey = event.table == RealtimeTable::userPrefs
        ? u"userPrefs:"_s + event.key.value_or(event.rowId)
        : realtimeTableName(event.table) + u':' + event.rowId;
    if (isOwnEcho(selfWriteKey, event))
        return;
    // The running flush took the record out of the queue, but until its write succeeds it is
    // still a change of this device's: taking the remote version now would have the flush, or
    // its retry, write that version back over newer ones, or delete what is on screen.
    if (m_inFlightRecords.contains(selfWriteKey)) {
        // Unless that write has landed already (its echo came first): this change came after it
        // and replaces it on the server, so it is taken once the write is through.
        if (m_inFlightEchoed.contains(selfWriteKey))
            m_changesAfterOwnWrite.insert(selfWriteKey, event);
        return;
    }
    // Another device's change came after this device's writes of the row: their echoes, had
    // they still been on the way, would have come first.
    m_selfWriteEchoes.remove(selfWriteKey);

    m_host.aboutToApplyRemote(event);
    const bool isDelete = event.action == RealtimeRowAction::remove;
    const QString &id = event.rowId;
    switch (event.table) {
    case RealtimeTable::folders:
    case RealtimeTable::lists:
    case RealtimeTable::tasks: {
        const RecordKind kind = event.table == RealtimeTable::folders ? RecordKind::folder
            : event.table == RealtimeTable::lists                     ? RecordKind::list
                                                                      : RecordKind::task;
        if (m_queue.isDirty(kind, id))
            return;
        if (!applyRemoteRecord(kind, id, isDelete, event))
            return;
        break;
    }
    case RealtimeTable::userPrefs: {
        if (!event.key || m_queue.isPrefDirty(*event.key) || isDelete || !event.value)
            return;
        if (*event.key == kDarkModePrefKey)
            m_host.setDarkMode(*event.value == u"true");
        else if (*event.key == kSmartThemesPrefKey)
            m_workspace.applySmartThemes(*event.value);
        else
            return;
        break;
    }
    }
    m_host.recordsReplaced();
    m_host.writeCache(false);
    Q_EMIT changed();
}
