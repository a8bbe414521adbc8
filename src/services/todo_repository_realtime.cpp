// The realtime side of the repository: the subscription on the four row channels and the checks
// that turn a message into a RealtimeRowEvent.
#include "core/async.h"
#include "models/payload_codec.h"
#include "services/todo_repository.h"

#include <QLoggingCategory>

#include <algorithm>

using namespace Qt::StringLiterals;

// A message enters through the callback that subscribeToWorkspace registers, goes through
// handleRealtimeMessage to parseRealtimeMessage, and reaches the caller's handler once its table,
// owner and permissions have passed. One that fails is dropped without ending the subscription.
// The subscription and its two connection hooks belong together: subscribeToWorkspace first tears
// down the old set through unsubscribe, then installs its own.
Q_LOGGING_CATEGORY(velkinRealtimeRows, "velkin.realtime.rows")

const QStringList &TodoRepository::workspaceChannels()
{
    // These names spell out the database and table ids by hand, so a changed table id must be
    // changed here and in the markers of _resolveTable too.
    static const QStringList channels {
        u"tablesdb.todo_db.tables.groups.rows"_s,
        u"tablesdb.todo_db.tables.lists.rows"_s,
        u"tablesdb.todo_db.tables.tasks.rows"_s,
        u"tablesdb.todo_db.tables.user_prefs.rows"_s,
    };
    return channels;
}

std::optional<RealtimeTable> TodoRepository::_resolveTable(const std::optional<QString> &tableId,
                                                           const QStringList &events,
                                                           const QStringList &channels)
{
    // An id that matches none of the four tables does not end the search; the event and channel
    // names are still tried.
    if (tableId) {
        if (*tableId == foldersTable)
            return RealtimeTable::folders;
        if (*tableId == listsTable)
            return RealtimeTable::lists;
        if (*tableId == tasksTable)
            return RealtimeTable::tasks;
        if (*tableId == prefsTable)
            return RealtimeTable::userPrefs;
    }
    static const std::pair<QString, RealtimeTable> markers[] = {
        {u".tables.groups."_s, RealtimeTable::folders},
        {u".tables.lists."_s, RealtimeTable::lists},
        {u".tables.tasks."_s, RealtimeTable::tasks},
        {u".tables.user_prefs."_s, RealtimeTable::userPrefs},
    };
    for (const QStringList *names : {&events, &channels}) {
        for (const QString &name : *names) {
            for (const auto &[marker, table] : markers) {
                if (name.contains(marker))
                    return table;
            }
        }
    }
    return std::nullopt;
}

std::optional<RealtimeRowEvent> TodoRepository::parseRealtimeMessage(const QString &userId,
                                                                     const appwrite::RealtimeEvent &message,
                                                                     const Clock &clock)
{
    const appwrite::JsonObject &row = message.payload;
    const std::optional<QString> rowId = row.string(u"$id");
    if (!rowId || rowId->isEmpty())
        return std::nullopt;
    const std::optional<RealtimeTable> table =
        _resolveTable(row.string(u"$tableId"), message.events, message.channels);
    if (!table)
        return std::nullopt;
    // One event name with this ending is enough, wherever it stands in the list.
    const bool isDelete = std::any_of(message.events.cbegin(), message.events.cend(),
                                      [](const QString &name) { return name.endsWith(u".delete"_s); });
    const std::optional<QString> ownerId = row.string(u"ownerId");
    const QStringList permissions = _permissionTexts(row);

    RealtimeRowEvent event;
    event.table = *table;
    event.rowId = *rowId;
    if (isDelete) {
        // A deletion may arrive with a bare payload; only what it does carry must match.
        if (ownerId && *ownerId != userId)
            return std::nullopt;
        if (!permissions.isEmpty() && !isStrictlyPrivateToUser(userId, permissions))
            return std::nullopt;
        event.action = RealtimeRowAction::remove;
        event.key = row.string(u"key");
        return event;
    }

    // A missing ownerId compares unequal to userId, so an upsert without an owner is dropped,
    // while a deletion without one passes above.
    if (ownerId != userId || !isStrictlyPrivateToUser(userId, permissions))
        return std::nullopt;
    event.action = RealtimeRowAction::upsert;
    const QString tableId = realtimeTableId(*table);
    try {
        switch (*table) {
        case RealtimeTable::userPrefs:
            event.key = row.string(u"key");
            event.value = row.string(u"value");
            if (!event.key || !event.value)
                return std::nullopt;
            break;
        case RealtimeTable::tasks:
            event.task =
                TodoTask::fromPayloadJson(*rowId, _decodePayloadStatic(row.find(u"payload"), tableId, *rowId),
                                          row.string(u"listId"), clock);
            break;
        case RealtimeTable::lists:
            event.list = TodoList::fromPayloadJson(
                *rowId, _decodePayloadStatic(row.find(u"payload"), tableId, *rowId));
            break;
        case RealtimeTable::folders:
            event.folder = TodoFolder::fromPayloadJson(
                *rowId, _decodePayloadStatic(row.find(u"payload"), tableId, *rowId));
            break;
        }
    } catch (const PayloadTypeError &e) {
        // The type error is raised again with the table and row id, so the log line in
        // handleRealtimeMessage can tell which row was dropped.
        throw RowPayloadError(tableId, *rowId, QString::fromUtf8(e.what()));
    }
    return event;
}

void TodoRepository::subscribeToWorkspace(QString userId, EventHandler onEvent,
                                          std::function<void()> onResumed)
{
    // A QCoro task runs at once up to its first suspension, so the old hooks are disconnected and
    // _subscription is empty when this returns. Only the closing of the old subscription may still
    // be under way, and it does not touch the members set below.
    velkin::startDetached(unsubscribe());
    // Closed on purpose (a new channel set or session) is no outage; lost is.
    _streamCut = false;
    // The context object is _realtime, not the repository, so Qt does not remove this hook when
    // the repository is destroyed; it has to be disconnected explicitly, as unsubscribe does.
    _streamDownHook = QObject::connect(&_realtime, &appwrite::Realtime::connectionLost, &_realtime, [this] {
        if (_subscription)
            _streamCut = true;
    });
    _streamUpHook = QObject::connect(&_realtime, &appwrite::Realtime::connected, &_realtime,
                                     [this, onResumed = std::move(onResumed)] {
                                         // Reading and clearing the flag in one step gives one
                                         // onResumed per outage: lost, lost, connected calls it
                                         // once, and a first connection with no loss before it
                                         // does not call it.
                                         if (_subscription && std::exchange(_streamCut, false) && onResumed)
                                             onResumed();
                                     });
    try {
        _subscription = _realtime.subscribe(
            workspaceChannels(),
            [this, userId, onEvent = std::move(onEvent)](const appwrite::RealtimeEvent &message) {
                handleRealtimeMessage(userId, onEvent, message);
            });
    } catch (const std::exception &e) {
        // The hooks stay connected after a failure but do nothing, because both test _subscription
        // first.
        qCInfo(velkinRealtimeRows) << "realtime subscription failed:" << e.what();
        _subscription.reset();
    }
}

void TodoRepository::handleRealtimeMessage(const QString &userId, const EventHandler &onEvent,
                                           const appwrite::RealtimeEvent &message)
{
    std::optional<RealtimeRowEvent> event;
    try {
        event = parseRealtimeMessage(userId, message, _clock);
    } catch (const std::exception &e) {
        // That message is lost; later ones still arrive.
        qCInfo(velkinRealtimeRows) << "realtime row dropped:" << e.what();
        return;
    }
    if (!event)
        return;
    // The row id is remembered before the handler runs, so a handler that reads preferenceRowIds
    // already finds it.
    if (event->table == RealtimeTable::userPrefs && event->action == RealtimeRowAction::upsert && event->key)
        _prefRowIds.insert(*event->key, event->rowId);
    if (onEvent)
        onEvent(*event);
}

QCoro::Task<> TodoRepository::unsubscribe()
{
    QObject::disconnect(_streamUpHook);
    QObject::disconnect(_streamDownHook);
    // The handle moves into the coroutine before the wait, so isSubscribed turns false at once and
    // a subscription made while the old one is closing is left alone.
    std::optional<appwrite::RealtimeSubscription> subscription = std::exchange(_subscription, std::nullopt);
    if (!subscription)
        co_return;
    try {
        co_await subscription->close();
    } catch (...) { }
}

QCoro::Task<> TodoRepository::disconnectRealtime()
{
    // The hooks go first, so closing the connection below is not taken for an outage.
    co_await unsubscribe();
    try {
        co_await _realtime.disconnectAll();
    } catch (...) { }
}
