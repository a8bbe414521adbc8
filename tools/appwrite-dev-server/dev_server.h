// The HTTP side of the dev server: the backend's REST routes the app uses, the control interface
// under /_dev for tests, and the route rules (fail, drop, hold, delay, raw) applied before routing.
// WebSocket upgrades go to the realtime hub on the same port.
#pragma once

#include "backend_store.h"
#include "http_reply.h"
#include "realtime_hub.h"
#include "route_rules.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>

#include <functional>
#include <optional>

namespace velkin::devserver {

struct ServerOptions
{
    QString projectId;
    User testUser;
    bool verbose = false;
};

// A request copied out of the HTTP parser, so that it can be answered later (hold, delay).
struct Incoming
{
    QString method;
    QString path;
    QByteArray rawQuery;
    QList<std::pair<QByteArray, QByteArray>> headers; // names in lower case
    QByteArray body;
    QHostAddress remote;

    // All values of the header joined (cookies with "; ", others with ", ").
    QByteArray header(const QByteArray &lowerCaseName) const;
};

class DevServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    explicit DevServer(ServerOptions options, QObject *parent = nullptr);

    // Listens on 127.0.0.1 only; returns the port, 0 on failure.
    quint16 start(quint16 port);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Caller
    {
        const Session *session = nullptr;
        User *user = nullptr;
        QStringList roles; // with "any"
    };
    struct HeldRequest
    {
        QString id;
        QString ruleId;
        Incoming request;
        QPointer<QTcpSocket> socket;
        // Carried out when it arrived (a hold "after applying"): only the answer waits.
        std::optional<HttpReply> reply;
    };
    struct Waiter
    {
        QPointer<QTcpSocket> socket;
        std::function<std::optional<QJsonObject>()> ready;
        qint64 deadlineMs;
    };

    void process(const Incoming &in, QTcpSocket *socket);
    void answer(const Incoming &in, QTcpSocket *socket);
    void writeReply(QTcpSocket *socket, const HttpReply &reply, const Incoming &in);
    void onWebSocket();

    HttpReply route(const Incoming &in);
    Caller callerOf(const Incoming &in);
    HttpReply accountGet(const Caller &caller);
    HttpReply oauthToken(const Incoming &in, const QString &provider);
    HttpReply createTokenSession(const Incoming &in, const Caller &caller);
    HttpReply deleteSession(const Caller &caller, const QString &sessionId);
    HttpReply deleteAllSessions(const Caller &caller);
    HttpReply listRows(const Incoming &in, const Caller &caller, Table &table);
    HttpReply getRow(const Caller &caller, Table &table, const QString &rowId);
    HttpReply upsertRow(const Incoming &in, const Caller &caller, Table &table, const QString &rowId);
    HttpReply deleteRow(const Caller &caller, Table &table, const QString &rowId);

    // Checks data against the table's columns; returns the stripped data or an error reply.
    std::variant<QJsonObject, HttpReply> checkRowData(const Table &table, const QJsonObject &data) const;
    Row &storeRow(Table &table, const QString &rowId, const QJsonObject &data,
                  const std::optional<QStringList> &permissions, const QString &creatorId, bool *created);

    void control(const Incoming &in, QTcpSocket *socket);
    std::optional<HttpReply> controlRoute(const Incoming &in, const QJsonObject &body, QTcpSocket *socket);
    void park(QTcpSocket *socket, const Incoming &in, std::function<std::optional<QJsonObject>()> ready);
    void pokeWaiters();
    QJsonObject heldJson() const;
    QJsonObject realtimeJson(const QString &userId, const QString &channel, int *matching) const;
    QJsonObject stateJson() const;
    User &ensureTestUser();

    QList<QByteArray> sessionCookies(const Session &session) const;
    QList<QByteArray> clearedCookies() const;

    ServerOptions _options;
    BackendStore _store;
    RealtimeHub *_realtime = nullptr;
    RouteRules _rules;
    QList<HeldRequest> _held;
    QList<Waiter> _waiters;
    QJsonArray _requestLog;
    int _nextHeldId = 1;
    quint16 _port = 0;
    // OAuth approvals: which user, or the error the next flows redirect to the failure address with.
    QString _oauthUserId;
    std::optional<QJsonObject> _oauthError;
};

} // namespace velkin::devserver
