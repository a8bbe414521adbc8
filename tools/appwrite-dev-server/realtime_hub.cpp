/*
 * Keeps a registry of WebSocket connections, each with its channels, user and roles, and pushes
 * events to those that match. accept() vets a new socket and registers it; from then on
 * onMessage() answers its messages and can replace its identity. publishRow() and publishAccount()
 * build an event and the roles that may see it, and deliver() compares both with every registered
 * connection. Code that drops a socket takes it out of the registry before closing it, so that
 * connectionsChanged is emitted once per change.
 */
#include "realtime_hub.h"

#include "form_query.h"
#include "permissions.h"
#include "request_identity.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QUrl>
#include <QWebSocket>

using namespace Qt::StringLiterals;

namespace velkin::devserver {

namespace {

// Wildcard variants of a dotted event pattern whose odd segments are parameters: the specific name,
// then all parameters wild, then the mixed forms in counting order (first parameter = lowest bit).
QStringList wildcardVariants(const QString &prefix, const QStringList &names, const QStringList &params,
                             const QString &suffix)
{
    // Bit i of a mask replaces parameter i with "*". Three parameters give the masks 0, 7, 1, 2,
    // 3, 4, 5, 6; with mask 1 the result is databases.*.tables.T.rows.R.create. The order of the
    // masks is the order of the names in the event.
    const int n = static_cast<int>(params.size());
    const int all = (1 << n) - 1;
    QList<int> masks {0, all};
    for (int m = 1; m < all; ++m)
        masks.append(m);
    QStringList out;
    for (int mask : masks) {
        QStringList parts {prefix};
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                parts.append(names.at(i));
            parts.append(mask & (1 << i) ? u"*"_s : params.at(i));
        }
        if (!suffix.isEmpty())
            parts.append(suffix);
        out.append(parts.join(u'.'));
    }
    return out;
}

QStringList rowEventFamily(const QString &root, const QString &tables, const QString &rows, const QString &db,
                           const QString &table, const QString &row, const QString &action)
{
    // root.DB.tables.T.rows.R.action, then without the action, then root.DB.tables.T, then root.DB.
    QStringList out;
    // The first name is a filler: the prefix already stands before the first parameter, so
    // wildcardVariants() reads names from index 1 on.
    const QStringList threeNames {u""_s, tables, rows};
    out += wildcardVariants(root, threeNames, {db, table, row}, action);
    out += wildcardVariants(root, threeNames, {db, table, row}, {});
    out += wildcardVariants(root, {u""_s, tables}, {db, table}, {});
    out += wildcardVariants(root, {u""_s}, {db}, {});
    return out;
}

} // namespace

RealtimeHub::RealtimeHub(BackendStore &store, QString projectId, QObject *parent)
    : QObject(parent), _store(store), _projectId(std::move(projectId))
{ }

RealtimeHub::~RealtimeHub()
{
    // Detaching the hub first keeps the disconnected handler from running during abort(), where it
    // would change the registry and emit a signal from a half-destroyed object.
    for (QWebSocket *socket : _connections.keys()) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
}

QStringList RealtimeHub::rowEventNames(const QString &db, const QString &table, const QString &row,
                                       const QString &action)
{
    // Each family has 8 + 8 + 4 + 2 = 22 names, so a row event carries 66. The same change is
    // named in all three vocabularies, so a client may match on whichever it knows.
    QStringList out = rowEventFamily(u"databases"_s, u"tables"_s, u"rows"_s, db, table, row, action);
    out += rowEventFamily(u"tablesdb"_s, u"tables"_s, u"rows"_s, db, table, row, action);
    out += rowEventFamily(u"databases"_s, u"collections"_s, u"documents"_s, db, table, row, action);
    return out;
}

QStringList RealtimeHub::rowChannels(const QString &db, const QString &table, const QString &row)
{
    // The list serves twice: deliver() matches subscriptions against it, and the event shows it to
    // the client. From the general "rows" down to the single row, a subscription to one entry is
    // enough.
    return {u"rows"_s,
            u"databases.%1.tables.%2.rows"_s.arg(db, table),
            u"databases.%1.tables.%2.rows.%3"_s.arg(db, table, row),
            u"tablesdb.%1.tables.%2.rows"_s.arg(db, table),
            u"tablesdb.%1.tables.%2.rows.%3"_s.arg(db, table, row),
            u"documents"_s,
            u"databases.%1.collections.%2.documents"_s.arg(db, table),
            u"databases.%1.collections.%2.documents.%3"_s.arg(db, table, row)};
}

void RealtimeHub::accept(std::unique_ptr<QWebSocket> owned)
{
    // Ownership passes from the unique_ptr to the hub as QObject parent; the disconnected handler
    // below frees the socket earlier, once the link is gone.
    QWebSocket *socket = owned.release();
    socket->setParent(this);
    const QUrl url = socket->requestUrl();
    const QNetworkRequest request = socket->request();
    // The query is taken still percent-encoded so that decoding happens once, in
    // decodeFormQuery(); an encoded "&" inside a value would otherwise split it.
    const FormPairs query = decodeFormQuery(url.query(QUrl::FullyEncoded).toUtf8());

    // Connected before the checks so that rejected sockets are freed too. remove() finds nothing
    // for a socket that was never registered or was already taken out, which avoids a false or
    // second signal.
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (_connections.remove(socket))
            Q_EMIT connectionsChanged();
        socket->deleteLater();
    });

    if (url.path() != u"/v1/realtime"_s) {
        socket->abort();
        return;
    }
    // The query parameter wins; the header is read only when the query has no project value.
    const QString project =
        formValue(query, u"project"_s).value_or(QString::fromUtf8(request.rawHeader("X-Appwrite-Project")));
    if (project != _projectId) {
        sendError(socket, 1008, u"Missing or unknown project ID"_s, true);
        return;
    }
    if (!isRegisteredOrigin(socket->origin(), _projectId)) {
        sendError(
            socket, 1008,
            u"Invalid Origin. Register your new client (%1) as a new Web platform on your project console dashboard"_s
                .arg(QUrl(socket->origin()).host()),
            true);
        return;
    }
    const QStringList requested = formArray(query, u"channels"_s);
    if (requested.isEmpty()) {
        sendError(socket, 1008, u"Missing channels"_s, true);
        return;
    }
    const Session *session = sessionFromHeaders(
        _store, _projectId, [&request](const QByteArray &name) { return request.rawHeader(name); });
    Connection connection;
    connection.userId = session ? session->userId : QString();
    // Without a usable session the connection is accepted as a guest. "any" is left out of the
    // roles because deliver() handles events open to everyone by itself.
    connection.roles = rolesOf(session ? _store.user(session->userId) : nullptr, false);
    connection.channels = acceptedChannels(requested, connection.userId);
    _connections.insert(socket, connection);

    // Messages are handled only from here on, when the registry entry that onMessage() looks up
    // exists.
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString &text) { onMessage(socket, text); });
    send(socket,
         QJsonObject {{u"type"_s, u"connected"_s},
                      {u"data"_s,
                       QJsonObject {{u"channels"_s, QJsonArray::fromStringList(connection.channels)},
                                    {u"user"_s, userJson(connection.userId)}}}});
    Q_EMIT connectionsChanged();
}

QStringList RealtimeHub::acceptedChannels(const QStringList &requested, const QString &userId) const
{
    QStringList channels;
    for (const QString &channel : requested) {
        // Client-supplied "account.<id>" names are dropped, so nobody subscribes to another user's
        // account channel; the caller's own is derived from "account". For user u1, the request
        // account, account.u2, rows becomes account, account.u1, rows; for a guest it becomes
        // account, rows.
        if (channel.startsWith(u"account."_s) || channels.contains(channel))
            continue;
        channels.append(channel);
        if (channel == u"account"_s && !userId.isEmpty())
            channels.append(u"account."_s + userId);
    }
    return channels;
}

QJsonValue RealtimeHub::userJson(const QString &userId) const
{
    // The client sees null both for a guest and for a user id the store does not find.
    if (userId.isEmpty())
        return QJsonValue::Null;
    const User *user = const_cast<BackendStore &>(_store).user(userId);
    return user ? QJsonValue(_store.accountJson(*user)) : QJsonValue::Null;
}

void RealtimeHub::onMessage(QWebSocket *socket, const QString &text)
{
    // A socket may still deliver messages after it left the registry, for example while a graceful
    // closeAll() is completing; these are ignored.
    const auto it = _connections.find(socket);
    if (it == _connections.end())
        return;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    const QJsonObject message = doc.object();
    // Either key is enough to pass: a message with only "data" gets through here and ends at the
    // "Message type is not valid" error below. None of the errors in this method closes the link.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()
        || (!message.contains(u"type"_s) && !message.contains(u"data"_s))) {
        sendError(socket, 1003, u"Message format is not valid."_s, false);
        return;
    }
    const QString type = message.value(u"type"_s).toString();
    if (type == u"ping"_s) {
        send(socket, QJsonObject {{u"type"_s, u"pong"_s}});
        return;
    }
    if (type == u"authentication"_s) {
        const QJsonValue value = message.value(u"data"_s).toObject().value(u"session"_s);
        if (!value.isString()) {
            sendError(socket, 1003, u"Payload is not valid."_s, false);
            return;
        }
        // A failed authentication returns before the entry is touched, so the connection keeps the
        // identity and channels it had.
        const Session *session = _store.resolveSession(value.toString());
        if (!session) {
            sendError(socket, 1003, u"Session is not valid."_s, false);
            return;
        }
        // Re-subscribe with the user's roles; "account" now also means account.<userId>.
        Connection &connection = it.value();
        connection.userId = session->userId;
        connection.roles = rolesOf(_store.user(session->userId), false);
        // The stored list is filtered again, which removes the previous user's account.<id> and
        // adds the new one after "account".
        connection.channels = acceptedChannels(connection.channels, connection.userId);
        send(socket,
             QJsonObject {{u"type"_s, u"response"_s},
                          {u"data"_s,
                           QJsonObject {{u"to"_s, u"authentication"_s},
                                        {u"success"_s, true},
                                        {u"user"_s, userJson(connection.userId)}}}});
        // The number of connections is unchanged, but the user and channels that describe()
        // reports are not.
        Q_EMIT connectionsChanged();
        return;
    }
    sendError(socket, 1003, u"Message type is not valid."_s, false);
}

void RealtimeHub::send(QWebSocket *socket, const QJsonObject &message)
{
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void RealtimeHub::sendError(QWebSocket *socket, int code, const QString &message, bool close)
{
    send(socket,
         QJsonObject {{u"type"_s, u"error"_s},
                      {u"data"_s, QJsonObject {{u"code"_s, code}, {u"message"_s, message}}}});
    if (close) {
        // The backend drops the link without a close frame; the client only learns the code from the message.
        socket->flush();
        // The order matters: flush() pushes out the error text before abort() discards what is
        // still buffered, and the entry goes first so that the disconnected handler does not
        // signal again. During accept() there is no entry yet, hence no signal.
        if (_connections.remove(socket))
            Q_EMIT connectionsChanged();
        socket->abort();
    }
}

void RealtimeHub::deliver(const QStringList &channels, const QStringList &roles, const QJsonObject &data)
{
    // A connection needs a matching channel and a matching role, and gets the message once however
    // many channels match. With the roles users and user:u1, a guest subscribed to "rows" receives
    // nothing; if "any" is among them, every subscriber does. An empty role list reaches nobody.
    const bool everyone = roles.contains(u"any"_s);
    const QJsonObject message {{u"type"_s, u"event"_s}, {u"data"_s, data}};
    for (auto it = _connections.begin(); it != _connections.end(); ++it) {
        const Connection &connection = it.value();
        const bool subscribed = std::any_of(channels.begin(), channels.end(), [&](const QString &c) {
            return connection.channels.contains(c);
        });
        const bool allowed = everyone
            || std::any_of(connection.roles.begin(), connection.roles.end(),
                           [&](const QString &r) { return roles.contains(r); });
        if (subscribed && allowed)
            send(it.key(), message);
    }
}

void RealtimeHub::publishRow(const Table &table, const Row &row, const QString &action)
{
    // Table and row permissions add up: a reader of the table sees every row event, and row
    // permissions can only widen the audience, and only with row security on. Duplicate roles do
    // no harm, since deliver() just tests membership.
    QStringList roles = readRoles(table.permissions);
    if (table.rowSecurity)
        roles += readRoles(row.permissions);
    const QStringList channels = rowChannels(table.databaseId, table.id, row.id);
    deliver(
        channels, roles,
        QJsonObject {{u"events"_s,
                      QJsonArray::fromStringList(rowEventNames(table.databaseId, table.id, row.id, action))},
                     {u"channels"_s, QJsonArray::fromStringList(channels)},
                     {u"timestamp"_s, formatDateTime(QDateTime::currentDateTimeUtc())},
                     {u"payload"_s, BackendStore::rowJson(table, row)}});
}

void RealtimeHub::publishAccount(const QString &userId, const QStringList &events, const QJsonObject &payload)
{
    const QStringList channels {u"account"_s, u"account."_s + userId};
    // Only the user's own role is named, so a guest who subscribed to "account" does not get the
    // event.
    deliver(channels, {u"user:"_s + userId},
            QJsonObject {{u"events"_s, QJsonArray::fromStringList(events)},
                         {u"channels"_s, QJsonArray::fromStringList(channels)},
                         {u"timestamp"_s, formatDateTime(QDateTime::currentDateTimeUtc())},
                         {u"payload"_s, payload}});
}

int RealtimeHub::closeAll(bool graceful)
{
    // The sockets are copied and the registry emptied before any of them is closed. The
    // disconnected handlers then find no entry, and one signal covers the whole batch instead of
    // one per socket.
    const auto sockets = _connections.keys();
    _connections.clear();
    for (QWebSocket *socket : sockets) {
        if (graceful)
            socket->close(QWebSocketProtocol::CloseCodeGoingAway, u"Server closed the connection"_s);
        else
            socket->abort();
    }
    if (!sockets.isEmpty())
        Q_EMIT connectionsChanged();
    return static_cast<int>(sockets.size());
}

QJsonArray RealtimeHub::describe() const
{
    QJsonArray out;
    // The registry is a hash, so the order of the entries is arbitrary and callers must not rely
    // on it.
    for (const Connection &connection : _connections) {
        out.append(QJsonObject {
            {u"channels"_s, QJsonArray::fromStringList(connection.channels)},
            {u"userId"_s, connection.userId.isEmpty() ? QJsonValue() : QJsonValue(connection.userId)}});
    }
    return out;
}

} // namespace velkin::devserver
