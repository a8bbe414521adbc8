// The account calls: who is signed in, the browser sign-in (OAuth2 token flow through a
// loopback redirect), and ending sessions. Creating or ending a session updates the client's
// stored session.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

namespace appwrite {

class AppwriteClient;
class OAuthLoopback;

struct AccountInfo
{
    QString id;
    QString name;
    QString email;
};

struct SessionInfo
{
    QString id;
    QString userId;
    QString expire;
    QString provider;
};

// Opens the sign-in address in a browser; false when none could be opened. Production:
// QDesktopServices::openUrl.
using BrowserOpener = std::function<bool(const QUrl &)>;

class Account : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::minutes defaultSignInTimeout {5};
    static const char *const missingCredentialsMessage;
    static const char *const noBrowserMessage;

    explicit Account(AppwriteClient &client, QObject *parent = nullptr);
    ~Account() override;

    void setBrowserOpener(BrowserOpener opener) { _openBrowser = std::move(opener); }
    // How long a sign-in waits for the browser to come back.
    void setSignInTimeout(std::chrono::milliseconds timeout) { _signInTimeout = timeout; }

    // GET /account. A 401 means the stored session is dead; it is forgotten.
    QCoro::Task<AccountInfo> get();

    // The browser sign-in for provider ("google"): opens the token flow in the browser, waits
    // for the redirect to the loopback listener and exchanges userId and secret for a session.
    // The sign-in address carries the listener's one-time state, and a browser is started with
    // its address on the command line, where every local user can read it: the browser is given
    // a page in a directory only this user can read, which forwards it to the sign-in address.
    // Fails with the error the backend put into the redirect, with "Invalid OAuth2 Response. Key
    // and Secret not available." (500) when the redirect has neither, or, without a code, when
    // the wait times out or is cancelled, or at once when no browser could be opened.
    QCoro::Task<SessionInfo> createOAuth2Session(QString provider);
    // Ends a waiting sign-in with an error.
    void cancelOAuth2Session();
    bool isSignInPending() const { return !_pendingSignIn.isNull(); }

    // POST /account/sessions/token, sent without any session; keeps the new session.
    QCoro::Task<SessionInfo> createSession(QString userId, QString secret);

    // DELETE /account/sessions/<id>. Deleting "current" forgets the stored session even when the
    // call fails, so a sign-out always takes effect on this device.
    QCoro::Task<> deleteSession(QString sessionId = QStringLiteral("current"));
    // DELETE /account/sessions. Forgets the stored session on success and on 401 (none left).
    QCoro::Task<> deleteSessions();

    // The forwarding page's text: an immediate refresh to target, and a link to it.
    static QByteArray forwardingPage(const QUrl &target);

private:
    AppwriteClient &_client;
    BrowserOpener _openBrowser;
    std::chrono::milliseconds _signInTimeout = defaultSignInTimeout;
    QPointer<OAuthLoopback> _pendingSignIn;
};

} // namespace appwrite
