/*
 * Waits on a local port for one HTTP request that carries the expected state. listen() opens the
 * servers, acceptPending() registers sockets in _buffers and _arrivalOrder, and readFrom()
 * collects bytes until the head is complete and acceptedRedirect() can judge it. The two
 * containers must list the same sockets, so respond(), drop(), the disconnected handler and
 * finish() update both. The wait ends once, by an accepted request or by abandon(), and both go
 * through finish().
 */
#include "services/appwrite/oauth_loopback.h"

#include "services/appwrite/http_logging.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace appwrite {

namespace {

// Four 32-bit words from the system generator make 128 random bits, written as 32 hex digits.
QString randomState()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QByteArray bytes(reinterpret_cast<const char *>(words), sizeof(words));
    return QString::fromLatin1(bytes.toHex());
}

// Equal-length comparison whose time does not depend on where the texts differ.
bool sameSecret(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    if (x.size() != y.size())
        return false;
    // Pairs of bytes are XORed and the results ORed together, so one difference leaves a nonzero
    // bit: 'a' against 'b' gives 0x61 ^ 0x62 = 0x03.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        difference |= static_cast<unsigned char>(x[i] ^ y[i]);
    return difference == 0;
}

QByteArray page(const QString &text)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Velkin</title></head>"
           "<body style=\"font-family:sans-serif;text-align:center;margin-top:4em\"><p>"
        + text.toHtmlEscaped().toUtf8() + "</p><script>window.close()</script></body></html>\n";
}

} // namespace

OAuthLoopback::OAuthLoopback(TimerSource &timers, QObject *parent)
    : QObject(parent), _timers(timers), _state(randomState())
{ }

OAuthLoopback::~OAuthLoopback()
{
    closeListeners();
}

bool OAuthLoopback::listen()
{
    // Port 0 lets the system choose a free port. It must be read back before the IPv6 server
    // starts, which has to use the same number; failure there is tolerated.
    auto *ipv4 = new QTcpServer(this);
    if (!ipv4->listen(QHostAddress::LocalHost, 0)) {
        qCWarning(velkinHttp) << "sign-in listener could not open a loopback port:" << ipv4->errorString();
        delete ipv4;
        return false;
    }
    _port = ipv4->serverPort();
    _servers.append(ipv4);
    auto *ipv6 = new QTcpServer(this);
    if (ipv6->listen(QHostAddress::LocalHostIPv6, _port))
        _servers.append(ipv6);
    else
        delete ipv6;
    for (QTcpServer *server : std::as_const(_servers)) {
        server->setMaxPendingConnections(maxPendingConnections);
        connect(server, &QTcpServer::newConnection, this, [this, server] { acceptPending(server); });
    }
    return true;
}

// Needs a successful listen() first, since _port is 0 until then.
QUrl OAuthLoopback::redirectUrl() const
{
    QUrl url;
    url.setScheme(u"http"_s);
    url.setHost(u"localhost"_s);
    url.setPort(_port);
    url.setPath(u"/"_s);
    return withQuery(url, {{u"state"_s, _state}});
}

void OAuthLoopback::acceptPending(QTcpServer *server)
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        if (_finished) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Full: the oldest connection goes, so a burst of silent ones cannot lock the redirect out.
        if (_arrivalOrder.size() >= maxPendingConnections)
            drop(_arrivalOrder.constFirst());
        // A pending socket is a child of its server, which finish() deletes; as a child of this
        // object it outlives the server.
        socket->setParent(this);
        _buffers.insert(socket, QByteArray());
        _arrivalOrder.append(socket);
        // Started once and not restarted by incoming data, so it limits the time for the whole
        // head: a client sending one byte a second is still dropped after 5 seconds.
        OneShotTimer *idle = _timers.createTimer(socket);
        connect(idle, &OneShotTimer::timeout, this, [this, socket] {
            if (_buffers.contains(socket)) {
                qCInfo(velkinHttp) << "sign-in listener dropped a connection that sent no request";
                drop(socket);
            }
        });
        idle->start(idleTimeout);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _buffers.remove(socket);
            _arrivalOrder.removeOne(socket);
            socket->deleteLater();
        });
    }
}

void OAuthLoopback::drop(QTcpSocket *socket)
{
    _buffers.remove(socket);
    _arrivalOrder.removeOne(socket);
    // abort() emits disconnected at once; cutting the connections first keeps the handler from
    // acceptPending() out of it.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

std::optional<QList<QueryParameter>> OAuthLoopback::acceptedRedirect(const QByteArray &head,
                                                                     const QString &state)
{
    // With an empty expected state, a request with "state=" would match.
    if (state.isEmpty())
        return std::nullopt;
    const QByteArray requestLine = head.left(head.indexOf("\r\n"));
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() != 3 || parts[0] != "GET" || !parts[2].startsWith("HTTP/1."))
        return std::nullopt;
    // For "GET /?state=ab&x=1 HTTP/1.1" the target is "/?state=ab&x=1": the path before the
    // question mark must be exactly "/", and the rest goes to decodeQuery().
    const QByteArray &target = parts[1];
    const qsizetype questionMark = target.indexOf('?');
    if (questionMark < 0 || target.left(questionMark) != "/")
        return std::nullopt;

    QList<QueryParameter> query = decodeQuery(target.mid(questionMark + 1));
    int stateCount = 0;
    bool stateMatches = false;
    for (const auto &[key, value] : std::as_const(query)) {
        if (key == u"state"_s) {
            ++stateCount;
            stateMatches = sameSecret(value, state);
        }
    }
    // stateMatches reflects the last state seen, so the count is what refuses a request that
    // repeats the key.
    if (stateCount != 1 || !stateMatches)
        return std::nullopt;
    query.removeIf([](const QueryParameter &parameter) { return parameter.first == u"state"_s; });
    return query;
}

void OAuthLoopback::readFrom(QTcpSocket *socket)
{
    // operator[] below would create a new entry for a socket already answered or dropped.
    if (!_buffers.contains(socket))
        return;
    QByteArray &buffer = _buffers[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (buffer.size() > maxRequestBytes)
            respond(socket, "431 Request Header Fields Too Large", page(u"Request too large."_s));
        return;
    }
    // A copy, because respond() removes the entry that buffer refers to.
    const QByteArray head = buffer.left(end);
    if (_finished) {
        respond(socket, "410 Gone", page(u"This sign-in has already ended."_s));
        return;
    }
    auto query = acceptedRedirect(head, _state);
    if (!query) {
        qCInfo(velkinHttp) << "sign-in listener refused a request without the expected state";
        respond(socket, "400 Bad Request", page(u"This address only accepts the sign-in redirect."_s));
        return;
    }
    const bool failed = std::any_of(query->cbegin(), query->cend(),
                                    [](const QueryParameter &p) { return p.first == u"error"_s; });
    // Answer before finish(): respond() takes the socket out of _buffers, and finish() aborts
    // whatever is still in there.
    respond(socket, "200 OK",
            page(failed ? u"Sign-in did not succeed. You can close this window and return to Velkin."_s
                        : u"Sign-in complete. You can close this window and return to Velkin."_s));
    _redirectQuery = std::move(query);
    finish();
}

void OAuthLoopback::respond(QTcpSocket *socket, QByteArrayView status, const QByteArray &html)
{
    _buffers.remove(socket);
    _arrivalOrder.removeOne(socket);
    socket->disconnect(this);
    // The answer must still go out when the listener is gone; the socket then owns itself.
    socket->setParent(nullptr);
    QByteArray answer = "HTTP/1.1 " + status.toByteArray() + "\r\n";
    answer += "Content-Type: text/html; charset=utf-8\r\n";
    answer += "Content-Length: " + QByteArray::number(html.size()) + "\r\n";
    answer += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
    answer += html;
    socket->write(answer);
    // disconnectFromHost() still sends what write() has queued, then emits disconnected. If the
    // socket is already unconnected that signal will not come, so it is deleted directly.
    socket->disconnectFromHost();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

void OAuthLoopback::abandon(const QString &reason)
{
    if (_finished)
        return;
    _abandonReason = reason;
    finish();
}

void OAuthLoopback::closeListeners()
{
    for (QTcpServer *server : std::as_const(_servers)) {
        server->close();
        server->deleteLater();
    }
    _servers.clear();
}

void OAuthLoopback::finish()
{
    _finished = true;
    closeListeners();
    // The handlers are cut before abort(), since the disconnected handler would remove entries
    // from _buffers during this loop.
    for (auto it = _buffers.cbegin(); it != _buffers.cend(); ++it) {
        it.key()->disconnect(this);
        it.key()->abort();
        it.key()->deleteLater();
    }
    _buffers.clear();
    _arrivalOrder.clear();
    // Emitted last, so a slot sees the listeners closed and the final result in place.
    Q_EMIT finished();
}

} // namespace appwrite
