// The loopback listener of the browser sign-in. It listens on 127.0.0.1 (and on ::1 with the same
// port when it can, since browsers may resolve localhost to either) on a free port, and hands out
// http://localhost:<port>/?state=<one-time value> as the success and failure address. Any local
// program can reach that port, so only a request that brings the state back is accepted; others
// get 400 and the listener keeps waiting. The accepted request is answered with a small page,
// then the listener closes. A connection that has not sent a whole request head within
// idleTimeout is dropped, and a new connection beyond maxPendingConnections pushes out the
// oldest, so local programs that open connections and stay silent cannot block the redirect.
#pragma once

#include "core/clock.h"
#include "services/appwrite/url_encoding.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace appwrite {

class OAuthLoopback : public QObject
{
    Q_OBJECT
public:
    explicit OAuthLoopback(TimerSource &timers = systemTimerSource(), QObject *parent = nullptr);
    ~OAuthLoopback() override;

    // Opens the listener; false when no loopback port could be had.
    bool listen();
    quint16 port() const { return _port; }
    // http://localhost:<port>/?state=<state>
    QUrl redirectUrl() const;

    bool isFinished() const { return _finished; }
    // The query of the accepted redirect (state removed); nullopt when abandoned.
    const std::optional<QList<QueryParameter>> &redirectQuery() const { return _redirectQuery; }
    const QString &abandonReason() const { return _abandonReason; }

    // Ends the wait without a redirect (time-out, cancel); emits finished().
    void abandon(const QString &reason);

    // The query of a request head (request line and headers, without the blank line) that is the
    // awaited redirect: "GET /?...state=<state>... HTTP/1.x" with exactly one state equal to
    // state, which is removed. nullopt for anything else.
    static std::optional<QList<QueryParameter>> acceptedRedirect(const QByteArray &head,
                                                                 const QString &state);

    static constexpr qsizetype maxRequestBytes = 16 * 1024;
    static constexpr int maxPendingConnections = 16;
    static constexpr std::chrono::seconds idleTimeout {5};

Q_SIGNALS:
    // Once, after the redirect was accepted or the wait abandoned; the listener is closed by then.
    void finished();

private:
    void acceptPending(QTcpServer *server);
    void readFrom(QTcpSocket *socket);
    void respond(QTcpSocket *socket, QByteArrayView status, const QByteArray &html);
    void drop(QTcpSocket *socket);
    void closeListeners();
    void finish();

    QList<QTcpServer *> _servers;
    TimerSource &_timers;
    QHash<QTcpSocket *, QByteArray> _buffers;
    QList<QTcpSocket *> _arrivalOrder; // open connections, oldest first
    quint16 _port = 0;
    QString _state;
    bool _finished = false;
    std::optional<QList<QueryParameter>> _redirectQuery;
    QString _abandonReason;
};

} // namespace appwrite
