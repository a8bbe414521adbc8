// Account calls against the dev server: the whole browser sign-in with a stand-in browser that
// follows the redirects over HTTP, forged redirects, failure redirects, abandoned sign-ins, and
// the session's life across a restart and sign-out.
#include "appwrite_harness.h"
#include "services/appwrite/oauth_loopback.h"
#include "services/appwrite/url_encoding.h"
#include "support/stand_in_browser.h"

#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace appwrite;
using namespace velkin::test;

namespace {

// The loopback address with the port of url, reached over 127.0.0.1, with the given query.
QUrl loopbackWith(const QUrl &url, const QString &query)
{
    QUrl target(u"http://127.0.0.1/"_s);
    target.setPort(url.port());
    target.setQuery(query);
    return target;
}

} // namespace

class TstAppwriteAccount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void browserSignInCreatesSession();
    void silentConnectionsCannotBlockTheRedirect();
    void forgedRedirectsAreRefused();
    void failureRedirectCarriesBackendError();
    void redirectWithoutCredentialsFails();
    void abandonedSignInEndsOnTheClock();
    void cancelledSignInFails();
    void sessionSurvivesRestartUntilSignOut();
    void deleteAllSessionsEndsEverySession();
    void expiredSessionIsForgotten();
    void signOutWithoutNetworkStillForgetsSession();
};

void TstAppwriteAccount::browserSignInCreatesSession()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    StandInBrowser browser;
    h.account->setBrowserOpener(browser.opener());

    const auto signIn = startCollecting(h.account->createOAuth2Session(u"google"_s));
    QTRY_VERIFY_WITH_TIMEOUT(signIn->has_value(), 20000);
    QVERIFY((*signIn)->ok());
    QCOMPARE((*signIn)->value->userId, h.server.testUserId());

    // The browser was handed a local page, readable by this user alone, whose address (on the
    // browser's command line) carries no state; the page forwards to the sign-in address.
    QVERIFY(browser.openedPage.isLocalFile());
    QVERIFY(!browser.openedPage.toString().contains(u"state"_s));
    QVERIFY(browser.pageText.contains("state%3D"));
    QCOMPARE(browser.pageMode & 0x0077, QFile::Permissions());
    QCOMPARE(browser.pageDirectoryMode & 0x0077, QFile::Permissions());
    // What the browser was sent to.
    QCOMPARE(browser.opened.path(), u"/v1/account/tokens/oauth2/google"_s);
    const QUrlQuery opened(browser.opened);
    QCOMPARE(opened.queryItemValue(u"project"_s), h.server.projectId());
    QVERIFY(!opened.hasQueryItem(u"scopes[]"_s));
    const QUrl success = browser.successAddress();
    QCOMPARE(success.scheme(), u"http"_s);
    QCOMPARE(success.host(), u"localhost"_s);
    QCOMPARE(success.path(), u"/"_s);
    QVERIFY(success.port() > 0);
    QCOMPARE(QUrlQuery(success).queryItemValue(u"state"_s).size(), 32);
    QCOMPARE(opened.queryItemValue(u"failure"_s, QUrl::FullyDecoded), success.toString());

    // The browser got a page telling the user to go back.
    QTRY_COMPARE_WITH_TIMEOUT(browser.visits, 1, 10000);
    QCOMPARE(browser.lastStatus, 200);
    QVERIFY(browser.lastPage.contains("close this window"));

    // The session is kept, and account calls run as the user.
    QVERIFY(h.store.value().has_value());
    const auto me = awaitResult(h.account->get());
    QVERIFY(me.ok());
    QCOMPARE(me.value->id, h.server.testUserId());
    QCOMPARE(me.value->email, QString::fromLatin1(DevServerProcess::defaultTestUserEmail));
    QCOMPARE(me.value->name, QString::fromLatin1(DevServerProcess::defaultTestUserName));

    // The listener is closed: nothing answers on its port any more; the page is gone.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(success.port()));
    QVERIFY(!probe.waitForConnected(5000));
    QVERIFY(!QFile::exists(browser.openedPage.toLocalFile()));
}

void TstAppwriteAccount::silentConnectionsCannotBlockTheRedirect()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    StandInBrowser browser(false);
    h.account->setBrowserOpener(browser.opener());
    const auto signIn = startCollecting(h.account->createOAuth2Session(u"google"_s));
    QTRY_VERIFY_WITH_TIMEOUT(browser.opened.isValid(), 10000);
    const QUrl success = browser.successAddress();

    // Another local program fills every slot with connections that never send a request.
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int i = 0; i < OAuthLoopback::maxPendingConnections; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, quint16(success.port()));
        QVERIFY(socket->waitForConnected(5000));
        silent.push_back(std::move(socket));
    }
    QTest::qWait(100); // the listener takes them in from its event loop
    // One more pushes out the oldest instead of being turned away.
    auto newest = std::make_unique<QTcpSocket>();
    newest->connectToHost(QHostAddress::LocalHost, quint16(success.port()));
    QVERIFY(newest->waitForConnected(5000));
    QTRY_COMPARE_WITH_TIMEOUT(silent.front()->state(), QAbstractSocket::UnconnectedState, 10000);
    QCOMPARE(silent.back()->state(), QAbstractSocket::ConnectedState);
    silent.push_back(std::move(newest));
    QTest::qWait(100);
    // Within seconds of the sign-in's clock they are dropped.
    h.clock.advance(OAuthLoopback::idleTimeout);
    for (const auto &socket : silent)
        QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QAbstractSocket::UnconnectedState, 10000);

    browser.visit(browser.opened);
    QTRY_VERIFY_WITH_TIMEOUT(signIn->has_value(), 20000);
    QVERIFY((*signIn)->ok());
    QCOMPARE((*signIn)->value->userId, h.server.testUserId());
}

void TstAppwriteAccount::forgedRedirectsAreRefused()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    const QString intruder = u"a0a0a0a0a0a0a0a0a0a0"_s;
    QVERIFY(!h.server.createUser(intruder, u"intruder@example.com"_s, u"Intruder"_s).isEmpty());

    StandInBrowser browser(false);
    h.account->setBrowserOpener(browser.opener());
    const auto signIn = startCollecting(h.account->createOAuth2Session(u"google"_s));
    QTRY_VERIFY_WITH_TIMEOUT(browser.opened.isValid(), 10000);
    const QUrl success = browser.successAddress();

    // Another local program posts its own credentials: without the state, or with a wrong one.
    StandInBrowser forger(false);
    const QStringList forgedQueries {u"userId=%1&secret=abc"_s.arg(intruder),
                                     u"state=%1&userId=%2&secret=abc"_s.arg(QString(32, u'0'), intruder),
                                     u"state=&userId=%1&secret=abc"_s.arg(intruder)};
    for (const QString &query : forgedQueries) {
        const int before = forger.visits;
        forger.visit(loopbackWith(success, query));
        QTRY_COMPARE_WITH_TIMEOUT(forger.visits, before + 1, 10000);
        QCOMPARE(forger.lastStatus, 400);
        QVERIFY(!signIn->has_value());
    }

    // The real redirect still completes the sign-in, as the approved user.
    browser.visit(browser.opened);
    QTRY_VERIFY_WITH_TIMEOUT(signIn->has_value(), 20000);
    QVERIFY((*signIn)->ok());
    QCOMPARE((*signIn)->value->userId, h.server.testUserId());
}

void TstAppwriteAccount::failureRedirectCarriesBackendError()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    h.server.setOAuthDenied(true);
    StandInBrowser browser;
    h.account->setBrowserOpener(browser.opener());

    const auto signIn = startCollecting(h.account->createOAuth2Session(u"google"_s));
    QTRY_VERIFY_WITH_TIMEOUT(signIn->has_value(), 20000);
    const auto error = appwriteError(**signIn);
    QVERIFY(error);
    QCOMPARE(error->type(), u"user_oauth2_provider_error"_s);
    QCOMPARE(error->code(), std::optional<int>(424));
    QCOMPARE(error->message(), u"The Google OAuth2 provider returned an error: access_denied"_s);
    QVERIFY(!h.store.value().has_value());
}

void TstAppwriteAccount::redirectWithoutCredentialsFails()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    StandInBrowser browser(false);
    h.account->setBrowserOpener(browser.opener());
    const auto signIn = startCollecting(h.account->createOAuth2Session(u"google"_s));
    QTRY_VERIFY_WITH_TIMEOUT(browser.opened.isValid(), 10000);

    // The right state, but neither userId and secret nor an error.
    browser.visit(browser.successAddress());
    QTRY_VERIFY_WITH_TIMEOUT(signIn->has_value(), 20000);
    const auto error = appwriteError(**signIn);
    QVERIFY(error);
    QCOMPARE(error->message(), u"Invalid OAuth2 Response. Key and Secret not available."_s);
    QCOMPARE(error->code(), std::optional<int>(500));
    QVERIFY(!h.store.value().has_value());
}

void TstAppwriteAccount::abandonedSignInEndsOnTheClock()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    StandInBrowser browser(false);
    h.account->setBrowserOpener(browser.opener());
    const auto signIn = startCollecting(h.account->createOAuth2Session(u"google"_s));
    QTRY_VERIFY_WITH_TIMEOUT(browser.opened.isValid(), 10000);

    h.clock.advance(Account::defaultSignInTimeout - 1s);
    QVERIFY(!signIn->has_value());
    h.clock.advance(1s);
    QTRY_VERIFY_WITH_TIMEOUT(signIn->has_value(), 10000);
    const auto error = appwriteError(**signIn);
    QVERIFY(error);
    QCOMPARE(error->code(), std::optional<int>());
    QVERIFY(!h.account->isSignInPending());

    // A late redirect finds nobody listening.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(browser.successAddress().port()));
    QVERIFY(!probe.waitForConnected(5000));
}

void TstAppwriteAccount::cancelledSignInFails()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    StandInBrowser browser(false);
    h.account->setBrowserOpener(browser.opener());
    const auto signIn = startCollecting(h.account->createOAuth2Session(u"google"_s));
    QTRY_VERIFY_WITH_TIMEOUT(browser.opened.isValid(), 10000);
    QVERIFY(h.account->isSignInPending());
    h.account->cancelOAuth2Session();
    QTRY_VERIFY_WITH_TIMEOUT(signIn->has_value(), 10000);
    const auto error = appwriteError(**signIn);
    QVERIFY(error);
    QCOMPARE(error->message(), u"Sign-in was cancelled."_s);
}

void TstAppwriteAccount::sessionSurvivesRestartUntilSignOut()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    StandInBrowser browser;
    h.account->setBrowserOpener(browser.opener());
    const auto signIn = startCollecting(h.account->createOAuth2Session(u"google"_s));
    QTRY_VERIFY_WITH_TIMEOUT(signIn->has_value(), 20000);
    QVERIFY((*signIn)->ok());

    // The next run of the app finds the session in the store.
    h.restartClient();
    const auto me = awaitResult(h.account->get());
    QVERIFY(me.ok());
    QCOMPARE(me.value->id, h.server.testUserId());

    QVERIFY(awaitResult(h.account->deleteSession()).ok());
    QVERIFY(!h.store.value().has_value());
    const auto after = awaitResult(h.account->get());
    const auto error = appwriteError(after);
    QVERIFY(error);
    QCOMPARE(error->code(), std::optional<int>(401));
    QCOMPARE(error->type(), u"general_unauthorized_scope"_s);

    // The server no longer knows the session either.
    const QJsonArray sessions = h.server.dump()[u"sessions"_s].toArray();
    for (const QJsonValue &session : sessions)
        QVERIFY(session[u"userId"_s].toString() != h.server.testUserId());
}

void TstAppwriteAccount::deleteAllSessionsEndsEverySession()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    const DevSession otherDevice = h.server.createSession(h.server.testUserId());
    QVERIFY(otherDevice.isValid());
    QVERIFY(h.signIn(h.server.testUserId()).isValid());

    QVERIFY(awaitResult(h.account->deleteSessions()).ok());
    QVERIFY(!h.store.value().has_value());
    QCOMPARE(h.server.dump()[u"sessions"_s].toArray().size(), 0);

    // Nothing left to delete: 401, and the stored session stays cleared.
    const auto again = awaitResult(h.account->deleteSessions());
    QCOMPARE(appwriteError(again)->code(), std::optional<int>(401));
}

void TstAppwriteAccount::expiredSessionIsForgotten()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    const DevSession session = h.signIn(h.server.testUserId());
    QVERIFY(awaitResult(h.account->get()).ok());
    QCOMPARE(h.server.expireSession(session.id), 1);

    const auto me = awaitResult(h.account->get());
    QCOMPARE(appwriteError(me)->code(), std::optional<int>(401));
    QVERIFY(!h.store.value().has_value());
}

void TstAppwriteAccount::signOutWithoutNetworkStillForgetsSession()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    QVERIFY(h.signIn(h.server.testUserId()).isValid());
    // Twice: Qt resends an idempotent request once after a dropped connection.
    h.server.dropNext(u"DELETE"_s, u"/v1/account/sessions/current"_s, 2);

    const auto signedOut = awaitResult(h.account->deleteSession());
    const auto error = appwriteError(signedOut);
    QVERIFY(error);
    QCOMPARE(error->code(), std::optional<int>());
    // Signing out takes effect on this device even when the server was not reached.
    QVERIFY(!h.store.value().has_value());
    h.restartClient();
    QCOMPARE(appwriteError(awaitResult(h.account->get()))->code(), std::optional<int>(401));
}

QTEST_GUILESS_MAIN(TstAppwriteAccount)
#include "tst_appwrite_account.moc"
