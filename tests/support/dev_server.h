// Starts tools/appwrite-dev-server for one test on a free loopback port and drives its control
// interface (users, sessions, rows written "from another device", injected failures, held answers).
// Control calls are synchronous: each runs a local event loop bounded by a generous safety timeout.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace velkin::test {

struct DevSession
{
    QString id;
    QString userId;
    QString value; // the session value (base64 JSON), as X-Fallback-Cookies carries it
    QString cookieName; // a_session_<project>
    QString cookieValue; // URL-encoded, as Set-Cookie carries it
    bool isValid() const { return !id.isEmpty(); }
};

class DevServerProcess
{
public:
    static constexpr auto defaultTestUserId = "6650a1b2c3d4e5f60718";
    static constexpr auto defaultTestUserEmail = "tester@example.com";
    static constexpr auto defaultTestUserName = "Test User";

    // extraArgs go to the server (e.g. {"--test-user", "id:mail:name"}); the project id is fixed per
    // instance.
    explicit DevServerProcess(QStringList extraArgs = {});
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess &) = delete;
    DevServerProcess &operator=(const DevServerProcess &) = delete;

    // Starts the server and waits for its LISTENING line; false (see errorString) on failure.
    bool start();
    void stop();
    bool isRunning() const;
    QString errorString() const { return _error; }

    quint16 port() const { return _port; }
    QString baseUrl() const; // http://127.0.0.1:<port>
    QString endpoint() const; // http://127.0.0.1:<port>/v1
    QString projectId() const { return _projectId; }
    QString testUserId() const { return _testUserId; }

    // ---- control interface ----
    QJsonObject createUser(const QString &id, const QString &email, const QString &name,
                           bool verified = true);
    DevSession createSession(const QString &userId);
    int expireSession(const QString &sessionId);
    int revokeSession(const QString &sessionId);
    int expireSessionsOf(const QString &userId);
    int revokeSessionsOf(const QString &userId);

    // Writes a row as another device would (no permission checks). Without permissions the row gets
    // read/update/delete for data["ownerId"]. Publishes a realtime event unless events is false.
    QJsonObject seedRow(const QString &tableId, const QString &rowId, const QJsonObject &data,
                        const QStringList &permissions = {}, bool events = true,
                        const QString &databaseId = QStringLiteral("todo_db"));
    bool deleteRowAsOtherDevice(const QString &tableId, const QString &rowId, bool events = true,
                                const QString &databaseId = QStringLiteral("todo_db"));

    // Route rules: method "GET"/"PUT"/… or "*", path pattern with '*' wildcards (e.g.
    // "/v1/tablesdb/*/rows*"). count 0 = every matching request until clearRules(). Each returns the rule id.
    QString failNext(const QString &method, const QString &pathPattern, int status, int count = 1,
                     const QString &type = {}, const QString &message = {});
    // afterApplying: the requests are carried out and only their answers are lost.
    QString dropNext(const QString &method, const QString &pathPattern, int count = 1,
                     bool afterApplying = false);
    // afterApplying: the requests are carried out when they arrive; only their answers wait.
    QString hold(const QString &method, const QString &pathPattern, int count = 1,
                 bool afterApplying = false);
    QString delay(const QString &method, const QString &pathPattern, int ms, int count = 1);
    // A raw answer: any status, content type and body; cutAfter >= 0 closes the connection after that many
    // body bytes.
    QString rawAnswer(const QString &method, const QString &pathPattern, int status,
                      const QByteArray &contentType, const QByteArray &body, int count = 1,
                      int cutAfter = -1);
    void clearRules();

    // Waits (server-side, no sleeping here) until at least `count` requests are held; false on time-out.
    bool waitForHeld(int count = 1);
    int heldCount();
    // Releases held requests (all, or those of one rule); drop closes their connections instead of answering.
    int release(const QString &ruleId = {}, bool drop = false);
    // Cuts what the rule holds until done() is true, the network stack's one resend of a cut
    // request included (within the safety time-out); returns done().
    bool cutHeldUntil(const QString &ruleId, const std::function<bool()> &done);

    int closeRealtime(bool graceful = false);
    // Waits until at least `count` realtime connections exist (optionally of one user / with one channel).
    bool waitForRealtimeConnections(int count = 1, const QString &userId = {}, const QString &channel = {});
    QJsonArray realtimeConnections();

    // Who the OAuth sign-in approves; deny makes the next flows redirect to the failure address.
    void setOAuthUser(const QString &userId);
    void setOAuthDenied(bool deny);

    QJsonObject dump();
    QJsonArray rows(const QString &tableId, const QString &databaseId = QStringLiteral("todo_db"));
    QJsonArray requests();
    void clearRequests();
    void reset();

    // Generic synchronous control call; returns the JSON answer (ok=false on failure or time-out).
    QJsonObject control(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                        int timeoutMs = 30000);

private:
    std::unique_ptr<QProcess> _process;
    QNetworkAccessManager _network;
    QStringList _extraArgs;
    QString _projectId;
    QString _testUserId;
    QString _error;
    quint16 _port = 0;
};

} // namespace velkin::test
