// The backend client's core: a few QNetworkAccessManagers, the configuration, the session and the
// two choke points. buildRequest() makes every request (REST and the realtime upgrade) and
// interpretReply() turns every answer into a result or an AppwriteException. Every request has
// a time-out armed on the injected TimerSource, so a hung server fails like a lost network.
// Account, TablesDB and Realtime are thin services on top (account.h, tables_db.h, realtime.h).
// A manager opens at most six HTTP/1.1 connections to a host and queues the rest, so calls made
// while one manager's connections are all busy (a flush's row writes) go out on another's.
#pragma once

#include "core/clock.h"
#include "services/appwrite/appwrite_config.h"
#include "services/appwrite/json_object.h"
#include "services/appwrite/url_encoding.h"

#include <QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QNetworkReply;

namespace appwrite {

class SessionStore;

struct HttpResponse
{
    int status = 0;
    QByteArray body;
    QByteArray fallbackCookies; // X-Fallback-Cookies
    QList<QNetworkCookie> setCookies;

    // The body as a JSON object; throws an AppwriteException without a code when unreadable.
    JsonObject json() const;
};

enum class SessionUse {
    Send,
    // For session creation: the server refuses it while a valid session is sent.
    Omit,
};

class AppwriteClient : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultRequestTimeout {20'000};
    // The most of one answer's body the client reads; a larger or endless one fails the call
    // like a lost network (no status). Row listings pass a bound that fits their page size.
    static constexpr qint64 defaultMaxAnswerBytes = 8 * 1024 * 1024;
    // The ping answer is a word; its text is shown to the user.
    static constexpr qint64 maxPingAnswerBytes = 64 * 1024;
    // A backend error's message is cut to this many characters (the body is kept whole).
    static constexpr qsizetype maxErrorMessageChars = 1000;
    static const char *const responseFormat;
    // Connections one network manager opens to a host; further calls on it wait for one of them.
    static constexpr int connectionsPerManager = 6;
    static constexpr int networkManagerCount = 3;
    // Calls that can be on their way at once without one waiting for a connection.
    static constexpr int parallelCalls = connectionsPerManager * networkManagerCount;

    AppwriteClient(AppwriteConfig config, SessionStore &sessionStore,
                   TimerSource &timers = systemTimerSource(), QObject *parent = nullptr);
    ~AppwriteClient() override;

    const AppwriteConfig &config() const { return _config; }
    TimerSource &timers() const { return _timers; }
    std::chrono::milliseconds requestTimeout() const { return _requestTimeout; }
    void setRequestTimeout(std::chrono::milliseconds timeout) { _requestTimeout = timeout; }

    // GET /ping; the answer's body text.
    QCoro::Task<QString> ping();

    // The session value sent with requests; read from the store on first use.
    QCoro::Task<std::optional<QString>> session();
    // Keeps a new session (in the store too) and emits sessionChanged().
    QCoro::Task<> setSession(QString session);
    // Forgets the session (in the store too) and emits sessionChanged() when there was one.
    QCoro::Task<> clearSession();

    // One REST call: method and path below the endpoint ("/account"), query parameters, an
    // optional JSON body. Returns the 2xx answer; throws AppwriteException otherwise, also when
    // the answer's body grows beyond maxAnswerBytes.
    QCoro::Task<HttpResponse> call(QByteArray method, QString path, QList<QueryParameter> query = {},
                                   std::optional<QByteArray> jsonBody = std::nullopt,
                                   SessionUse use = SessionUse::Send,
                                   qint64 maxAnswerBytes = defaultMaxAnswerBytes);

    // Ends the calls still on their way: each fails at once as cancelled, so what waits on it runs
    // to its end instead of waiting for ever on a reply that would go with the client. Calls made
    // afterwards fail the same way. The owner calls it while the objects waiting on the calls
    // (the account, TablesDB and realtime handles) are still there; the destructor does too.
    void endCalls();
    bool callsEnded() const { return _callsEnded; }
    // The network managers made so far (the first at construction, another when all are busy).
    int networkManagersInUse() const { return int(_networks.size()); }
    static QString callCancelledMessage();

    // The text of the failure of an answer beyond maxAnswerBytes.
    static QString answerTooLargeMessage(qint64 maxAnswerBytes);

    // The endpoint joined with path and the encoded query.
    QUrl apiUrl(const QString &path, const QList<QueryParameter> &query = {}) const;
    // The realtime upgrade: wss/ws form of the endpoint plus /realtime, project and channels[].
    QNetworkRequest realtimeRequest(const QStringList &channels, const std::optional<QString> &session) const;

    // A path parameter, percent-encoded so an id can never change the route.
    static QString pathSegment(const QString &id);

Q_SIGNALS:
    void sessionChanged();
    void sessionRestored();

private:
    QNetworkRequest buildRequest(const QUrl &url, const std::optional<QString> &session) const;
    HttpResponse interpretReply(QNetworkReply &reply, QByteArray body, bool timedOut,
                                const QByteArray &method, const QString &path) const;
    QCoro::Task<> ensureSessionLoaded();
    // The first manager with a free connection, a new one while fewer than networkManagerCount
    // exist, else the least busy.
    QNetworkAccessManager &networkForNextCall();

    AppwriteConfig _config;
    SessionStore &_sessionStore;
    TimerSource &_timers;
    std::vector<std::unique_ptr<QNetworkAccessManager>> _networks;
    std::chrono::milliseconds _requestTimeout = defaultRequestTimeout;
    std::optional<QString> _session;
    bool _sessionLoaded = false;
    bool _sessionLoading = false;
    QList<QPointer<QNetworkReply>> _callsInFlight;
    bool _callsEnded = false;
};

} // namespace appwrite
