// Changes made on other devices, as the repository's realtime subscription delivers them. An
// event is dropped when it is the echo of this device's own write (it carries back exactly what
// this device wrote for the row) or when the row has a pending local change, which the next
// flush writes. Anything else is another device's change, however soon after this device's write
// it comes. After an outage of the stream the workspace is loaded once to catch up.
#include "core/async.h"
#include "models/json.h"
#include "services/todo_repository.h"
#include "state/record_payload_text.h"
#include "state/todo_controller.h"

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

// What the event carries, in the form _expectEcho records it.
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

bool TodoController::_applyRemoteRecord(RecordKind kind, const QString &id, bool isDelete,
                                        const RealtimeRowEvent &event)
{
    const qsizetype i = _workspace.indexOf(kind, id);
    switch (kind) {
    case RecordKind::folder: {
        QList<TodoFolder> folders = _workspace.folders();
        if (!applyRemoteChange(folders, i, isDelete, event.folder))
            return false;
        _workspace.setFolders(std::move(folders));
        return true;
    }
    case RecordKind::list: {
        QList<TodoList> lists = _workspace.lists();
        // The smart lists are this device's own; only their themes sync.
        if (!applyRemoteChange(lists, isDelete && i >= 0 && lists[i].isSmart() ? -1 : i, isDelete,
                               event.list))
            return false;
        if (isDelete && _selectedListId == id)
            _selectedListId = SmartListIds::myDay;
        _workspace.setLists(std::move(lists));
        return true;
    }
    case RecordKind::task:
        break;
    }
    QList<TodoTask> tasks = _workspace.tasks();
    if (!applyRemoteChange(tasks, i, isDelete, event.task, true))
        return false;
    if (isDelete && _selectedTaskId == id)
        _selectedTaskId.reset();
    if (!isDelete)
        Workspace::sortNewestFirst(tasks);
    _workspace.setTasks(std::move(tasks));
    return true;
}

void TodoController::_startRealtimeSync(const QString &userId)
{
    if (!_repository)
        return;
    // The repository may outlive the controller (a waiting coroutine holds it).
    QPointer<TodoController> self(this);
    const quint64 epoch = _sessionEpoch;
    _repository->subscribeToWorkspace(
        userId,
        [self](const RealtimeRowEvent &event) {
            if (self)
                self->applyRealtimeEvent(event);
        },
        // A reopening because the session changed is no outage: the new session loads anyway.
        [self, userId, epoch] {
            if (self && self->_sessionEpoch == epoch)
                velkin::startDetached(self->_catchUpAfterRealtimeOutage(userId));
        });
}

QCoro::Task<> TodoController::_catchUpAfterRealtimeOutage(QString userId)
{
    if (!_currentUser || _currentUser->id() != userId || _isDemoMode || _isCatchingUp)
        co_return;
    QPointer<TodoController> self(this);
    const quint64 epoch = _sessionEpoch;
    // Echoes of writes made while the stream was down never come; their records would only
    // hide a later change that happens to carry the same content.
    for (auto it = _selfWriteEchoes.begin(); it != _selfWriteEchoes.end();) {
        if (_inFlightRecords.contains(it.key()))
            ++it;
        else
            it = _selfWriteEchoes.erase(it);
    }
    _isCatchingUp = true;
    co_await _loadRemoteWorkspace(userId);
    if (!self || _sessionEpoch != epoch)
        co_return;
    // Events that came during the load are at least as new as what it read: applied after its
    // merge, by the usual rules.
    _isCatchingUp = false;
    const QList<RealtimeRowEvent> held = std::exchange(_heldRealtimeEvents, {});
    for (const RealtimeRowEvent &event : held)
        applyRealtimeEvent(event);
}

void TodoController::_expectEcho(const QString &key, QByteArray written)
{
    QList<QByteArray> &echoes = _selfWriteEchoes[key];
    echoes.append(std::move(written));
    if (echoes.size() > kMaxEchoesPerRow)
        echoes.removeFirst();
}

bool TodoController::_isOwnEcho(const QString &key, const RealtimeRowEvent &event)
{
    const auto it = _selfWriteEchoes.find(key);
    if (it == _selfWriteEchoes.end())
        return false;
    const qsizetype match = it->indexOf(eventContent(event));
    if (match < 0)
        return false;
    // Echoes come in the order the writes landed: the ones before this one will not come any more.
    it->remove(0, match + 1);
    if (it->isEmpty())
        _selfWriteEchoes.erase(it);
    if (_inFlightRecords.contains(key))
        _inFlightEchoed.insert(key);
    return true;
}

void TodoController::_endRealtimeSubscription()
{
    if (_repository)
        velkin::startDetached(_repository->unsubscribe());
}

void TodoController::_resetPreferenceRowIds()
{
    if (_repository)
        _repository->resetPreferenceRowIds();
}

void TodoController::_pruneExpiredSelfWrites()
{
    const DateTime now = _now();
    // Every event (each echo of a flush among them) comes here: the records are gone through at
    // most once per interval, and at once when the clock was set back.
    if (_lastSelfWritePrune && *_lastSelfWritePrune <= now
        && _lastSelfWritePrune->microsTo(now) < kSelfWritePruneIntervalMicros)
        return;
    _lastSelfWritePrune = now;
    for (auto it = _recentSelfWrites.begin(); it != _recentSelfWrites.end();) {
        const qint64 age = it.value().microsTo(now);
        // Dated in the future: the clock was set back since; such a record would never expire.
        if ((age > kSelfWriteTtlMicros || age < 0) && !_inFlightRecords.contains(it.key())) {
            _selfWriteEchoes.remove(it.key());
            it = _recentSelfWrites.erase(it);
        } else {
            ++it;
        }
    }
}

void TodoController::applyRealtimeEvent(const RealtimeRowEvent &event)
{
    // A message still on its way when the session ended.
    if (!_currentUser || _isDemoMode)
        return;
    // Catching up after an outage: applied once the load's merge is done.
    if (_isCatchingUp) {
        _heldRealtimeEvents.append(event);
        return;
    }
    _pruneExpiredSelfWrites();
    const QString selfWriteKey = event.table == RealtimeTable::userPrefs
        ? u"userPrefs:"_s + event.key.value_or(event.rowId)
        : realtimeTableName(event.table) + u':' + event.rowId;
    if (_isOwnEcho(selfWriteKey, event))
        return;
    // The running flush took the record out of the queue, but until its write succeeds it is
    // still a change of this device's: taking the remote version now would have the flush, or
    // its retry, write that version back over newer ones, or delete what is on screen.
    if (_inFlightRecords.contains(selfWriteKey)) {
        // Unless that write has landed already (its echo came first): this change came after it
        // and replaces it on the server, so it is taken once the write is through.
        if (_inFlightEchoed.contains(selfWriteKey))
            _changesAfterOwnWrite.insert(selfWriteKey, event);
        return;
    }
    // Another device's change came after this device's writes of the row: their echoes, had
    // they still been on the way, would have come first.
    _selfWriteEchoes.remove(selfWriteKey);

    _noteRealtimeRemoval(event);
    const bool isDelete = event.action == RealtimeRowAction::remove;
    const QString &id = event.rowId;
    switch (event.table) {
    case RealtimeTable::folders:
    case RealtimeTable::lists:
    case RealtimeTable::tasks: {
        const RecordKind kind = event.table == RealtimeTable::folders ? RecordKind::folder
            : event.table == RealtimeTable::lists                     ? RecordKind::list
                                                                      : RecordKind::task;
        if (_syncQueue.isDirty(kind, id))
            return;
        if (!_applyRemoteRecord(kind, id, isDelete, event))
            return;
        break;
    }
    case RealtimeTable::userPrefs: {
        if (!event.key || _syncQueue.isPrefDirty(*event.key) || isDelete || !event.value)
            return;
        if (*event.key == kDarkModePrefKey)
            _isDarkMode = *event.value == u"true";
        else if (*event.key == kSmartThemesPrefKey)
            _workspace.applySmartThemes(*event.value);
        else
            return;
        break;
    }
    }
    _rearmReminders();
    _persistLocalCache();
    notifyListeners();
}
