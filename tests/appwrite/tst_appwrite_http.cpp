// The client's HTTP choke points against the dev server: what every request carries, how every
// answer is read (status present or absent), and time-outs driven by the manual clock.
#include "appwrite_harness.h"

#include <QCoroSignal>
#include <QJsonArray>
#include <QTcpServer>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace appwrite;
using namespace velkin::test;

namespace {

// A store that answers its load only when opened, as a keychain that is slow to unlock.
class SlowSessionStore final : public SessionStore
{
    Q_OBJECT
public:
    QCoro::Task<std::optional<QString>> load() override
    {
        co_await qCoro(this, &SlowSessionStore::opened);
        co_return std::optional<QString>(_session);
    }
    QCoro::Task<> save(QString session) override
    {
        _session = std::move(session);
        co_return;
    }
    QCoro::Task<> clear() override
    {
        _session.reset();
        co_return;
    }
    void open() { Q_EMIT opened(); }

Q_SIGNALS:
    void opened();

private:
    std::optional<QString> _session {u"stored-session"_s};
};

} // namespace

class TstAppwriteHttp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pingReturnsBodyText();
    void requestsCarryProjectFormatAndSession();
    void sessionCreationSendsNoSession();
    void errorAnswersCarryStatusTypeAndMessage_data();
    void errorAnswersCarryStatusTypeAndMessage();
    void transportFailuresCarryNoStatus_data();
    void transportFailuresCarryNoStatus();
    void closedPortCarriesNoStatus();
    void heldAnswerTimesOutOnTheInjectedClock();
    void callsOnTheirWayEndWithTheClient_data();
    void callsOnTheirWayEndWithTheClient();
    void aCallWaitingForTheStoredSessionEndsWithTheClient();
};

void TstAppwriteHttp::pingReturnsBodyText()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    const auto pong = awaitResult(h.client->ping());
    QVERIFY(pong.ok());
    QCOMPARE(*pong.value, u"Pong!"_s);
}

void TstAppwriteHttp::requestsCarryProjectFormatAndSession()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    const DevSession session = h.signIn(h.server.testUserId());
    QVERIFY(session.isValid());
    h.server.clearRequests();
    // As many calls at once as the client carries, so they go out on every network manager.
    std::vector<std::shared_ptr<std::optional<Outcome<QString>>>> pongs;
    for (int i = 0; i < AppwriteClient::parallelCalls; ++i)
        pongs.push_back(startCollecting(h.client->ping()));
    QCOMPARE(h.client->networkManagersInUse(), AppwriteClient::networkManagerCount);
    QTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(pongs.cbegin(), pongs.cend(), [](const auto &p) { return p->has_value(); }), 10000);
    for (const auto &pong : pongs)
        QVERIFY((*pong)->ok());

    const QJsonArray requests = h.server.requests();
    QCOMPARE(requests.size(), AppwriteClient::parallelCalls);
    for (const QJsonValue &request : requests) {
        const QJsonObject headers = request[u"headers"_s].toObject();
        QCOMPARE(headers[u"x-appwrite-project"_s].toString(), h.server.projectId());
        QCOMPARE(headers[u"x-appwrite-response-format"_s].toString(), u"1.8.0"_s);
        QCOMPARE(headers[u"content-type"_s].toString(), u"application/json"_s);
        QVERIFY(headers[u"user-agent"_s].toString().startsWith(u"Velkin/"_s));
        // An unregistered Origin would make the backend refuse writes.
        QVERIFY(!headers.contains(u"origin"_s));
        // The cookie goes back exactly as the server encodes it.
        QVERIFY(headers[u"cookie"_s].toString().contains(session.cookieName + u'=' + session.cookieValue));
        QVERIFY(headers[u"x-fallback-cookies"_s].toString().contains(session.value));
    }
}

void TstAppwriteHttp::sessionCreationSendsNoSession()
{
    // A stale session sent with the token exchange would make the server refuse the sign-in.
    AppwriteHarness h;
    QVERIFY(h.start());
    QVERIFY(h.signIn(h.server.testUserId()).isValid());
    h.server.clearRequests();
    const auto created = awaitResult(h.account->createSession(h.server.testUserId(), u"0000"_s));
    QCOMPARE(appwriteError(created)->code(), std::optional<int>(401));
    const QJsonObject headers = h.server.requests().first()[u"headers"_s].toObject();
    QVERIFY(!headers.contains(u"cookie"_s));
    QVERIFY(!headers.contains(u"x-fallback-cookies"_s));
}

void TstAppwriteHttp::errorAnswersCarryStatusTypeAndMessage_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("message");

    QTest::addRow("400") << 400 << u"general_argument_invalid"_s << u"Invalid `rowId` param"_s;
    QTest::addRow("401") << 401 << u"general_unauthorized_scope"_s
                         << u"User (role: guests) missing scopes ([\"account\"])"_s;
    QTest::addRow("403") << 403 << u"general_unknown_origin"_s
                         << u"The request originated from an unknown origin."_s;
    QTest::addRow("404") << 404 << u"row_not_found"_s << u"Row with the requested ID could not be found."_s;
    QTest::addRow("429") << 429 << u"general_rate_limit_exceeded"_s << u"Rate limit exceeded."_s;
    QTest::addRow("500") << 500 << u"general_unknown"_s << u"Server Error"_s;
    QTest::addRow("503") << 503 << u"general_service_disabled"_s << u"Service unavailable"_s;
}

void TstAppwriteHttp::errorAnswersCarryStatusTypeAndMessage()
{
    QFETCH(int, status);
    QFETCH(QString, type);
    QFETCH(QString, message);

    AppwriteHarness h;
    QVERIFY(h.start());
    h.server.failNext(u"GET"_s, u"/v1/ping"_s, status, 1, type, message);
    const auto failed = awaitResult(h.client->ping());
    const auto error = appwriteError(failed);
    QVERIFY(error);
    QCOMPARE(error->code(), std::optional<int>(status));
    QCOMPARE(error->type(), type);
    QCOMPARE(error->message(), message);
    QVERIFY(error->response().contains(type.toUtf8()));
    QCOMPARE(error->toString(), u"AppwriteException: %1, %2 (%3)"_s.arg(type, message).arg(status));
    // The rule was used up: the next call succeeds.
    QVERIFY(awaitResult(h.client->ping()).ok());
}

void TstAppwriteHttp::transportFailuresCarryNoStatus_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("hasStatus");

    QTest::addRow("dropped connection") << u"drop"_s << false;
    QTest::addRow("answer cut short") << u"cut"_s << false;
    QTest::addRow("unreadable 200 body") << u"garbage"_s << false;
    QTest::addRow("HTML error page from a proxy") << u"html"_s << true;
}

void TstAppwriteHttp::transportFailuresCarryNoStatus()
{
    QFETCH(QString, failure);
    QFETCH(bool, hasStatus);

    AppwriteHarness h;
    QVERIFY(h.start());
    const QString route = u"/v1/tablesdb/todo_db/tables/tasks/rows"_s;
    if (failure == u"drop"_s) // Qt resends an idempotent request once when the first attempt is dropped
        h.server.dropNext(u"GET"_s, route, 2);
    else if (failure == u"cut"_s)
        h.server.rawAnswer(u"GET"_s, route, 200, "application/json", R"({"total":1,"rows":[{"$id":"a"}]})", 1,
                           10);
    else if (failure == u"garbage"_s)
        h.server.rawAnswer(u"GET"_s, route, 200, "application/json", "<html>captive portal</html>");
    else
        h.server.rawAnswer(u"GET"_s, route, 502, "text/html", "<html>Bad Gateway</html>");

    const auto listed = awaitResult(h.tables->listRows(u"todo_db"_s, u"tasks"_s));
    const auto error = appwriteError(listed);
    QVERIFY(error);
    QCOMPARE(error->code().has_value(), hasStatus);
    if (hasStatus) {
        QCOMPARE(*error->code(), 502);
        QCOMPARE(error->type(), QString());
        QCOMPARE(error->message(), u"<html>Bad Gateway</html>"_s);
    }
    QVERIFY(!error->message().isEmpty());
}

void TstAppwriteHttp::closedPortCarriesNoStatus()
{
    // A port that was just free: nothing listens there.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();

    InMemorySessionStore store;
    ManualClock clock;
    AppwriteClient client({QUrl(u"http://127.0.0.1:%1/v1"_s.arg(port)), u"0123456789abcdef0123"_s}, store,
                          clock);
    const auto pinged = awaitResult(client.ping());
    const auto error = appwriteError(pinged);
    QVERIFY(error);
    QCOMPARE(error->code(), std::optional<int>());
    QVERIFY(error->toString().endsWith(u" (0)"_s));
}

void TstAppwriteHttp::heldAnswerTimesOutOnTheInjectedClock()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    const QString rule = h.server.hold(u"GET"_s, u"/v1/ping"_s);
    const auto result = startCollecting(h.client->ping());
    QVERIFY(h.server.waitForHeld(1));

    h.clock.advance(AppwriteClient::defaultRequestTimeout - 1ms);
    QCoreApplication::processEvents();
    QVERIFY(!result->has_value());

    h.clock.advance(1ms);
    QTRY_VERIFY_WITH_TIMEOUT(result->has_value(), 10000);
    const auto error = appwriteError(**result);
    QVERIFY(error);
    QCOMPARE(error->code(), std::optional<int>());
    QVERIFY(error->message().contains(u"timed out"_s));

    h.server.release(rule);
    // The client is still usable.
    QVERIFY(awaitResult(h.client->ping()).ok());
}

void TstAppwriteHttp::callsOnTheirWayEndWithTheClient_data()
{
    QTest::addColumn<bool>("destroyed");
    QTest::addColumn<int>("pings");
    QTest::newRow("ended by its owner") << false << 1;
    QTest::newRow("client destroyed") << true << 1;
    // Every network manager's connections busy and a few calls waiting for one.
    const int crowd = AppwriteClient::parallelCalls + 2;
    QTest::newRow("ended by its owner, every manager busy") << false << crowd;
    QTest::newRow("client destroyed, every manager busy") << true << crowd;
}

// A call still waiting for its answer when the client goes fails at once as cancelled, also
// through a handle: what waits on it runs to its end instead of waiting for ever on a reply that
// is deleted with the client.
void TstAppwriteHttp::callsOnTheirWayEndWithTheClient()
{
    QFETCH(bool, destroyed);
    QFETCH(int, pings);
    AppwriteHarness h;
    QVERIFY(h.start());
    h.server.hold(u"GET"_s, u"/v1/ping"_s, 0);
    h.server.hold(u"GET"_s, u"/v1/tablesdb/*"_s);
    std::vector<std::shared_ptr<std::optional<Outcome<QString>>>> pinged;
    for (int i = 0; i < pings; ++i)
        pinged.push_back(startCollecting(h.client->ping()));
    const auto listed = startCollecting(h.tables->listRows(u"todo_db"_s, u"tasks"_s));
    QVERIFY(h.server.waitForHeld(std::min(pings + 1, AppwriteClient::parallelCalls)));
    if (pings > AppwriteClient::connectionsPerManager)
        QCOMPARE(h.client->networkManagersInUse(), AppwriteClient::networkManagerCount);
    QVERIFY(!listed->has_value());

    const qsizetype requestsBefore = h.server.requests().size();
    if (destroyed)
        h.client.reset();
    else
        h.client->endCalls();
    // No turn of the event loop: the waiting calls ended with the client.
    QVERIFY(listed->has_value());
    std::vector<std::optional<AppwriteException>> errors {appwriteError(**listed)};
    for (const auto &ping : pinged) {
        QVERIFY(ping->has_value());
        errors.push_back(appwriteError(**ping));
    }
    for (const auto &error : errors) {
        QVERIFY(error);
        QCOMPARE(error->message(), AppwriteClient::callCancelledMessage());
        QCOMPARE(error->code(), std::optional<int>());
    }
    if (!destroyed) {
        // Later calls fail the same way without reaching the server.
        const auto again = appwriteError(awaitResult(h.client->ping()));
        QVERIFY(again);
        QCOMPARE(again->message(), AppwriteClient::callCancelledMessage());
        QCOMPARE(h.server.requests().size(), requestsBefore);
    }
    h.server.release();
}

// The client goes while a call waits for the stored session: when the store answers, the call
// fails as cancelled without touching the client or reaching the server.
void TstAppwriteHttp::aCallWaitingForTheStoredSessionEndsWithTheClient()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    SlowSessionStore store;
    auto client = std::make_unique<AppwriteClient>(h.config(), store, h.clock);
    TablesDB tables(*client);
    const auto listed = startCollecting(tables.listRows(u"todo_db"_s, u"tasks"_s));
    const auto session = startCollecting(client->session());
    QVERIFY(!listed->has_value());
    const qsizetype requestsBefore = h.server.requests().size();

    client.reset();
    store.open();
    QTRY_VERIFY(listed->has_value());
    const auto error = appwriteError(**listed);
    QVERIFY(error);
    QCOMPARE(error->message(), AppwriteClient::callCancelledMessage());
    QCOMPARE(h.server.requests().size(), requestsBefore);
    // Whoever asked for the session meanwhile learns of none.
    if (session->has_value())
        QVERIFY((*session)->ok() && !(*session)->value->has_value());
}

QTEST_GUILESS_MAIN(TstAppwriteHttp)
#include "tst_appwrite_http.moc"
