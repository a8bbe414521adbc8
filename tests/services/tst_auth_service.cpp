// The authentication service against the dev server: what a session check says for each answer,
// the Google sign-in through a stand-in browser, sign-out that never fails, and ending every session.
#include "appwrite/appwrite_harness.h"
#include "services/auth_service.h"
#include "support/stand_in_browser.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace Qt::StringLiterals;
using namespace appwrite;
using namespace velkin::test;

namespace {

// Shared by the data tables of several tests. Each test arranges only the situations its own rows
// name, and leaves the server untouched for the others.
enum class Answer { signedIn, noSession, forbidden, serverError, connectionLost, noServer };

// Collects the paths of the DELETE requests in the order of the server's log, which tells a call
// that ends one session from a call that ends them all.
QStringList sessionDeletions(DevServerProcess &server)
{
    QStringList out;
    for (const QJsonValue &request : server.requests()) {
        if (request[u"method"_s].toString() == u"DELETE"_s)
            out.append(request[u"path"_s].toString());
    }
    return out;
}

} // namespace

class TstAuthService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkSession_data();
    void checkSession();
    void signInWithGoogle();
    void signInFailureIsPassedOn();
    void signInEndsAtOnceWithoutABrowserOrOnCancel_data();
    void signInEndsAtOnceWithoutABrowserOrOnCancel();
    void signOutNeverFails_data();
    void signOutNeverFails();
    void deleteAllSessions_data();
    void deleteAllSessions();
};

void TstAuthService::checkSession_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<AuthSessionStatus>("status");
    QTest::newRow("200") << Answer::signedIn << AuthSessionStatus::authenticated;
    QTest::newRow("401") << Answer::noSession << AuthSessionStatus::unauthenticated;
    // A 403 counts as signed out, like a 401, whereas a 500 or a missing answer says nothing about
    // the session and therefore gives offline.
    QTest::newRow("403") << Answer::forbidden << AuthSessionStatus::unauthenticated;
    QTest::newRow("500") << Answer::serverError << AuthSessionStatus::offline;
    QTest::newRow("connection lost") << Answer::connectionLost << AuthSessionStatus::offline;
    QTest::newRow("no server") << Answer::noServer << AuthSessionStatus::offline;
}

// Sets up one situation, asks for the session and expects a successful result even when the
// request fails: the failure shows in the status, and a user is present only with authenticated.
void TstAuthService::checkSession()
{
    QFETCH(Answer, answer);
    QFETCH(AuthSessionStatus, status);
    AppwriteHarness h;
    QVERIFY(h.start());
    AuthService auth(*h.account);
    // The 401 row needs no injected failure: without a sign-in the harness has no session to
    // present. The other rows sign in first, while the server still answers normally, and break
    // things afterwards.
    if (answer != Answer::noSession)
        QVERIFY(h.signIn(h.server.testUserId()).isValid());
    switch (answer) {
    case Answer::forbidden:
        h.server.failNext(u"GET"_s, u"/v1/account"_s, 403, 1, u"general_unauthorized_scope"_s);
        break;
    case Answer::serverError:
        h.server.failNext(u"GET"_s, u"/v1/account"_s, 500);
        break;
    case Answer::connectionLost:
        h.server.dropNext(u"GET"_s, u"/v1/account"_s, 2);
        break;
    case Answer::noServer:
        h.server.stop();
        break;
    default:
        break;
    }

    const auto result = awaitResult(auth.checkSession());
    QVERIFY(result.ok());
    QCOMPARE(result.value->status, status);
    QCOMPARE(result.value->user.has_value(), status == AuthSessionStatus::authenticated);
    if (result.value->user) {
        QCOMPARE(result.value->user->id(), h.server.testUserId());
        QCOMPARE(result.value->user->email(), QString::fromLatin1(DevServerProcess::defaultTestUserEmail));
        QCOMPARE(result.value->user->name(), QString::fromLatin1(DevServerProcess::defaultTestUserName));
    }
}

void TstAuthService::signInWithGoogle()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    StandInBrowser browser;
    // The opener has to be in place before the sign-in starts, since the flow hands its page to
    // the browser through it.
    h.account->setBrowserOpener(browser.opener());
    AuthService auth(*h.account);

    const auto user = awaitResult(auth.signInWithGoogle());
    QVERIFY(user.ok());
    QCOMPARE(user.value->id(), h.server.testUserId());
    QCOMPARE(user.value->email(), QString::fromLatin1(DevServerProcess::defaultTestUserEmail));
    // A second request proves that the sign-in left a working session behind, not just a user
    // object.
    QCOMPARE(awaitResult(auth.checkSession()).value->status, AuthSessionStatus::authenticated);
}

void TstAuthService::signInFailureIsPassedOn()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    StandInBrowser browser;
    h.account->setBrowserOpener(browser.opener());
    // The browser still follows the flow here; it is the server that turns the sign-in down.
    h.server.setOAuthDenied(true);
    AuthService auth(*h.account);

    const auto user = awaitResult(auth.signInWithGoogle());
    QVERIFY(!user.ok());
    QVERIFY(appwriteError(user));
    // A refused sign-in must leave no session in the store, or the next start would take it for a
    // signed-in state.
    QVERIFY(!h.store.value().has_value());
}

void TstAuthService::signInEndsAtOnceWithoutABrowserOrOnCancel_data()
{
    QTest::addColumn<bool>("browserAvailable");
    QTest::addColumn<QString>("message");
    QTest::newRow("no browser") << false << QString::fromLatin1(Account::noBrowserMessage);
    QTest::newRow("cancelled while waiting") << true << u"Sign-in was cancelled."_s;
}

// Neither case waits for the sign-in time-out: no time passes on the harness's clock.
void TstAuthService::signInEndsAtOnceWithoutABrowserOrOnCancel()
{
    QFETCH(bool, browserAvailable);
    QFETCH(QString, message);
    AppwriteHarness h;
    QVERIFY(h.start());
    StandInBrowser browser(/*follow=*/false); // a browser that never comes back
    browser.available = browserAvailable;
    h.account->setBrowserOpener(browser.opener());
    AuthService auth(*h.account);

    // A QCoro task runs at once up to its first suspension, so the pending flag can be checked
    // before anything is awaited. Without a browser the attempt is already over at that point;
    // with one it is waiting. Awaiting directly would leave no room for the cancel call in
    // between.
    QCoro::Task<AppUser> signIn = auth.signInWithGoogle();
    QCOMPARE(h.account->isSignInPending(), browserAvailable);
    if (browserAvailable)
        h.account->cancelOAuth2Session();
    const auto user = awaitResult(std::move(signIn));
    QVERIFY(!user.ok());
    const auto error = appwriteError(user);
    QVERIFY(error);
    QCOMPARE(error->message(), message);
    // Both ways out must clear the pending state and store nothing, so that a later attempt starts
    // afresh.
    QVERIFY(!h.account->isSignInPending());
    QVERIFY(!h.store.value().has_value());
}

void TstAuthService::signOutNeverFails_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("online") << Answer::signedIn;
    QTest::newRow("server error") << Answer::serverError;
    QTest::newRow("no server") << Answer::noServer;
}

void TstAuthService::signOutNeverFails()
{
    QFETCH(Answer, answer);
    AppwriteHarness h;
    QVERIFY(h.start());
    QVERIFY(h.signIn(h.server.testUserId()).isValid());
    AuthService auth(*h.account);
    // Only the request that ends the current session is made to fail, after the sign-in has gone
    // through.
    if (answer == Answer::serverError)
        h.server.failNext(u"DELETE"_s, u"/v1/account/sessions/current"_s, 500);
    if (answer == Answer::noServer)
        h.server.stop();

    QVERIFY(awaitResult(auth.signOut()).ok());
    // This device is signed out whatever the server said.
    QVERIFY(!h.store.value().has_value());
    // The server's session list is checked only for the online row: with a 500 the session was not
    // ended there, and a stopped server cannot be asked.
    if (answer == Answer::signedIn)
        QCOMPARE(h.server.dump()[u"sessions"_s].toArray().size(), 0);
}

void TstAuthService::deleteAllSessions_data()
{
    QTest::addColumn<Answer>("answer");
    // States whether the service is expected to end just the current session after the call for
    // all of them has failed. A 401 needs no such step, because there is no session left to end.
    QTest::addColumn<bool>("fallsBackToSignOut");
    QTest::newRow("every session ended") << Answer::signedIn << false;
    QTest::newRow("no session left (401)") << Answer::noSession << false;
    QTest::newRow("server error") << Answer::serverError << true;
    QTest::newRow("connection lost") << Answer::connectionLost << true;
}

void TstAuthService::deleteAllSessions()
{
    QFETCH(Answer, answer);
    QFETCH(bool, fallsBackToSignOut);
    AppwriteHarness h;
    QVERIFY(h.start());
    // Two sessions exist in these rows, one for another device and one for this one. That makes
    // the outcomes distinct: ending all leaves 0, ending only the current one leaves 1.
    if (answer != Answer::noSession) {
        QVERIFY(h.server.createSession(h.server.testUserId()).isValid()); // another device
        QVERIFY(h.signIn(h.server.testUserId()).isValid());
    }
    if (answer == Answer::serverError)
        h.server.failNext(u"DELETE"_s, u"/v1/account/sessions"_s, 500);
    if (answer == Answer::connectionLost)
        h.server.dropNext(u"DELETE"_s, u"/v1/account/sessions"_s, 2);
    // Empties the log after the set-up, so the paths examined below come from deleteAllSessions
    // alone.
    h.server.clearRequests();
    AuthService auth(*h.account);

    QVERIFY(awaitResult(auth.deleteAllSessions()).ok());
    // The comparison works both ways: the fallback request must be there when the row expects it
    // and absent when it does not. The list is matched on the whole path, so the request to
    // /v1/account/sessions does not count as the fallback.
    QCOMPARE(sessionDeletions(h.server).contains(u"/v1/account/sessions/current"_s), fallsBackToSignOut);
    QVERIFY(!h.store.value().has_value());
    if (answer == Answer::signedIn)
        QCOMPARE(h.server.dump()[u"sessions"_s].toArray().size(), 0);
    if (fallsBackToSignOut) // the other device's session outlives the failed call
        QCOMPARE(h.server.dump()[u"sessions"_s].toArray().size(), 1);
}

// Runs the tests on a QCoreApplication, which supplies the event loop the awaited calls need
// without requiring a display.
QTEST_GUILESS_MAIN(TstAuthService)
#include "tst_auth_service.moc"
