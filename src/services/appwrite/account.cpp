/*
 * Runs the account requests through AppwriteClient and keeps the client's stored session in step
 * with their outcome. The browser sign-in listens on a loopback port, opens a local page that
 * forwards to the backend, waits for the redirect and passes its userId and secret to
 * createSession, which stores the new session. A sign-in in progress is tracked by a QPointer to
 * its listener, which the coroutine itself owns. Where a session has to be cleared after a failed
 * call, the error is kept and rethrown once the clearing is done.
 */
#include "services/appwrite/account.h"

#include "services/appwrite/appwrite_client.h"
#include "services/appwrite/appwrite_exception.h"
#include "services/appwrite/http_logging.h"
#include "services/appwrite/oauth_loopback.h"
#include "services/appwrite/session_carriers.h"

#include <QCoroSignal>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace appwrite {

const char *const Account::missingCredentialsMessage =
    "Invalid OAuth2 Response. Key and Secret not available.";
const char *const Account::noBrowserMessage = "No web browser could be opened for the sign-in.";

namespace {

// Missing fields become empty strings, so a sparse answer still gives a SessionInfo.
SessionInfo sessionFromJson(const JsonObject &object)
{
    return {object.string(u"$id").value_or(QString()), object.string(u"userId").value_or(QString()),
            object.string(u"expire").value_or(QString()), object.string(u"provider").value_or(QString())};
}

// The first match wins when a key is repeated. An absent key gives nullopt, a key without a value
// an empty string, which callers test separately.
std::optional<QString> parameter(const QList<QueryParameter> &query, const QString &key)
{
    for (const auto &[name, value] : query) {
        if (name == key)
            return value;
    }
    return std::nullopt;
}

// The failure redirect carries error=<JSON of message, type, code>.
AppwriteException redirectError(const QString &errorText)
{
    const auto error = JsonObject::parse(errorText.toUtf8());
    // Text that is not a JSON object becomes the message itself, with code 500.
    if (!error)
        return AppwriteException(errorText, {}, 500);
    std::optional<int> code = error->integer(u"code");
    // The code may come as a number or as a string: 401 and "401" both give 401, while "abc" or no
    // code at all gives 500.
    if (!code) {
        bool ok = false;
        const int parsed = error->string(u"code").value_or(QString()).toInt(&ok);
        code = ok ? std::optional<int>(parsed) : std::optional<int>(500);
    }
    return AppwriteException(error->string(u"message").value_or(QString()),
                             error->string(u"type").value_or(QString()), code, errorText.toUtf8());
}

// The forwarding page on disk for one sign-in: a fresh directory that only this user may enter
// (QTemporaryDir makes it 0700) holding a file only they may read; both go with the object.
class ForwardingPage
{
public:
    // Any step that fails returns early and leaves the url empty, which is how the caller learns
    // of it.
    explicit ForwardingPage(const QUrl &target)
        : _directory(QDir(QDir::tempPath()).filePath(u"velkin-sign-in-XXXXXX"_s))
    {
        if (!_directory.isValid())
            return;
        QFile file(_directory.filePath(u"sign-in.html"_s));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        // Narrowed while the file is still empty, so the sign-in address is never in it under
        // wider permissions.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray page = Account::forwardingPage(target);
        // The flush pushes buffered bytes out now, so a write error shows here and not after the
        // browser was sent to a partial page.
        if (file.write(page) == page.size() && file.flush())
            _url = QUrl::fromLocalFile(file.fileName());
    }
    // Empty when the page could not be written.
    const QUrl &url() const { return _url; }

private:
    QTemporaryDir _directory;
    QUrl _url;
};

} // namespace

QByteArray Account::forwardingPage(const QUrl &target)
{
    // The address sits inside HTML attributes, so it is escaped after the URL encoding:
    // "?project=a&success=b" is written as "?project=a&amp;success=b", which the browser turns
    // back.
    const QByteArray address = target.toString(QUrl::FullyEncoded).toHtmlEscaped().toUtf8();
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><meta name=\"referrer\" "
           "content=\"no-referrer\">"
           "<meta http-equiv=\"refresh\" content=\"0;url="
        + address
        + "\"><title>Velkin sign-in</title></head><body style=\"font-family:sans-serif\">"
          "<p><a id=\"continue\" href=\""
        + address + "\">Continue to sign in</a></p></body></html>\n";
}

Account::Account(AppwriteClient &client, QObject *parent)
    : QObject(parent), _client(client),
      _openBrowser([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{ }

Account::~Account()
{
    // The waiting coroutine owns its listener and would otherwise go on waiting for the browser,
    // up to the time-out, after this object is gone.
    cancelOAuth2Session();
}

QCoro::Task<AccountInfo> Account::get()
{
    // co_await is not allowed inside a catch block, so the handler only notes the failure and the
    // session is cleared after it.
    std::exception_ptr failure;
    bool sessionDead = false;
    HttpResponse response;
    try {
        response = co_await _client.call("GET", u"/account"_s);
    } catch (const AppwriteException &e) {
        // Both the status and the type must match. Any other failure, a 401 of another type
        // included, leaves the stored session alone.
        sessionDead = e.code() == 401 && e.type() == u"general_unauthorized_scope"_s;
        failure = std::current_exception();
    }
    if (failure) {
        if (sessionDead)
            co_await _client.clearSession();
        std::rethrow_exception(failure);
    }
    const JsonObject account = response.json();
    const auto id = account.string(u"$id");
    // The id is required; a missing name or email just becomes empty.
    if (!id)
        throw AppwriteException(u"Unreadable account from the backend."_s, {}, std::nullopt, response.body);
    co_return AccountInfo {*id, account.string(u"name").value_or(QString()),
                           account.string(u"email").value_or(QString())};
}

void Account::cancelOAuth2Session()
{
    if (_pendingSignIn)
        _pendingSignIn->abandon(u"Sign-in was cancelled."_s);
}

QCoro::Task<SessionInfo> Account::createOAuth2Session(QString provider)
{
    // One sign-in at a time: a new one ends the one still waiting.
    cancelOAuth2Session();
    auto listener = std::make_unique<OAuthLoopback>(_client.timers());
    if (!listener->listen())
        throw AppwriteException(u"Could not open a loopback port for the browser sign-in."_s);
    // The QPointer goes null when the listener is destroyed, so isSignInPending turns false on
    // every way out, exceptions included, without a reset here.
    _pendingSignIn = listener.get();

    OneShotTimer *timeout = _client.timers().createTimer(listener.get());
    OAuthLoopback *raw = listener.get();
    connect(timeout, &OneShotTimer::timeout, raw,
            [raw] { raw->abandon(u"Sign-in timed out: the browser did not come back to Velkin."_s); });
    timeout->start(_signInTimeout);

    const QString redirect = listener->redirectUrl().toString(QUrl::FullyEncoded);
    // Success and failure come back to the same address; the parameters in the redirect tell them
    // apart further down.
    const QUrl signInUrl = _client.apiUrl(
        u"/account/tokens/oauth2/"_s + AppwriteClient::pathSegment(provider),
        {{u"project"_s, _client.config().projectId}, {u"success"_s, redirect}, {u"failure"_s, redirect}});
    // Lives until the coroutine ends, so the page is still on disk when the browser gets round to
    // reading it.
    const ForwardingPage page(signInUrl);
    if (page.url().isEmpty())
        throw AppwriteException(u"Could not write the page that starts the browser sign-in."_s);
    qCInfo(velkinHttp) << "opening the browser for the" << provider << "sign-in";
    // Nothing would ever come back: end now instead of waiting out the time-out.
    if (!_openBrowser(page.url()))
        throw AppwriteException(QString::fromLatin1(noBrowserMessage));
    // The listener may already be done when the opener returns; its signal would then have passed
    // and waiting for it would not end.
    if (!listener->isFinished())
        co_await qCoro(raw, &OAuthLoopback::finished);
    timeout->stop();

    // No query means the listener was abandoned by the time-out or a cancel, and the reason
    // becomes the message.
    if (!listener->redirectQuery())
        throw AppwriteException(listener->abandonReason());
    const QList<QueryParameter> query = *listener->redirectQuery();
    // The query was copied above because this destroys the listener. From here the sign-in no
    // longer counts as pending, and cancelOAuth2Session has no effect on the exchange.
    listener.reset();

    const auto userId = parameter(query, u"userId"_s);
    const auto secret = parameter(query, u"secret"_s);
    if (userId && secret && !userId->isEmpty() && !secret->isEmpty())
        co_return co_await createSession(*userId, *secret);
    if (const auto error = parameter(query, u"error"_s); error && !error->isEmpty())
        throw redirectError(*error);
    throw AppwriteException(QString::fromLatin1(missingCredentialsMessage), {}, 500);
}

QCoro::Task<SessionInfo> Account::createSession(QString userId, QString secret)
{
    const QByteArray body = JsonObject().insert(u"userId", userId).insert(u"secret", secret).toJson();
    const HttpResponse response =
        co_await _client.call("POST", u"/account/sessions/token"_s, {}, body, SessionUse::Omit);
    const auto session =
        sessionFromResponse(_client.config().projectId, response.fallbackCookies, response.setCookies);
    // Checked before anything is stored, so a failed exchange leaves the earlier session in place.
    if (!session)
        throw AppwriteException(u"The backend created a session but did not hand it out."_s, {}, std::nullopt,
                                response.body);
    const auto json = JsonObject::parse(response.body);
    co_await _client.setSession(*session);
    // The session is what counts: if the body cannot be parsed the sign-in still succeeds, with an
    // empty SessionInfo.
    co_return json ? sessionFromJson(*json) : SessionInfo {};
}

QCoro::Task<> Account::deleteSession(QString sessionId)
{
    std::exception_ptr failure;
    try {
        co_await _client.call("DELETE", u"/account/sessions/"_s + AppwriteClient::pathSegment(sessionId), {},
                              QByteArray("{}"));
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs after the request has ended either way. Deleting another session by its id leaves the
    // stored one alone.
    if (sessionId == u"current"_s)
        co_await _client.clearSession();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> Account::deleteSessions()
{
    std::exception_ptr failure;
    bool noneLeft = true;
    try {
        co_await _client.call("DELETE", u"/account/sessions"_s, {}, QByteArray("{}"));
    } catch (const AppwriteException &e) {
        // Other statuses, and failures without one such as a lost connection, keep the session
        // because the backend may still honour it. A 401 clears it but is still rethrown to the
        // caller.
        noneLeft = e.code() == 401;
        failure = std::current_exception();
    } catch (...) {
        noneLeft = false;
        failure = std::current_exception();
    }
    if (noneLeft)
        co_await _client.clearSession();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace appwrite
