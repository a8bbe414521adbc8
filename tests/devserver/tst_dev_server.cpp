// The dev server's own behaviour on the wire: sessions, OAuth redirect, row permissions, query
// forms, paging, realtime delivery and the test controls, spoken to through raw HTTP and WebSocket.
#include "support/dev_server.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

using namespace Qt::StringLiterals;
using velkin::test::DevServerProcess;
using velkin::test::DevSession;

namespace {

// Upper bound for each local event loop below. When nothing arrives the wait ends after 15 seconds
// and the checks that follow fail, instead of the run hanging.
constexpr int safetyMs = 15000;

// A copy of what a finished reply held, usable after finish() has scheduled the reply itself for
// deletion. A status of 0 means that no HTTP status was received, as when the connection is cut
// before an answer.
struct Answer
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;

    // A body that is not a JSON object gives an empty object. Chained value() lookups then yield
    // empty strings or 0, so a comparison fails with a readable message.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    // Header names are matched without regard to case, as HTTP requires. The first match wins, and
    // a missing header reads the same as an empty one.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
    // Qt joins repeated Set-Cookie headers into one value separated by newlines, so the value is
    // split again to give one entry per cookie, in the order sent.
    QList<QByteArray> headerValues(const QByteArray &name) const
    {
        QList<QByteArray> out;
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                out += value.split('\n');
        }
        return out;
    }
};

// Builds the permission text the server expects: action read and user u1 give read("user:u1"),
// quotes included.
QString ownerPermission(const QString &action, const QString &userId)
{
    return u"%1(\"user:%2\")"_s.arg(action, userId);
}

// The three permissions that keep a row to a single user. The permission counts of 3 in the tests
// below are this read, update and delete set.
QStringList privateTo(const QString &userId)
{
    return {ownerPermission(u"read"_s, userId), ownerPermission(u"update"_s, userId),
            ownerPermission(u"delete"_s, userId)};
}

// Percent-encodes the whole JSON text, including '&', '=' and '+', so the result can be put
// straight after "queries[]=" and joined to others with '&' without being split or altered.
QByteArray encodeQuery(const QJsonObject &query)
{
    return QUrl::toPercentEncoding(QString::fromUtf8(QJsonDocument(query).toJson(QJsonDocument::Compact)));
}

// The value travels in an array even when there is only one: listId and inbox give
// {"method":"equal","attribute":"listId","values":["inbox"]}, before encoding and apart from key
// order.
QByteArray equalQuery(const QString &attribute, const QString &value)
{
    return encodeQuery(
        {{u"method"_s, u"equal"_s}, {u"attribute"_s, attribute}, {u"values"_s, QJsonArray {value}}});
}

// Keeps no cookies: every request carries exactly the session the test gives it.
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    // With the default jar the session cookie set at sign-in would be sent again by itself, and
    // the requests meant to come from a guest would be signed in.
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
};

// A raw realtime connection that collects text messages.
class RealtimeClient
{
public:
    QWebSocket socket;
    QStringList messages;

    // Connected at construction, before a socket is opened, so that messages arriving while the
    // test waits for something else are queued and not lost.
    RealtimeClient()
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString &m) { messages.append(m); });
    }
    // Consumes the server's greeting. A result of false covers a timeout, a closed connection and
    // a first message of another type; that message is then gone, so a test that wants to read it
    // must open the socket itself.
    bool open(const QString &url, const QByteArray &cookie = {})
    {
        QNetworkRequest request {QUrl(url)};
        if (!cookie.isEmpty())
            request.setRawHeader("Cookie", cookie);
        // The server listens on the local machine, and a system-wide proxy must not take over the
        // connection.
        socket.setProxy(QNetworkProxy::NoProxy);
        socket.open(request);
        return nextMessage().value(u"type"_s).toString() == u"connected"_s;
    }
    // The next message, waiting (bounded) until one arrives.
    QJsonObject nextMessage()
    {
        if (messages.isEmpty()) {
            QEventLoop loop;
            // Slots run in the order they were connected, so the constructor's handler has stored
            // the message before this one ends the loop.
            QObject::connect(&socket, &QWebSocket::textMessageReceived, &loop, &QEventLoop::quit);
            // Without this a connection closed by the server would hold the test for the full
            // safety time.
            QObject::connect(&socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
            QTimer::singleShot(safetyMs, &loop, &QEventLoop::quit);
            if (socket.state() != QAbstractSocket::UnconnectedState || messages.isEmpty())
                loop.exec();
        }
        // A timeout or a disconnect ends up here. The empty object has no type or data, so the
        // caller's comparison fails.
        if (messages.isEmpty())
            return {};
        // Takes the oldest message off the queue. Messages are therefore seen once and in order of
        // arrival, which lets a test prove that an earlier, unwanted event never came.
        return QJsonDocument::fromJson(messages.takeFirst().toUtf8()).object();
    }
    void send(const QJsonObject &message)
    {
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }
};

} // namespace

// Each test runs against its own server process with two users, Alice and Bob, each holding a
// session. Requests go through startRequest() and finish(), or through call(), which joins the
// two. The _server controls seed rows, look at stored rows and set up failures without passing
// through the HTTP interface under test.
class TstDevServer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DevServerProcess> _server;
    QNetworkAccessManager _network;
    QString _alice;
    QString _bob;
    DevSession _aliceSession;
    DevSession _bobSession;

    // Sends a request and returns at once, so a test can act while the server still holds the
    // answer. The caller must pass the reply to finish(), which also disposes of it.
    QNetworkReply *startRequest(const QByteArray &method, const QString &pathAndQuery,
                                const QByteArray &body = {},
                                const QList<std::pair<QByteArray, QByteArray>> &headers = {},
                                bool withProject = true)
    {
        // The text is already percent-encoded and is parsed as such. Encoding it again would turn
        // %2B into %252B and change what the query tests send.
        QNetworkRequest request(QUrl::fromEncoded((_server->baseUrl() + pathAndQuery).toUtf8()));
        // The OAuth calls leave the header out because a browser following a link cannot set it;
        // they name the project in the query instead.
        if (withProject)
            request.setRawHeader("X-Appwrite-Project", _server->projectId().toUtf8());
        request.setRawHeader("Content-Type", "application/json");
        // setRawHeader() replaces an earlier value, so a header given by the caller overrides the
        // defaults set above.
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        // The tests inspect the 301 answer and its Location header. Following the redirect would
        // hide both, and nothing needs to listen at the target.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        return _network.sendCustomRequest(request, method, body);
    }

    static Answer finish(QNetworkReply *reply)
    {
        // The finished signal is not repeated. Waiting for it on a reply that has already ended
        // would use up the whole safety time.
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(safetyMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        Answer answer;
        // Without a status line the attribute is an invalid QVariant, which converts to 0. The
        // tests for dropped connections compare against that.
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.error = reply->error();
        answer.body = reply->readAll();
        answer.headers = reply->rawHeaderPairs();
        // The reply must not be used after this call, so everything the Answer needs has been
        // copied out first.
        reply->deleteLater();
        return answer;
    }

    Answer call(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
                const QList<std::pair<QByteArray, QByteArray>> &headers = {}, bool withProject = true)
    {
        return finish(startRequest(method, pathAndQuery, body, headers, withProject));
    }

    // Builds the headers that make a request come from the given user. Leaving them out makes the
    // request a guest's, since no cookies are remembered between calls.
    static QList<std::pair<QByteArray, QByteArray>> as(const DevSession &session)
    {
        return {{"Cookie", (session.cookieName + u'=' + session.cookieValue).toUtf8()}};
    }

    // Keeps the order the server sent. An error answer has no rows array and gives an empty list,
    // just like an empty table, so tests that expect no rows check the status too where the
    // difference matters.
    QStringList rowIds(const Answer &answer)
    {
        QStringList ids;
        for (const QJsonValue &row : answer.json().value(u"rows"_s).toArray())
            ids.append(row.toObject().value(u"$id"_s).toString());
        return ids;
    }

    // Each channel becomes its own channels[] item, so the channel rows adds &channels%5B%5D=rows.
    // An empty list leaves only the project in the address, which realtimeOpenErrors() uses to
    // provoke an error.
    QString realtimeUrl(const QStringList &channels)
    {
        QString url =
            u"ws://127.0.0.1:%1/v1/realtime?project=%2"_s.arg(_server->port()).arg(_server->projectId());
        for (const QString &channel : channels)
            url += u"&channels%5B%5D="_s + QString::fromLatin1(QUrl::toPercentEncoding(channel));
        return url;
    }

private Q_SLOTS:
    void initTestCase()
    {
        _network.setProxy(QNetworkProxy::NoProxy);
        // The manager takes ownership of the jar, so it is not deleted here. One manager serves
        // all the tests, which is why no cookie may survive from one to the next.
        _network.setCookieJar(new NoCookieJar(&_network));
    }

    // QTest runs this before each test function and again before each data row, so rows, sessions
    // and failure rules do not carry over from one case to another.
    void init()
    {
        _server = std::make_unique<DevServerProcess>();
        QVERIFY2(_server->start(), qPrintable(_server->errorString()));
        // Alice is the user the server already has after start(). Bob has to be created before a
        // session can be made for him.
        _alice = _server->testUserId();
        _bob = u"bob0000000000000000b"_s;
        QVERIFY(!_server->createUser(_bob, u"bob@example.com"_s, u"Bob"_s).isEmpty());
        _aliceSession = _server->createSession(_alice);
        _bobSession = _server->createSession(_bob);
        QVERIFY(_aliceSession.isValid() && _bobSession.isValid());
    }

    void cleanup() { _server.reset(); }

    void pingNeedsTheProject()
    {
        const Answer pong = call("GET", u"/v1/ping"_s);
        QCOMPARE(pong.status, 200);
        QCOMPARE(pong.body, "Pong!");
        QVERIFY(pong.header("Content-Type").startsWith("text/plain"));

        const Answer missing = call("GET", u"/v1/ping"_s, {}, {}, false);
        QCOMPARE(missing.status, 404);
        const QJsonObject error = missing.json();
        QCOMPARE(error.value(u"type"_s).toString(), u"project_not_found"_s);
        // The code must be a JSON number. If it were the string "404", toInt() would give 0 and
        // the next check would report a confusing value.
        QVERIFY(error.value(u"code"_s).isDouble());
        QCOMPARE(error.value(u"code"_s).toInt(), 404);
        QCOMPARE(error.value(u"version"_s).toString(), u"1.8.1"_s);
        QVERIFY(!error.value(u"message"_s).toString().isEmpty());
    }

    void oauthTokenFlowCreatesSession()
    {
        // The address has its own query with an encoded plus and an encoded space. Nested in the
        // request it is encoded once more, so %2B travels as %252B and the server gets the
        // original text back after one decoding.
        const QString success = u"http://localhost:51234/?state=s%2B1%20x"_s;
        // The three values are filled in by a single arg() call, which replaces the markers in one
        // pass. With chained calls, the %3A from an encoded "http:" would itself be taken for
        // marker %3.
        const QString oauth = u"/v1/account/tokens/oauth2/google?project=%1&success=%2&failure=%3"_s.arg(
            _server->projectId(), QString::fromLatin1(QUrl::toPercentEncoding(success)),
            QString::fromLatin1(QUrl::toPercentEncoding(u"http://localhost:51234/"_s)));
        const Answer redirect = call("GET", oauth, {}, {}, false);
        QVERIFY(redirect.status == 301);
        const QUrl location = QUrl::fromEncoded(redirect.header("Location"));
        QCOMPARE(location.host(), u"localhost"_s);
        // The success address keeps its own query; secret and then userId come after it.
        const QString query = location.query(QUrl::FullyEncoded);
        // Compared in encoded form on purpose: after decoding and encoding anew, the state could
        // look right while its %2B or %20 had changed.
        QVERIFY2(query.startsWith(u"state=s%2B1%20x&secret="_s), qPrintable(query));
        const QUrlQuery items(location);
        QCOMPARE(items.queryItemValue(u"userId"_s), _alice);
        const QString secret = items.queryItemValue(u"secret"_s);
        QCOMPARE(secret.size(), 64);

        const QByteArray exchange =
            QJsonDocument(QJsonObject {{u"userId"_s, _alice}, {u"secret"_s, secret}}).toJson();
        const Answer created = call("POST", u"/v1/account/sessions/token"_s, exchange);
        QCOMPARE(created.status, 201);
        // The answer's secret field stays empty. The usable session value comes from the cookies
        // and from the X-Fallback-Cookies header.
        QCOMPARE(created.json().value(u"secret"_s).toString(), QString());
        QCOMPARE(created.json().value(u"userId"_s).toString(), _alice);
        const QList<QByteArray> cookies = created.headerValues("Set-Cookie");
        QCOMPARE(cookies.size(), 2);
        const QByteArray name = "a_session_" + _server->projectId().toUtf8();
        // The legacy cookie is sent first. Both names start alike, so the '=' in the next check is
        // what tells the plain cookie from the legacy one.
        QVERIFY(cookies.at(0).startsWith(name + "_legacy="));
        QVERIFY(cookies.at(1).startsWith(name + '='));
        // Without a Domain attribute the cookie belongs to the answering host alone. Attribute
        // names ignore case, hence toLower().
        QVERIFY(!cookies.at(1).toLower().contains("domain="));
        // This header carries a JSON object whose keys are cookie names, so the session value is
        // looked up under the same name as the plain cookie.
        const QString value = QJsonDocument::fromJson(created.header("X-Fallback-Cookies"))
                                  .object()
                                  .value(QString::fromUtf8(name))
                                  .toString();
        QVERIFY(!value.isEmpty());

        // A token works once; a request still carrying a live session may not create another.
        QCOMPARE(call("POST", u"/v1/account/sessions/token"_s, exchange).json().value(u"type"_s).toString(),
                 u"user_invalid_token"_s);
        // The part before the first ';' is the name=value pair, the form a Cookie request header
        // takes; the attributes after it are dropped.
        const QByteArray cookie = cookies.at(1).split(';').first();
        // The secret sent here is the one already used up, yet the answer differs from the one
        // above: the check for a live session comes before the check of the token.
        QCOMPARE(call("POST", u"/v1/account/sessions/token"_s, exchange, {{"Cookie", cookie}})
                     .json()
                     .value(u"type"_s)
                     .toString(),
                 u"user_session_already_exists"_s);

        // Every carrier works; signing out turns the same carriers into a guest.
        const QByteArray fallback = created.header("X-Fallback-Cookies");
        QCOMPARE(call("GET", u"/v1/account"_s, {}, {{"Cookie", cookie}}).json().value(u"$id"_s).toString(),
                 _alice);
        QCOMPARE(call("GET", u"/v1/account"_s, {}, {{"X-Fallback-Cookies", fallback}}).status, 200);
        QCOMPARE(call("GET", u"/v1/account"_s, {}, {{"X-Appwrite-Session", value.toUtf8()}}).status, 200);
        const Answer signedOut =
            call("DELETE", u"/v1/account/sessions/current"_s, "{}", {{"Cookie", cookie}});
        QCOMPARE(signedOut.status, 204);
        QVERIFY(signedOut.body.isEmpty());
        // An empty list tells a client that keeps the fallback cookies to forget them.
        QCOMPARE(signedOut.header("X-Fallback-Cookies"), "[]");
        const Answer after = call("GET", u"/v1/account"_s, {}, {{"Cookie", cookie}});
        QCOMPARE(after.status, 401);
        QCOMPARE(after.json().value(u"type"_s).toString(), u"general_unauthorized_scope"_s);
    }

    void oauthRejectsForeignRedirectAndReportsDenial()
    {
        // Only the success address varies. The failure address stays at /fail on localhost, so the
        // path of the redirect shows which of the two the server chose.
        const auto start = [this](const QString &success) {
            return call("GET",
                        u"/v1/account/tokens/oauth2/google?project=%1&success=%2&failure=%3"_s.arg(
                            _server->projectId(), QString::fromLatin1(QUrl::toPercentEncoding(success)),
                            QString::fromLatin1(QUrl::toPercentEncoding(u"http://localhost:9/fail"_s))),
                        {}, {}, false);
        };
        const Answer foreign = start(u"http://evil.example.com/"_s);
        // A success address on a host that is not accepted is answered directly with an HTML error
        // page, not with a redirect.
        QCOMPARE(foreign.status, 400);
        QVERIFY(foreign.header("Content-Type").startsWith("text/html"));

        _server->setOAuthDenied(true);
        const Answer denied = start(u"http://localhost:9/ok"_s);
        QCOMPARE(denied.status, 301);
        const QUrl location = QUrl::fromEncoded(denied.header("Location"));
        QCOMPARE(location.path(), u"/fail"_s);
        // The reason for the denial is a JSON object packed into one query item. It has to be
        // fully decoded before it can be parsed.
        const QJsonObject error =
            QJsonDocument::fromJson(
                QUrlQuery(location).queryItemValue(u"error"_s, QUrl::FullyDecoded).toUtf8())
                .object();
        QCOMPARE(error.value(u"type"_s).toString(), u"user_oauth2_provider_error"_s);
    }

    void expiredSessionReadsAsGuest()
    {
        _server->seedRow(u"tasks"_s, u"a1"_s, {{u"ownerId"_s, _alice}, {u"payload"_s, u"{}"_s}}, {}, false);
        QCOMPARE(rowIds(call("GET", u"/v1/tablesdb/todo_db/tables/tasks/rows"_s, {}, as(_aliceSession))),
                 QStringList {u"a1"_s});
        // The return value is the number of sessions that were expired.
        QCOMPARE(_server->expireSession(_aliceSession.id), 1);
        const Answer guest = call("GET", u"/v1/tablesdb/todo_db/tables/tasks/rows"_s, {}, as(_aliceSession));
        // Listing rows with an expired session is not an error: the caller is treated as a guest,
        // who may read none of them. Only the account request, which needs a signed-in user,
        // answers 401.
        QCOMPARE(guest.status, 200);
        QCOMPARE(guest.json().value(u"total"_s).toInt(), 0);
        QCOMPARE(call("GET", u"/v1/account"_s, {}, as(_aliceSession)).status, 401);
    }

    void readsAreFilteredByPermission()
    {
        // No permissions are given for these rows, yet a1 comes back with three: rows seeded this
        // way are readable by their owner. The row called shared replaces that with read access
        // for the users role.
        _server->seedRow(u"tasks"_s, u"a1"_s, {{u"ownerId"_s, _alice}}, {}, false);
        _server->seedRow(u"tasks"_s, u"b1"_s, {{u"ownerId"_s, _bob}}, {}, false);
        _server->seedRow(u"tasks"_s, u"a2"_s, {{u"ownerId"_s, _alice}}, {}, false);
        _server->seedRow(u"tasks"_s, u"shared"_s, {{u"ownerId"_s, _bob}}, {u"read(\"users\")"_s}, false);

        const Answer alice = call("GET", u"/v1/tablesdb/todo_db/tables/tasks/rows"_s, {}, as(_aliceSession));
        // The rows come in the order they were seeded. Bob's row shared is included because Alice
        // is signed in, while b1 is left out of the total as well as the list.
        QCOMPARE(rowIds(alice), (QStringList {u"a1"_s, u"a2"_s, u"shared"_s}));
        QCOMPARE(alice.json().value(u"total"_s).toInt(), 3);
        const QJsonObject row = alice.json().value(u"rows"_s).toArray().first().toObject();
        QVERIFY(row.value(u"$sequence"_s).isDouble());
        QCOMPARE(row.value(u"$tableId"_s).toString(), u"tasks"_s);
        QCOMPARE(row.value(u"$databaseId"_s).toString(), u"todo_db"_s);
        QCOMPARE(row.value(u"$permissions"_s).toArray().size(), 3);
        QVERIFY(row.value(u"$createdAt"_s).toString().endsWith(u"+00:00"_s));

        QCOMPARE(rowIds(call("GET", u"/v1/tablesdb/todo_db/tables/tasks/rows"_s, {}, as(_bobSession))),
                 (QStringList {u"b1"_s, u"shared"_s}));
        // A guest does not have the users role, so even the shared row is missing.
        QCOMPARE(rowIds(call("GET", u"/v1/tablesdb/todo_db/tables/tasks/rows"_s)), QStringList());
        // A row the caller may not read is reported as not found, which does not reveal that the
        // id exists.
        QCOMPARE(call("GET", u"/v1/tablesdb/todo_db/tables/tasks/rows/b1"_s, {}, as(_aliceSession)).status,
                 404);
    }

    void writesAreGuarded()
    {
        const QString path = u"/v1/tablesdb/todo_db/tables/tasks/rows/"_s;
        // Builds the request body for a write. A default QJsonValue is JSON null, so passing one
        // for the permissions sends null, which is not the same as an empty array.
        const auto body = [](const QJsonObject &data, const QJsonValue &permissions) {
            return QJsonDocument(QJsonObject {{u"data"_s, data},
                                              {u"permissions"_s, permissions},
                                              {u"transactionId"_s, QJsonValue()}})
                .toJson();
        };
        const QJsonObject data {{u"ownerId"_s, _alice}, {u"listId"_s, u"inbox"_s}, {u"payload"_s, u"{}"_s}};

        const Answer guest = call("PUT", path + u"t1"_s, body(data, QJsonValue()));
        QCOMPARE(guest.status, 401);
        QCOMPARE(guest.json().value(u"type"_s).toString(), u"user_unauthorized"_s);

        const Answer created =
            call("PUT", path + u"t1"_s, body(data, QJsonArray::fromStringList(privateTo(_alice))),
                 as(_aliceSession));
        QCOMPARE(created.status, 200);
        QCOMPARE(created.json().value(u"$id"_s).toString(), u"t1"_s);
        QCOMPARE(created.json().value(u"listId"_s).toString(), u"inbox"_s);
        // Null permissions keep the stored ones on update.
        const Answer updated = call("PUT", path + u"t1"_s, body(data, QJsonValue()), as(_aliceSession));
        QCOMPARE(updated.status, 200);
        QCOMPARE(updated.json().value(u"$permissions"_s).toArray().size(), 3);

        // The row exists and Bob has no update permission on it. The data is valid, so the 401 can
        // only come from the permission check.
        QCOMPARE(call("PUT", path + u"t1"_s, body(data, QJsonValue()), as(_bobSession)).status, 401);
        // The row t2 is new, so nothing stored stands in the way. Alice is refused because she
        // tries to grant permissions to a role she does not hold.
        const Answer foreignRole =
            call("PUT", path + u"t2"_s, body(data, QJsonArray::fromStringList(privateTo(_bob))),
                 as(_aliceSession));
        QCOMPARE(foreignRole.status, 401);
        QVERIFY(
            foreignRole.json().value(u"message"_s).toString().startsWith(u"Permissions must be one of"_s));
        // A column the table does not have is rejected for the structure of the row.
        QCOMPARE(call("PUT", path + u"t3"_s, body({{u"colour"_s, u"red"_s}}, QJsonValue()), as(_aliceSession))
                     .json()
                     .value(u"type"_s)
                     .toString(),
                 u"row_invalid_structure"_s);
        // The data is valid here; the id is at fault, because it may not begin with an underscore.
        QCOMPARE(call("PUT", path + u"_bad"_s, body(data, QJsonValue()), as(_aliceSession))
                     .json()
                     .value(u"type"_s)
                     .toString(),
                 u"general_argument_invalid"_s);
        QCOMPARE(call("PUT", path + u"t4"_s, body({}, QJsonValue()), as(_aliceSession))
                     .json()
                     .value(u"type"_s)
                     .toString(),
                 u"row_missing_payload"_s);

        const Answer missing =
            call("DELETE", path + u"nope"_s, "{\"transactionId\":null}", as(_aliceSession));
        // Deleting an id that does not exist gives 404, while Bob's attempt on the existing row
        // below gives 401.
        QCOMPARE(missing.status, 404);
        QCOMPARE(missing.json().value(u"type"_s).toString(), u"row_not_found"_s);
        QCOMPARE(call("DELETE", path + u"t1"_s, "{}", as(_bobSession)).status, 401);
        const Answer deleted = call("DELETE", path + u"t1"_s, "{\"transactionId\":null}", as(_aliceSession));
        QCOMPARE(deleted.status, 204);
        QVERIFY(deleted.body.isEmpty());
        // Only t1 was ever stored, so an empty table also shows that none of the refused writes
        // left a row behind.
        QVERIFY(_server->rows(u"tasks"_s).isEmpty());
    }

    void queryForms_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        const QByteArray listInbox = equalQuery(u"listId"_s, u"inbox"_s);
        const QByteArray limitOne = encodeQuery({{u"method"_s, u"limit"_s}, {u"values"_s, QJsonArray {1}}});
        QTest::newRow("literal brackets")
            << QString::fromLatin1("queries[]=" + listInbox) << QStringList {u"r1"_s, u"r3"_s};
        QTest::newRow("encoded brackets")
            << QString::fromLatin1("queries%5B%5D=" + listInbox) << QStringList {u"r1"_s, u"r3"_s};
        // Both indexed items must take effect: the filter leaves r1 and r3, and the limit then
        // cuts that to r1.
        QTest::newRow("indexed") << QString::fromLatin1("queries%5B0%5D=" + listInbox
                                                        + "&queries%5B1%5D=" + limitOne)
                                 << QStringList {u"r1"_s};
        // '+' in a query string is a space; a literal plus must travel as %2B.
        const QByteArray plusRaw = "%7B%22method%22%3A%22equal%22%2C%22attribute%22%3A%22listId%22%2C%"
                                   "22values%22%3A%5B%22a+b%22%5D%7D";
        // The query is written out by hand because encodeQuery() would turn the plus into %2B.
        // Sent raw, a+b is read as "a b", which matches r2 and not r4.
        QTest::newRow("plus is space")
            << QString::fromLatin1("queries%5B%5D=" + plusRaw) << QStringList {u"r2"_s};
        QTest::newRow("encoded plus")
            << QString::fromLatin1("queries%5B%5D=" + equalQuery(u"listId"_s, u"a+b"_s))
            << QStringList {u"r4"_s};
        // The offset has a plus sign that must arrive as %2B. The four rows were all created after
        // the year 2000, so the limit is what brings the result down to r1.
        QTest::newRow("date with offset") << QString::fromLatin1(
            "queries%5B%5D="
            + encodeQuery({{u"method"_s, u"greaterThan"_s},
                           {u"attribute"_s, u"$createdAt"_s},
                           {u"values"_s, QJsonArray {u"2000-01-01T00:00:00.000+00:00"_s}}})
            + "&queries%5B%5D=" + limitOne)
                                          << QStringList {u"r1"_s};
    }

    void queryForms()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        // The order of seeding matters, since the limited queries expect r1 as the first match.
        // The values of r2 and r4 differ only in a space against a plus.
        _server->seedRow(u"tasks"_s, u"r1"_s, {{u"ownerId"_s, _alice}, {u"listId"_s, u"inbox"_s}}, {}, false);
        _server->seedRow(u"tasks"_s, u"r2"_s, {{u"ownerId"_s, _alice}, {u"listId"_s, u"a b"_s}}, {}, false);
        _server->seedRow(u"tasks"_s, u"r3"_s, {{u"ownerId"_s, _alice}, {u"listId"_s, u"inbox"_s}}, {}, false);
        _server->seedRow(u"tasks"_s, u"r4"_s, {{u"ownerId"_s, _alice}, {u"listId"_s, u"a+b"_s}}, {}, false);
        const Answer answer =
            call("GET", u"/v1/tablesdb/todo_db/tables/tasks/rows?"_s + query, {}, as(_aliceSession));
        QCOMPARE(answer.status, 200);
        QCOMPARE(rowIds(answer), expected);
    }

    void badQueries_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("type");
        // Decodes to an opening brace and a bare word, which is not complete JSON.
        QTest::newRow("not json") << QByteArray("%7Bmethod") << u"general_query_invalid"_s;
        QTest::newRow("unknown column") << equalQuery(u"colour"_s, u"red"_s) << u"general_query_invalid"_s;
        QTest::newRow("unknown method")
            << encodeQuery({{u"method"_s, u"sortOf"_s}}) << u"general_query_invalid"_s;
        QTest::newRow("limit zero") << encodeQuery({{u"method"_s, u"limit"_s}, {u"values"_s, QJsonArray {0}}})
                                    << u"general_query_invalid"_s;
        // The query itself is well formed, but the table holds no row with the id gone. That has
        // its own error type, though the status is 400 as in the other cases.
        QTest::newRow("missing cursor")
            << encodeQuery({{u"method"_s, u"cursorAfter"_s}, {u"values"_s, QJsonArray {u"gone"_s}}})
            << u"general_cursor_not_found"_s;
    }

    void badQueries()
    {
        QFETCH(QByteArray, query);
        QFETCH(QString, type);
        const Answer answer = call(
            "GET", u"/v1/tablesdb/todo_db/tables/tasks/rows?queries%5B%5D="_s + QString::fromLatin1(query),
            {}, as(_aliceSession));
        QCOMPARE(answer.status, 400);
        QCOMPARE(answer.json().value(u"type"_s).toString(), type);
    }

    void cursorPagingWalksEveryRowOnce()
    {
        QStringList seeded;
        for (int i = 0; i < 7; ++i) {
            seeded.append(u"p%1"_s.arg(i));
            _server->seedRow(u"tasks"_s, seeded.last(), {{u"ownerId"_s, _alice}}, {}, false);
        }
        // An eighth row that belongs to Bob. If it slipped into the result, the last page would
        // have two rows and the ids would no longer match.
        _server->seedRow(u"tasks"_s, u"foreign"_s, {{u"ownerId"_s, _bob}}, {}, false);
        QStringList seen;
        QList<int> pageSizes;
        QString cursor;
        // Seven rows need three requests. The bound of ten ends the loop if the cursor were
        // ignored and the first full page kept coming back.
        for (int guard = 0; guard < 10; ++guard) {
            QByteArray query = "queries%5B%5D=" + equalQuery(u"ownerId"_s, _alice)
                + "&queries%5B%5D=" + encodeQuery({{u"method"_s, u"limit"_s}, {u"values"_s, QJsonArray {3}}});
            if (!cursor.isEmpty())
                query += "&queries%5B%5D="
                    + encodeQuery({{u"method"_s, u"cursorAfter"_s}, {u"values"_s, QJsonArray {cursor}}});
            const QStringList page =
                rowIds(call("GET", u"/v1/tablesdb/todo_db/tables/tasks/rows?"_s + QString::fromLatin1(query),
                            {}, as(_aliceSession)));
            pageSizes.append(int(page.size()));
            seen += page;
            // A short page is the last one. With seven rows the pages hold 3, 3 and 1; a multiple
            // of three would need one more request that returns nothing.
            if (page.size() < 3)
                break;
            // The cursor is the id of the last row seen, and the next page starts just after it.
            cursor = page.last();
        }
        QCOMPARE(pageSizes, (QList<int> {3, 3, 1}));
        // Equality with the seeded list rules out gaps, repeats and a changed order in one check.
        QCOMPARE(seen, seeded);
    }

    void realtimeDeliversToReadersOnBothChannelForms()
    {
        const QByteArray aliceCookie = (_aliceSession.cookieName + u'=' + _aliceSession.cookieValue).toUtf8();
        RealtimeClient tablesdb;
        QVERIFY(tablesdb.open(realtimeUrl({u"tablesdb.todo_db.tables.tasks.rows"_s}), aliceCookie));
        // The 1.8 form, authenticated by message instead of the upgrade cookie.
        RealtimeClient legacy;
        // Opened without a cookie, so the connection starts as a guest. The authentication message
        // must be answered before the row is seeded, or the event would not be due to this client.
        QVERIFY(legacy.open(realtimeUrl({u"databases.todo_db.tables.tasks.rows"_s, u"account"_s})));
        legacy.send({{u"type"_s, u"authentication"_s},
                     {u"data"_s, QJsonObject {{u"session"_s, _aliceSession.value}}}});
        const QJsonObject response = legacy.nextMessage();
        QCOMPARE(response.value(u"type"_s).toString(), u"response"_s);
        QCOMPARE(response.value(u"data"_s).toObject().value(u"user"_s).toObject().value(u"$id"_s).toString(),
                 _alice);
        // Bob listens on both channel forms, so if he gets no event for Alice's row, permissions
        // are the reason and not the subscription.
        RealtimeClient foreign;
        QVERIFY(foreign.open(
            realtimeUrl({u"tablesdb.todo_db.tables.tasks.rows"_s, u"databases.todo_db.tables.tasks.rows"_s}),
            (_bobSession.cookieName + u'=' + _bobSession.cookieValue).toUtf8()));

        _server->seedRow(u"tasks"_s, u"e1"_s, {{u"ownerId"_s, _alice}, {u"payload"_s, u"{}"_s}});
        // The two clients subscribed through different channel names and signed in differently,
        // yet each must get the same event with all the name forms listed in it.
        for (RealtimeClient *client : {&tablesdb, &legacy}) {
            const QJsonObject event = client->nextMessage();
            QCOMPARE(event.value(u"type"_s).toString(), u"event"_s);
            const QJsonObject data = event.value(u"data"_s).toObject();
            const QJsonArray events = data.value(u"events"_s).toArray();
            QCOMPARE(events.first().toString(), u"databases.todo_db.tables.tasks.rows.e1.upsert"_s);
            QVERIFY(events.contains(u"databases.*.tables.*.rows.*.upsert"_s));
            QVERIFY(events.contains(u"tablesdb.todo_db.tables.tasks.rows.e1.upsert"_s));
            QVERIFY(events.contains(u"databases.todo_db.collections.tasks.documents.e1.upsert"_s));
            const QJsonArray channels = data.value(u"channels"_s).toArray();
            QVERIFY(channels.contains(u"tablesdb.todo_db.tables.tasks.rows"_s));
            QVERIFY(channels.contains(u"databases.todo_db.tables.tasks.rows.e1"_s));
            QVERIFY(channels.contains(u"databases.todo_db.collections.tasks.documents"_s));
            QCOMPARE(data.value(u"payload"_s).toObject().value(u"$id"_s).toString(), u"e1"_s);
        }

        // A client delete reaches the reader; the foreign user's first event is its own row, not Alice's.
        QCOMPARE(call("DELETE", u"/v1/tablesdb/todo_db/tables/tasks/rows/e1"_s, {}, as(_aliceSession)).status,
                 204);
        const QJsonArray deleteEvents =
            tablesdb.nextMessage().value(u"data"_s).toObject().value(u"events"_s).toArray();
        QCOMPARE(deleteEvents.first().toString(), u"databases.todo_db.tables.tasks.rows.e1.delete"_s);
        // Messages are queued in order of arrival. Bob's first one being b1 therefore proves that
        // neither the creation nor the deletion of e1 was sent to him.
        _server->seedRow(u"tasks"_s, u"b1"_s, {{u"ownerId"_s, _bob}});
        QCOMPARE(foreign.nextMessage()
                     .value(u"data"_s)
                     .toObject()
                     .value(u"payload"_s)
                     .toObject()
                     .value(u"$id"_s)
                     .toString(),
                 u"b1"_s);

        tablesdb.send({{u"type"_s, u"ping"_s}});
        // Also shows that Bob's row b1 did not reach Alice, because its event would have been in
        // the queue ahead of the pong.
        QCOMPARE(tablesdb.nextMessage().value(u"type"_s).toString(), u"pong"_s);
        tablesdb.send(
            {{u"type"_s, u"authentication"_s}, {u"data"_s, QJsonObject {{u"session"_s, u"bogus"_s}}}});
        QCOMPARE(tablesdb.nextMessage().value(u"data"_s).toObject().value(u"code"_s).toInt(), 1003);

        // Counts the three open clients. The failed authentication just before did not cost the
        // first client its connection.
        QCOMPARE(_server->closeRealtime(), 3);
        RealtimeClient reopened;
        QVERIFY(reopened.open(realtimeUrl({u"tablesdb.todo_db.tables.tasks.rows"_s}), aliceCookie));
        // The row must not be seeded before the server has the new connection listed under Alice
        // and this channel, since an event is not kept for clients that join later.
        QVERIFY(_server->waitForRealtimeConnections(1, _alice, u"tablesdb.todo_db.tables.tasks.rows"_s));
        QCOMPARE(_server->realtimeConnections().size(), 1);
        _server->seedRow(u"tasks"_s, u"e2"_s, {{u"ownerId"_s, _alice}});
        QCOMPARE(reopened.nextMessage()
                     .value(u"data"_s)
                     .toObject()
                     .value(u"payload"_s)
                     .toObject()
                     .value(u"$id"_s)
                     .toString(),
                 u"e2"_s);
    }

    void realtimeOpenErrors()
    {
        RealtimeClient guest;
        // A connection without a session is allowed; it simply counts as a guest.
        QVERIFY(guest.open(realtimeUrl({u"rows"_s})));
        QVERIFY(_server->waitForRealtimeConnections(1));

        RealtimeClient noChannels;
        noChannels.socket.setProxy(QNetworkProxy::NoProxy);
        // Opened directly because RealtimeClient::open() would consume the first message, and here
        // that message is the error to inspect. The proxy setting that open() makes has to be
        // repeated for the same reason.
        noChannels.socket.open(QUrl(realtimeUrl({})));
        const QJsonObject error = noChannels.nextMessage();
        QCOMPARE(error.value(u"type"_s).toString(), u"error"_s);
        QCOMPARE(error.value(u"data"_s).toObject().value(u"code"_s).toInt(), 1008);
        QCOMPARE(error.value(u"data"_s).toObject().value(u"message"_s).toString(), u"Missing channels"_s);
    }

    void failDropAndRawControls()
    {
        const QString rows = u"/v1/tablesdb/todo_db/tables/tasks/rows"_s;
        _server->failNext(u"GET"_s, u"/v1/tablesdb/*/rows"_s, 503, 1, u"general_service_unavailable"_s);
        const Answer failed = call("GET", rows, {}, as(_aliceSession));
        QCOMPARE(failed.status, 503);
        QCOMPARE(failed.json().value(u"code"_s).toInt(), 503);
        QCOMPARE(failed.json().value(u"type"_s).toString(), u"general_service_unavailable"_s);
        QCOMPARE(call("GET", rows, {}, as(_aliceSession)).status, 200);

        // QNetworkAccessManager resends once when a reused connection closes unanswered, so drop twice.
        _server->dropNext(u"GET"_s, u"/v1/account"_s, 2);
        const Answer dropped = call("GET", u"/v1/account"_s, {}, as(_aliceSession));
        // The connection closed before a status line arrived, so there is an error but no HTTP
        // status.
        QCOMPARE(dropped.status, 0);
        QVERIFY(dropped.error != QNetworkReply::NoError);

        // A lost answer: the write is carried out, the connection cut all the same.
        _server->dropNext(u"PUT"_s, rows + u"/*"_s, 2, true);
        const QByteArray body =
            QJsonDocument(QJsonObject {{u"data"_s, QJsonObject {{u"ownerId"_s, _alice}}}}).toJson();
        const Answer lost = call("PUT", rows + u"/lost1"_s, body, as(_aliceSession));
        QCOMPARE(lost.status, 0);
        // The client saw a failure, but the row is stored. A resent PUT goes to the same id, so
        // the count stays at one however often the write is carried out.
        QCOMPARE(_server->rows(u"tasks"_s).size(), 1);

        _server->rawAnswer(u"GET"_s, u"/v1/account"_s, 200, "text/html", "<html>captive portal</html>");
        const Answer raw = call("GET", u"/v1/account"_s, {}, as(_aliceSession));
        QCOMPARE(raw.status, 200);
        // The status is a success and only the body shows that the answer did not come from the
        // real account route, as happens behind a captive portal.
        QCOMPARE(raw.body, "<html>captive portal</html>");

        _server->rawAnswer(u"GET"_s, u"/v1/account"_s, 200, "application/json", "{\"$id\":\"abcdefgh\"}", 1,
                           5);
        // The answer announces success but must end in a network error on the client's side. The
        // call after it works again, so the rule applied to one request only.
        QVERIFY(call("GET", u"/v1/account"_s, {}, as(_aliceSession)).error != QNetworkReply::NoError);
        QCOMPARE(call("GET", u"/v1/account"_s, {}, as(_aliceSession)).status, 200);
    }

    void holdWithholdsUntilReleased()
    {
        // The rule has to be in place before the request is sent, or the write could be carried
        // out at once.
        const QString rule = _server->hold(u"PUT"_s, u"/v1/tablesdb/*"_s);
        const QByteArray body =
            QJsonDocument(QJsonObject {{u"data"_s, QJsonObject {{u"ownerId"_s, _alice}}}}).toJson();
        // startRequest() is used because call() would wait for the answer, which cannot come until
        // the test itself releases the request.
        QNetworkReply *pending =
            startRequest("PUT", u"/v1/tablesdb/todo_db/tables/tasks/rows/h1"_s, body, as(_aliceSession));
        QVERIFY(_server->waitForHeld(1));
        QVERIFY(!pending->isFinished());
        QVERIFY(_server->rows(u"tasks"_s).isEmpty()); // not yet applied
        // The result is the number of held requests let go. Only now is the write applied, so the
        // reply can finish and the row appears.
        QCOMPARE(_server->release(rule), 1);
        QCOMPARE(finish(pending).status, 200);
        QCOMPARE(_server->rows(u"tasks"_s).size(), 1);

        // A dropped held request is resent once by the network stack; it is held and dropped again.
        const QString every = _server->hold(u"GET"_s, u"/v1/account"_s, 0);
        QNetworkReply *second = startRequest("GET", u"/v1/account"_s, {}, as(_aliceSession));
        QVERIFY(_server->waitForHeld(1));
        QCOMPARE(_server->release(every, true), 1);
        // Dropping the request once is not enough, because the resend would be held in turn and
        // the reply would stay open. Cutting goes on until the client gives up and reports the
        // error.
        _server->cutHeldUntil(every, [&] { return second->isFinished(); });
        QVERIFY(finish(second).error != QNetworkReply::NoError);
        _server->clearRules();
    }
};

QTEST_GUILESS_MAIN(TstDevServer)
#include "tst_dev_server.moc"
