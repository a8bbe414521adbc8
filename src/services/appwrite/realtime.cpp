/*
 * Keeps one WebSocket open for the combined channels of the current subscriptions. Changes to
 * subscriptions or session go through scheduleUpdate() to applyChannels(), which compares the
 * wanted channels with _socketChannels and reopens through startOpen() and open(). onText() turns
 * messages into state changes or passes events to deliver(). An unexpected end reaches onClosed(),
 * which arms the reconnect timer. _generation marks the newest opening attempt, so an older one
 * still waiting for its session gives up.
 */
#include "services/appwrite/realtime.h"

#include "core/async.h"
#include "core/clock.h"
#include "services/appwrite/appwrite_client.h"
#include "services/appwrite/http_logging.h"

#include <QCoroSignal>
#include <QWebSocket>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace appwrite {

QStringList RealtimeSubscription::channels() const
{
    if (!_realtime)
        return {};
    for (const auto &entry : std::as_const(_realtime->_subscriptions)) {
        if (entry.id == _id)
            return entry.channels;
    }
    return {};
}

bool RealtimeSubscription::isActive() const
{
    if (!_realtime)
        return false;
    return std::any_of(_realtime->_subscriptions.cbegin(), _realtime->_subscriptions.cend(),
                       [this](const auto &entry) { return entry.id == _id; });
}

QCoro::Task<> RealtimeSubscription::close()
{
    // Removes the entry at once, but the socket is changed later by the queued update; the task
    // does not wait for that.
    if (_realtime)
        _realtime->unsubscribe(_id);
    co_return;
}

Realtime::Realtime(AppwriteClient &client, QObject *parent)
    : QObject(parent), _client(client), _heartbeat(client.timers().createTimer(this)),
      _reconnect(client.timers().createTimer(this)), _openTimeout(client.timers().createTimer(this))
{
    connect(_heartbeat, &OneShotTimer::timeout, this, &Realtime::sendHeartbeat);
    connect(_reconnect, &OneShotTimer::timeout, this, [this] {
        if (!_subscriptions.isEmpty() && !_socket)
            startOpen();
    });
    connect(_openTimeout, &OneShotTimer::timeout, this, [this] {
        qCInfo(velkinHttp) << "realtime connection attempt timed out";
        // Aborting leads to onClosed(), which plans the next attempt.
        if (_socket)
            _socket->abort();
    });
    // The server fixes the identity of a connection when it opens.
    connect(&client, &AppwriteClient::sessionChanged, this, [this] {
        if (_subscriptions.isEmpty())
            return;
        // The channels have not changed, so without this flag applyChannels() would keep the old
        // connection.
        _forceReopen = true;
        scheduleUpdate();
    });
}

Realtime::~Realtime()
{
    ++_generation;
    if (_socket) {
        // Cut first, so that abort() cannot call handlers of an object being destroyed.
        QObject::disconnect(_socket, nullptr, this, nullptr);
        _socket->abort();
    }
}

std::chrono::milliseconds Realtime::reconnectDelay(int attempt)
{
    using namespace std::chrono_literals;
    // Attempts count from 0: five waits of 1 s, ten of 5 s and 85 of 10 s, so 905 s of waiting,
    // come before the 60 s steps.
    if (attempt < 5)
        return 1s;
    if (attempt < 15)
        return 5s;
    if (attempt < 100)
        return 10s;
    return 60s;
}

bool Realtime::isReconnectScheduled() const
{
    return _reconnect->isActive();
}

RealtimeSubscription Realtime::subscribe(QStringList channels, Callback callback)
{
    const quint64 id = _nextId++;
    _subscriptions.append({id, std::move(channels), std::move(callback)});
    scheduleUpdate();
    return RealtimeSubscription(this, id);
}

void Realtime::unsubscribe(quint64 id)
{
    const auto removed = _subscriptions.removeIf([id](const Entry &entry) { return entry.id == id; });
    if (removed > 0)
        scheduleUpdate();
}

QStringList Realtime::wantedChannels() const
{
    // Keeps first-seen order: [a, b] and [b, c] give [a, b, c]. applyChannels() compares the lists
    // in order, so the same channels in another order also cause a reopen.
    QStringList channels;
    for (const auto &entry : _subscriptions) {
        for (const QString &channel : entry.channels) {
            if (!channels.contains(channel))
                channels.append(channel);
        }
    }
    return channels;
}

// Subscribing and closing often come in pairs (replace a subscription); one reopen serves both.
void Realtime::scheduleUpdate()
{
    if (_updateQueued)
        return;
    _updateQueued = true;
    QMetaObject::invokeMethod(this, &Realtime::applyChannels, Qt::QueuedConnection);
}

void Realtime::applyChannels()
{
    // Cleared before the work, so that a slot changing subscriptions during it can queue another
    // update.
    _updateQueued = false;
    const QStringList wanted = wantedChannels();
    if (wanted.isEmpty()) {
        // Makes an open() still waiting for its session give up.
        ++_generation;
        _reconnect->stop();
        closeSocket();
        _socketChannels.clear();
        _forceReopen = false;
        return;
    }
    // With the same channels, a present socket or a pending reconnect is left alone. While open()
    // waits for the session neither exists, so a newer attempt starts and replaces it.
    if (!_forceReopen && wanted == _socketChannels && (_socket || _reconnect->isActive()))
        return;
    _forceReopen = false;
    _reconnect->stop();
    closeSocket();
    // New channels or a new session may be accepted where the last were refused, so the refusal
    // and the delay steps start over.
    _policyRefused = false;
    _attempts = 0;
    _socketChannels = wanted;
    startOpen();
}

void Realtime::startOpen()
{
    velkin::startDetached(open(++_generation));
}

QCoro::Task<> Realtime::open(quint64 generation)
{
    // The object can be destroyed during the wait. self is tested first, because the other
    // conditions read members.
    QPointer<Realtime> self(this);
    const std::optional<QString> session = co_await _client.session();
    if (!self || generation != _generation || _socketChannels.isEmpty())
        co_return;
    closeSocket();

    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // An event carries one row; a larger message closes the connection instead of filling memory.
    socket->setMaxAllowedIncomingMessageSize(quint64(maxMessageBytes));
    socket->setMaxAllowedIncomingFrameSize(quint64(maxMessageBytes));
    _socket = socket;
    _socketSession = session;
    _lastErrorCode = 0;
    _authenticating = false;
    connect(socket, &QWebSocket::connected, this, [this, socket] { onOpened(socket); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { onClosed(socket); });
    // A failed connection attempt may end without disconnected, so the state change is watched as
    // well. If both arrive, the second finds _socket already cleared and returns.
    connect(socket, &QWebSocket::stateChanged, this, [this, socket](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::UnconnectedState)
            onClosed(socket);
    });
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &text) {
        if (socket == _socket)
            onText(text);
    });
    setState(State::Connecting);
    qCDebug(velkinHttp) << "realtime connecting to" << _socketChannels.size() << "channels"
                        << (session ? "with a session" : "without a session");
    _openTimeout->start(connectTimeout);
    socket->open(_client.realtimeRequest(_socketChannels, session));
}

// A deliberate close: it emits disconnected() but not connectionLost(), and plans no reconnect.
// The old socket lives on until its closing handshake ends, then deletes itself.
void Realtime::closeSocket()
{
    _heartbeat->stop();
    _openTimeout->stop();
    _connectedChannels.clear();
    QWebSocket *socket = std::exchange(_socket, nullptr);
    if (!socket)
        return;
    QObject::disconnect(socket, nullptr, this, nullptr);
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    socket->close();
    // Without a connection there is no disconnected signal to wait for.
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
    setState(State::Disconnected);
    Q_EMIT disconnected();
}

void Realtime::onOpened(QWebSocket *socket)
{
    if (socket != _socket)
        return;
    _openTimeout->stop();
    // The delay steps start over as soon as the socket opens; the state remains Connecting until
    // the server's own message arrives.
    _attempts = 0;
    _heartbeat->start(_heartbeatInterval);
}

void Realtime::onClosed(QWebSocket *socket)
{
    if (socket != _socket)
        return;
    qCInfo(velkinHttp).noquote() << "realtime connection closed:" << socket->errorString();
    _socket = nullptr;
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->deleteLater();
    _heartbeat->stop();
    _openTimeout->stop();
    _connectedChannels.clear();
    setState(State::Disconnected);
    Q_EMIT disconnected();
    Q_EMIT connectionLost();
    // After an error with this code no reconnect is planned until applyChannels() clears the flag
    // for a new opening.
    if (_lastErrorCode == policyViolationCode)
        _policyRefused = true;
    if (!_subscriptions.isEmpty() && !_policyRefused)
        scheduleReconnect();
}

void Realtime::scheduleReconnect()
{
    // The delay uses the count before the increment, so the first retry logs attempt 1 and waits
    // 1000 ms.
    const auto delay = reconnectDelay(_attempts);
    ++_attempts;
    qCInfo(velkinHttp) << "realtime reconnect in" << delay.count() << "ms, attempt" << _attempts;
    _reconnect->start(delay);
}

void Realtime::sendHeartbeat()
{
    if (!_socket || _socket->state() != QAbstractSocket::ConnectedState)
        return;
    _socket->sendTextMessage(u"{\"type\":\"ping\"}"_s);
    // The timer fires once, so each ping arms the next; after a closed connection the chain stops
    // until onOpened().
    _heartbeat->start(_heartbeatInterval);
}

void Realtime::setState(State state)
{
    if (_state == state)
        return;
    _state = state;
    Q_EMIT stateChanged(state);
}

void Realtime::markConnected()
{
    _authenticating = false;
    setState(State::Connected);
    Q_EMIT connected();
}

void Realtime::onText(const QString &text)
{
    const auto message = RealtimeMessage::parse(text.toUtf8());
    if (!message) {
        qCInfo(velkinHttp) << "realtime message without a type ignored";
        return;
    }
    switch (message->type) {
    case RealtimeMessage::Type::Connected:
        qCDebug(velkinHttp) << "realtime connected" << (message->hasUser ? "with a user" : "as a guest");
        _connectedChannels = message->channels;
        if (!message->hasUser && _socketSession && !_socketSession->isEmpty()) {
            // The upgrade's cookie was not taken; authenticate by message.
            qCDebug(velkinHttp) << "realtime authenticating by message";
            _authenticating = true;
            // toJson() escapes the session text. The message is
            // {"type":"authentication","data":{"session":"..."}}, and connected() is held back
            // until a response or an error arrives.
            const QByteArray session = JsonObject().insert(u"session", *_socketSession).toJson();
            _socket->sendTextMessage(
                QString::fromUtf8(R"({"type":"authentication","data":)" + session + "}"));
        } else {
            markConnected();
        }
        break;
    case RealtimeMessage::Type::Response:
        qCDebug(velkinHttp) << "realtime response to" << message->responseTo << message->success;
        if (message->responseTo == u"authentication"_s && _authenticating)
            markConnected();
        break;
    case RealtimeMessage::Type::Error:
        qCInfo(velkinHttp).noquote() << "realtime error" << message->errorCode << message->errorMessage;
        // Kept for onClosed(), which decides by it whether to reconnect.
        _lastErrorCode = message->errorCode;
        Q_EMIT errorReceived(message->errorCode, message->errorMessage);
        if (_authenticating) // the session was refused; the connection stays open as a guest
            markConnected();
        break;
    case RealtimeMessage::Type::Pong:
        Q_EMIT pongReceived();
        break;
    case RealtimeMessage::Type::Event:
        deliver(message->event);
        break;
    case RealtimeMessage::Type::Unknown:
        break;
    }
}

void Realtime::deliver(const RealtimeEvent &event)
{
    // A callback may subscribe or close during the loop. The copy keeps the iteration valid, the
    // check below skips entries closed meanwhile, and new ones do not get this event.
    const QList<Entry> entries = _subscriptions;
    for (const Entry &entry : entries) {
        const bool stillSubscribed = std::any_of(_subscriptions.cbegin(), _subscriptions.cend(),
                                                 [&entry](const Entry &e) { return e.id == entry.id; });
        if (!stillSubscribed)
            continue;
        // One shared channel is enough, and an entry gets the event once however many match.
        const bool meets =
            std::any_of(entry.channels.cbegin(), entry.channels.cend(),
                        [&event](const QString &channel) { return event.channels.contains(channel); });
        if (!meets || !entry.callback)
            continue;
        // A throwing callback must not keep the event from the remaining entries.
        try {
            entry.callback(event);
        } catch (const std::exception &e) {
            qCWarning(velkinHttp) << "realtime event handler failed:" << e.what();
        } catch (...) {
            qCWarning(velkinHttp) << "realtime event handler failed";
        }
    }
}

QCoro::Task<> Realtime::disconnectAll()
{
    _subscriptions.clear();
    _socketChannels.clear();
    _forceReopen = false;
    ++_generation;
    _reconnect->stop();
    // closeSocket() clears _socket, so the pointer is taken before; it becomes null if the socket
    // is deleted.
    QPointer<QWebSocket> socket = _socket;
    closeSocket();
    if (!socket || socket->state() == QAbstractSocket::UnconnectedState)
        co_return;
    OneShotTimer *deadline = _client.timers().createTimer(socket);
    // If the peer never finishes the close, abort() forces disconnected and lets the wait below
    // end.
    connect(deadline, &OneShotTimer::timeout, socket, [socket] {
        if (socket)
            socket->abort();
    });
    deadline->start(closeTimeout);
    co_await qCoro(socket.data(), &QWebSocket::disconnected);
}

} // namespace appwrite
