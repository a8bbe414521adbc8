// The realtime service: one WebSocket to <endpoint>/realtime carrying the union of the channels
// of all live subscriptions. Changing the channel set or the session reopens the socket (the
// server fixes channels and identity when the connection opens). The connection authenticates
// with the session cookie on the upgrade, or with an "authentication" message when the server
// reports a guest; it sends a heartbeat ping and, after a dropped connection, reconnects by
// itself with the backend SDKs' back-off (1 s, then 5 s, 10 s, 60 s). Every timer comes from the
// client's TimerSource.
#pragma once

#include "services/appwrite/realtime_event.h"

#include <QAbstractSocket>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <functional>

class QWebSocket;
class OneShotTimer;

namespace appwrite {

class AppwriteClient;
class Realtime;

// A handle on one subscription; copies refer to the same subscription.
class RealtimeSubscription
{
public:
    RealtimeSubscription() = default;

    QStringList channels() const;
    bool isActive() const;
    // Stops delivery at once; the connection then follows the remaining channel set.
    QCoro::Task<> close();

private:
    friend class Realtime;
    RealtimeSubscription(Realtime *realtime, quint64 id) : _realtime(realtime), _id(id) { }

    QPointer<Realtime> _realtime;
    quint64 _id = 0;
};

class Realtime : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Disconnected,
        Connecting,
        // The server confirmed the subscription (and the identity, when signed in).
        Connected,
    };
    Q_ENUM(State)

    using Callback = std::function<void(const RealtimeEvent &)>;

    static constexpr std::chrono::milliseconds defaultHeartbeatInterval {20'000};
    static constexpr std::chrono::milliseconds connectTimeout {20'000};
    static constexpr std::chrono::milliseconds closeTimeout {5'000};
    // The largest realtime message read: one row at its largest, with room to spare.
    static constexpr qint64 maxMessageBytes = 4 * 1024 * 1024;
    // The error code after which the server refuses the connection for good (bad project,
    // channels or origin): no reconnect follows it.
    static constexpr int policyViolationCode = 1008;

    explicit Realtime(AppwriteClient &client, QObject *parent = nullptr);
    ~Realtime() override;

    // Delivers every event whose channels meet the given ones to callback. An exception thrown by
    // the callback loses that one event only.
    RealtimeSubscription subscribe(QStringList channels, Callback callback);
    // Closes every subscription and the connection, and waits until the socket is closed.
    QCoro::Task<> disconnectAll();

    State state() const { return _state; }
    // The channels the server accepted for the open connection.
    const QStringList &connectedChannels() const { return _connectedChannels; }
    // Reconnection attempts since the last successful open.
    int reconnectAttempts() const { return _attempts; }
    bool isReconnectScheduled() const;
    void setHeartbeatInterval(std::chrono::milliseconds interval) { _heartbeatInterval = interval; }

    // The delay before reconnection attempt number attempt (counted from 0).
    static std::chrono::milliseconds reconnectDelay(int attempt);

Q_SIGNALS:
    void stateChanged(appwrite::Realtime::State state);
    // The server confirmed the connection; events flow from now on.
    void connected();
    // The socket closed (dropped or on purpose).
    void disconnected();
    // It closed without this side closing it (cut, refused, timed out): events sent meanwhile
    // are lost.
    void connectionLost();
    void errorReceived(int code, const QString &message);
    void pongReceived();

private:
    friend class RealtimeSubscription;
    struct Entry
    {
        quint64 id;
        QStringList channels;
        Callback callback;
    };

    QStringList wantedChannels() const;
    void unsubscribe(quint64 id);
    void scheduleUpdate();
    void applyChannels();
    void startOpen();
    QCoro::Task<> open(quint64 generation);
    void closeSocket();
    void onOpened(QWebSocket *socket);
    void onClosed(QWebSocket *socket);
    void onText(const QString &text);
    void deliver(const RealtimeEvent &event);
    void sendHeartbeat();
    void scheduleReconnect();
    void setState(State state);
    void markConnected();

    AppwriteClient &_client;
    QList<Entry> _subscriptions;
    quint64 _nextId = 1;
    QStringList _socketChannels;
    QStringList _connectedChannels;
    QWebSocket *_socket = nullptr;
    std::optional<QString> _socketSession;
    OneShotTimer *_heartbeat;
    OneShotTimer *_reconnect;
    OneShotTimer *_openTimeout;
    std::chrono::milliseconds _heartbeatInterval = defaultHeartbeatInterval;
    State _state = State::Disconnected;
    quint64 _generation = 0;
    int _attempts = 0;
    int _lastErrorCode = 0;
    bool _updateQueued = false;
    bool _forceReopen = false;
    bool _policyRefused = false;
    bool _authenticating = false;
};

} // namespace appwrite
