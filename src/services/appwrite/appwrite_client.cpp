/*
 * Sends requests to the backend with the stored session attached and turns each answer into an
 * HttpResponse or an AppwriteException. A call loads the session if needed, builds the request,
 * picks a network manager, collects the body up to a bound and leaves the verdict to
 * interpretReply. The session is read from the store once and then kept in memory, where
 * setSession and clearSession change it. The list of calls in flight serves both the choice of
 * manager and endCalls, after which every further call is refused.
 */
#include "services/appwrite/appwrite_client.h"

#include "services/appwrite/appwrite_exception.h"
#include "services/appwrite/http_logging.h"
#include "services/appwrite/session_carriers.h"
#include "services/appwrite/session_store.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QNetworkReply>
#include <QPointer>
#include <QSysInfo>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace appwrite {

const char *const AppwriteClient::responseFormat = "1.8.0";

namespace {

constexpr qint64 readAheadBytes = 256 * 1024;

// A call is resumed from its reply's own finished signal, so deleting the reply right there would
// destroy an object that is still emitting.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Worked out once: the system's name is read from a file on some platforms.
const QByteArray &userAgent()
{
    static const QByteArray agent =
        "Velkin/" VELKIN_VERSION " (" + QSysInfo::prettyProductName().toUtf8() + ")";
    return agent;
}

// Failures below HTTP (no answer, or an answer cut short): these never carry a usable status.
bool isTransportError(QNetworkReply::NetworkError error)
{
    // Relies on the order of Qt's enum, where network and proxy errors come before
    // ContentAccessDenied (201): TimeoutError (4) counts as transport, ContentNotFoundError (203,
    // a 404) does not.
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

QString bodyText(const QByteArray &body)
{
    return QString::fromUtf8(body).trimmed();
}

} // namespace

JsonObject HttpResponse::json() const
{
    // The status goes into the message but not into the code, so an unreadable 200 is not mistaken
    // for an HTTP error by callers that compare codes.
    if (auto object = JsonObject::parse(body))
        return *std::move(object);
    throw AppwriteException(u"Unreadable answer from the backend (HTTP %1)."_s.arg(status), {}, std::nullopt,
                            body);
}

AppwriteClient::AppwriteClient(AppwriteConfig config, SessionStore &sessionStore, TimerSource &timers,
                               QObject *parent)
    : QObject(parent), _config(std::move(config)), _sessionStore(sessionStore), _timers(timers)
{
    _networks.push_back(std::make_unique<QNetworkAccessManager>());
}

AppwriteClient::~AppwriteClient()
{
    endCalls();
}

void AppwriteClient::endCalls()
{
    // Set before the first abort: the resumed calls check it to report a cancellation, and calls
    // still waiting for the session see it before they send anything.
    _callsEnded = true;
    // Aborting finishes the reply, which resumes its call at once; the call takes itself off the
    // list, hence the copy. Newest first: a call still waiting for one of its manager's connections
    // goes before an older call frees one, so it is never sent.
    const QList<QPointer<QNetworkReply>> inFlight = _callsInFlight;
    for (auto it = inFlight.crbegin(); it != inFlight.crend(); ++it)
        if (*it && !(*it)->isFinished())
            (*it)->abort();
}

// Takes the first manager with a free slot, adds a manager when all are full, and shares the least
// busy one once the pool has reached its size. With a limit of, say, 6 and managers at 6 and 2
// calls, the second is taken; at 7 and 6 with no room for a third, again the second.
QNetworkAccessManager &AppwriteClient::networkForNextCall()
{
    // A few dozen calls at most are on their way, so counting them beats keeping a tally in step.
    const auto busy = [this](const QNetworkAccessManager &network) {
        return std::count_if(_callsInFlight.cbegin(), _callsInFlight.cend(),
                             [&](const QPointer<QNetworkReply> &r) {
                                 // A deleted reply reads as null and a finished one no longer
                                 // needs a connection, so neither counts even while still listed.
                                 return r && r->manager() == &network && !r->isFinished();
                             });
    };
    QNetworkAccessManager *leastBusy = nullptr;
    qsizetype fewest = 0;
    for (const std::unique_ptr<QNetworkAccessManager> &network : _networks) {
        const qsizetype calls = busy(*network);
        if (calls < connectionsPerManager)
            return *network;
        // The strict comparison keeps the earlier manager on a tie.
        if (!leastBusy || calls < fewest) {
            leastBusy = network.get();
            fewest = calls;
        }
    }
    // The container holds pointers, so growing it does not move the managers that running replies
    // belong to.
    if (int(_networks.size()) < networkManagerCount)
        return *_networks.emplace_back(std::make_unique<QNetworkAccessManager>());
    return *leastBusy;
}

QString AppwriteClient::callCancelledMessage()
{
    return u"The request was cancelled: the app is closing."_s;
}

QString AppwriteClient::pathSegment(const QString &id)
{
    // Encodes the slash too, so an id stays one segment: "a/b" becomes "a%2Fb".
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QUrl AppwriteClient::apiUrl(const QString &path, const QList<QueryParameter> &query) const
{
    QUrl url = _config.endpoint;
    // The path is already percent-encoded. Tolerant mode keeps a "%2F" from pathSegment as it is,
    // where the default decoded mode would turn its "%" into "%25".
    url.setPath(_config.endpoint.path(QUrl::FullyEncoded) + path, QUrl::TolerantMode);
    return withQuery(url, query);
}

QNetworkRequest AppwriteClient::buildRequest(const QUrl &url, const std::optional<QString> &session) const
{
    QNetworkRequest request(url);
    request.setRawHeader("X-Appwrite-Project", _config.projectId.toUtf8());
    request.setRawHeader("X-Appwrite-Response-Format", responseFormat);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("User-Agent", userAgent());
    // No Origin header: an origin the project has not registered makes writes fail with 403.
    if (session && !session->isEmpty()) {
        // The session travels in two headers, as a cookie and as the fallback. An empty session
        // counts as none.
        request.setRawHeader("Cookie", sessionCookieHeader(_config.projectId, *session));
        request.setRawHeader("X-Fallback-Cookies", fallbackCookiesHeader(_config.projectId, *session));
    }
    // Keeps the manager's cookie jar out of it in both directions: cookies from an earlier answer
    // are not added to later requests, so a call that omits the session really goes without one.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // A redirect is not followed, so the session headers are not carried on to another address;
    // interpretReply reports the 3xx as an error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

QNetworkRequest AppwriteClient::realtimeRequest(const QStringList &channels,
                                                const std::optional<QString> &session) const
{
    QUrl url = apiUrl(u"/realtime"_s);
    // Everything but https maps to the unencrypted ws scheme.
    url.setScheme(url.scheme() == u"https"_s ? u"wss"_s : u"ws"_s);
    QList<QueryParameter> query {{u"project"_s, _config.projectId}};
    for (const QString &channel : channels)
        query.append({u"channels[]"_s, channel});
    QNetworkRequest request = buildRequest(withQuery(url, query), session);
    // The upgrade is a GET without a body.
    request.setRawHeader("Content-Type", QByteArray());
    return request;
}

// Loads the session at most once at a time: the first caller reads the store, later ones wait for
// sessionRestored. On return the client itself may be gone, so callers hold a QPointer and check
// it before touching a member.
QCoro::Task<> AppwriteClient::ensureSessionLoaded()
{
    if (_sessionLoaded)
        co_return;
    if (_sessionLoading) {
        co_await qCoro(this, &AppwriteClient::sessionRestored);
        co_return;
    }
    _sessionLoading = true;
    QPointer<AppwriteClient> self(this);
    const std::optional<QString> stored = co_await _sessionStore.load();
    if (!self)
        co_return;
    _sessionLoading = false;
    // setSession may have run while the store was being read. Its value is newer, so the loaded
    // one is dropped.
    if (!_sessionLoaded) {
        _session = stored;
        _sessionLoaded = true;
    }
    Q_EMIT sessionRestored();
}

QCoro::Task<std::optional<QString>> AppwriteClient::session()
{
    const QPointer<AppwriteClient> self(this);
    co_await ensureSessionLoaded();
    if (!self)
        co_return std::nullopt;
    // A copy: QCoro 0.8 moves from an lvalue handed to co_return, which would empty the member.
    co_return std::optional<QString>(_session);
}

QCoro::Task<> AppwriteClient::setSession(QString session)
{
    // Memory first: calls made while the store is still saving already use the new session.
    // sessionChanged follows once the save is done.
    _session = session;
    _sessionLoaded = true;
    QPointer<AppwriteClient> self(this);
    co_await _sessionStore.save(std::move(session));
    if (self)
        Q_EMIT sessionChanged();
}

QCoro::Task<> AppwriteClient::clearSession()
{
    QPointer<AppwriteClient> self(this);
    // Waits for a load in progress, which could otherwise put the old session back after the
    // reset, and makes sure the check below sees the real state.
    co_await ensureSessionLoaded();
    if (!self)
        co_return;
    const bool had = _session.has_value();
    _session.reset();
    co_await _sessionStore.clear();
    // The store is cleared in any case, but the signal is sent only if there was a session to
    // lose.
    if (self && had)
        Q_EMIT sessionChanged();
}

QString AppwriteClient::answerTooLargeMessage(qint64 maxAnswerBytes)
{
    const bool megabytes = maxAnswerBytes >= 1024 * 1024;
    // Four significant digits at most: 1572864 bytes reads as "1.5 MB", 65536 as "64 KB".
    return u"The backend's answer is larger than %1 %2; it was not read."_s.arg(
        QString::number(double(maxAnswerBytes) / (megabytes ? 1024 * 1024 : 1024), 'g', 4),
        megabytes ? u"MB"_s : u"KB"_s);
}

// The arguments are taken by value because the coroutine suspends and may run on after the
// caller's temporaries are gone.
QCoro::Task<HttpResponse> AppwriteClient::call(QByteArray method, QString path, QList<QueryParameter> query,
                                               std::optional<QByteArray> jsonBody, SessionUse use,
                                               qint64 maxAnswerBytes)
{
    std::optional<QString> session;
    if (use == SessionUse::Send && !_callsEnded) {
        // The store can answer after the client is gone (a keychain slow to open at quit).
        const QPointer<AppwriteClient> self(this);
        co_await ensureSessionLoaded();
        if (!self)
            throw AppwriteException(callCancelledMessage());
        session = _session;
    }
    // Asked again after the wait, since endCalls may have run while the session was loading.
    if (_callsEnded)
        throw AppwriteException(callCancelledMessage());
    const QNetworkRequest request = buildRequest(apiUrl(path, query), session);
    QNetworkAccessManager &network = networkForNextCall();
    std::unique_ptr<QNetworkReply, DeleteLater> reply(
        method == "GET" && !jsonBody
            ? network.get(request)
            : network.sendCustomRequest(request, method, jsonBody.value_or(QByteArray())));
    qCDebug(velkinHttp).noquote() << method << path;

    // The handlers below write to these locals by reference. They stay valid because the
    // coroutine's frame lasts until the reply has finished.
    bool timedOut = false;
    bool tooLarge = false;
    QByteArray body;
    OneShotTimer *timer = _timers.createTimer(reply.get());
    QNetworkReply *raw = reply.get();
    // The network stack reads ahead only this far before the body is taken, so it cannot run
    // past the bound while the GUI thread is busy.
    raw->setReadBufferSize(readAheadBytes);
    connect(timer, &OneShotTimer::timeout, raw, [&timedOut, raw] {
        timedOut = true;
        raw->abort();
    });
    // The body is taken as it arrives, so an oversized or endless one is cut off at the bound
    // instead of filling memory; a declared length beyond it ends the call before the body.
    const auto refuse = [&tooLarge, raw] {
        // Set before the abort, which resumes the call at once; the flag must already explain why
        // the reply ended.
        tooLarge = true;
        raw->abort();
    };
    connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, maxAnswerBytes, refuse] {
        bool known = false;
        const qint64 declared = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // An answer of exactly the bound is allowed. Without a declared length the check on
        // arriving data has to do.
        if (known && declared > maxAnswerBytes)
            refuse();
    });
    connect(raw, &QNetworkReply::readyRead, raw, [raw, &body, &tooLarge, maxAnswerBytes, refuse] {
        if (tooLarge)
            return;
        // Tested before the bytes are taken: with a bound of 1000 and 900 read, 100 more are
        // accepted and 101 end the call.
        if (body.size() + raw->bytesAvailable() > maxAnswerBytes) {
            refuse();
            return;
        }
        body += raw->readAll();
    });
    // Started once and not renewed by arriving data, so it limits the whole exchange and not just
    // a silence. Loading the session is not included.
    timer->start(_requestTimeout);
    _callsInFlight.append(raw);
    co_await raw;
    _callsInFlight.removeOne(raw);
    timer->stop();
    // Cancelled and oversized calls were aborted on this side and would look like transport errors
    // to interpretReply, so they are told apart first.
    if (_callsEnded)
        throw AppwriteException(callCancelledMessage());
    if (tooLarge) {
        qCInfo(velkinHttp).noquote() << method << path << "answer larger than" << maxAnswerBytes << "bytes";
        throw AppwriteException(answerTooLargeMessage(maxAnswerBytes));
    }
    body += raw->readAll();
    co_return interpretReply(*raw, std::move(body), timedOut, method, path);
}

HttpResponse AppwriteClient::interpretReply(QNetworkReply &reply, QByteArray body, bool timedOut,
                                            const QByteArray &method, const QString &path) const
{
    // Goes first because the abort on time-out also leaves a transport error, which would hide the
    // real cause.
    if (timedOut) {
        qCInfo(velkinHttp).noquote() << method << path << "timed out";
        const auto seconds = std::chrono::duration<double>(_requestTimeout).count();
        throw AppwriteException(u"Request timed out after %1 s."_s.arg(seconds));
    }
    const QVariant statusAttribute = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Both tests are needed: an answer cut off halfway can carry a valid 200 together with a
    // transport error.
    if (!statusAttribute.isValid() || isTransportError(reply.error())) {
        qCInfo(velkinHttp).noquote() << method << path << "failed:" << reply.errorString();
        throw AppwriteException(reply.errorString());
    }
    HttpResponse response;
    response.status = statusAttribute.toInt();
    response.body = std::move(body);
    qCDebug(velkinHttp).noquote() << method << path << response.status;
    if (response.status >= 200 && response.status < 300) {
        response.fallbackCookies = reply.rawHeader("X-Fallback-Cookies");
        response.setCookies = reply.header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
        return response;
    }

    QString message;
    QString type;
    const QByteArray contentType = reply.header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // Parsed only when the content type mentions json; a proxy's plain text or HTML page is used
    // as the message instead.
    const auto error = contentType.contains("json") ? JsonObject::parse(response.body) : std::nullopt;
    if (error) {
        message = error->string(u"message").value_or(QString());
        type = error->string(u"type").value_or(QString());
    } else {
        message = bodyText(response.body);
    }
    // An empty message falls back to the reason phrase, then to the bare status, such as "HTTP
    // 503".
    if (message.isEmpty())
        message = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (message.isEmpty())
        message = u"HTTP %1"_s.arg(response.status);
    // The message ends up in status lines and logs; the whole body stays in response().
    if (message.size() > maxErrorMessageChars)
        message = message.left(maxErrorMessageChars) + QChar(0x2026);
    qCInfo(velkinHttp).noquote() << method << path << response.status << type;
    // Code and type are passed on because callers decide by them, as Account::get does before it
    // clears a session.
    throw AppwriteException(message, type, response.status, response.body);
}

QCoro::Task<QString> AppwriteClient::ping()
{
    const HttpResponse response =
        co_await call("GET", u"/ping"_s, {}, std::nullopt, SessionUse::Send, maxPingAnswerBytes);
    co_return QString::fromUtf8(response.body);
}

} // namespace appwrite
