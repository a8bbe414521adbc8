#include "dev_server.h"

#include "form_query.h"
#include "permissions.h"
#include "request_identity.h"
#include "row_query.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>
#include <QWebSocket>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace velkin::devserver {

namespace {

// Counts entries, not bytes. handleRequest drops the oldest entries beyond this, so a test that
// reads the log after more requests than this sees only the latest ones.
constexpr int requestLogLimit = 500;
// Used by park when the control call carries no timeoutMs of its own.
constexpr int defaultWaitMs = 30000;

// The upper-case text is what route, controlRoute and the rules compare against, so a new method
// must be added here before a route can match it. Anything else becomes UNKNOWN, which no route
// accepts and which therefore ends in a 404.
QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return u"GET"_s;
    case QHttpServerRequest::Method::Put:
        return u"PUT"_s;
    case QHttpServerRequest::Method::Delete:
        return u"DELETE"_s;
    case QHttpServerRequest::Method::Post:
        return u"POST"_s;
    case QHttpServerRequest::Method::Head:
        return u"HEAD"_s;
    case QHttpServerRequest::Method::Options:
        return u"OPTIONS"_s;
    case QHttpServerRequest::Method::Patch:
        return u"PATCH"_s;
    default:
        return u"UNKNOWN"_s;
    }
}

// Words the failure of isValidId for the parameter named, so that the session and the row handlers
// answer with the same text.
QString idError(const QString &param)
{
    return u"Invalid `%1` param: Parameter must contain at most 36 chars. Valid chars are a-z, A-Z, 0-9, period, hyphen, and underscore. Can't start with a special char"_s
        .arg(param);
}

// The C locale keeps day and month names in English whatever the machine's language is, and the
// time is moved to UTC first because the GMT suffix is fixed text. The result has the form of the
// date in clearedCookies: Thu, 01-Jan-1970 00:00:01 GMT.
QByteArray cookieDate(const QDateTime &time)
{
    return QLocale::c().toString(time.toUTC(), u"ddd, dd-MMM-yyyy HH:mm:ss 'GMT'"_s).toLatin1();
}

// Appends the parameters after any query the address already has, before a fragment.
QByteArray appendQuery(const QString &address, const QList<std::pair<QString, QString>> &params)
{
    QString base = address;
    QString fragment;
    const qsizetype hash = base.indexOf(u'#');
    if (hash >= 0) {
        fragment = base.mid(hash);
        base.truncate(hash);
    }
    QString query;
    // Only the values are percent-encoded. Keys go in as they are, so callers must pass names that
    // need no encoding, as secret, userId and error do.
    for (const auto &[key, value] : params)
        query += (query.isEmpty() ? QString() : u"&"_s) + key + u'='
            + QString::fromLatin1(QUrl::toPercentEncoding(value));
    // Three cases: no query yet gives a question mark, an address that already ends in ? or &
    // needs nothing, and any other query is continued with an ampersand. The base has lost its
    // fragment by now, so a ? inside the fragment cannot mislead this test.
    const QString separator = !base.contains(u'?')     ? u"?"_s
        : (base.endsWith(u'?') || base.endsWith(u'&')) ? QString()
                                                       : u"&"_s;
    return (base + separator + query + fragment).toUtf8();
}

bool isAllowedRedirect(const QString &address, const QString &projectId)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    if (url.scheme() == u"http"_s || url.scheme() == u"https"_s)
        return url.host() == u"localhost"_s || url.host() == u"127.0.0.1"_s;
    return url.scheme() == u"exp"_s || url.scheme() == u"appwrite-callback-"_s + projectId;
}

// Reports success through the flag, because an empty object is also a valid result. Callers must
// test the flag before they use the object.
QJsonObject parseJsonBody(const QByteArray &body, bool *ok)
{
    *ok = true;
    // An empty or blank body counts as an empty object, so control calls such as reset can be
    // posted without any body.
    if (body.trimmed().isEmpty())
        return {};
    QJsonParseError error;
    // Well-formed JSON that is not an object, such as [1] or 5, also clears the flag; object()
    // then returns an empty object.
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    *ok = error.error == QJsonParseError::NoError && doc.isObject();
    return doc.object();
}

// Marks a control reply as successful. The object is taken by value and the key is inserted last,
// so an "ok" already in it is overwritten.
QJsonObject ok(QJsonObject object = {})
{
    object.insert(u"ok"_s, true);
    return object;
}

// Error shape of the control interface, with a plain ok flag and a text. The API routes use
// HttpReply::error instead, with a type that clients can match on.
HttpReply controlError(int status, const QString &message)
{
    return HttpReply::json(status, QJsonObject {{u"ok"_s, false}, {u"error"_s, message}});
}

// The control interface's view of a user. API clients get the shape that accountJson builds
// instead.
QJsonObject userJson(const User &user)
{
    return QJsonObject {{u"id"_s, user.id},
                        {u"email"_s, user.email},
                        {u"name"_s, user.name},
                        {u"verified"_s, user.verified},
                        {u"labels"_s, QJsonArray::fromStringList(user.labels)}};
}

} // namespace

// Joins the values of a repeated header into one. The name must be given in lower case, since
// handleRequest stores names that way and the comparison is exact. A header that is absent and one
// that is empty both give an empty result.
QByteArray Incoming::header(const QByteArray &lowerCaseName) const
{
    QByteArray out;
    for (const auto &[name, value] : headers) {
        if (name != lowerCaseName)
            continue;
        // Cookie pairs are separated by a semicolon, other repeated headers by a comma. Two cookie
        // headers a=1 and b=2 give "a=1; b=2", which a cookie parser can read as one header.
        if (!out.isEmpty())
            out += lowerCaseName == "cookie" ? "; " : ", ";
        out += value;
    }
    return out;
}

// Builds the hub on the server's own store, so HTTP handlers and realtime connections see the same
// sessions and rows. The test user exists before the first request can arrive, and OAuth sign-ins
// go to that user until /_dev/oauth names another.
DevServer::DevServer(ServerOptions options, QObject *parent)
    : QAbstractHttpServer(parent), _options(std::move(options))
{
    _realtime = new RealtimeHub(_store, _options.projectId, this);
    _oauthUserId = _options.testUser.id;
    ensureTestUser();
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &DevServer::onWebSocket);
    // A call waiting on /_dev/realtime is answered as soon as a connection changes, without
    // waiting for the next timer tick.
    connect(_realtime, &RealtimeHub::connectionsChanged, this, &DevServer::pokeWaiters);
    // Long-poll control calls time out on their own deadline.
    auto *waiterTimer = new QTimer(this);
    // Sets how late a timeout can be noticed: about 50 ms after its deadline. The tick also picks
    // up changes made by control calls, which do not poke the waiters themselves.
    waiterTimer->setInterval(50);
    connect(waiterTimer, &QTimer::timeout, this, &DevServer::pokeWaiters);
    waiterTimer->start();
}

// Binds to the loopback address only. Port 0 lets the system choose a free one; the port really in
// use is returned and also reported by /_dev/health, and 0 means that listening failed.
quint16 DevServer::start(quint16 port)
{
    _port = listen(QHostAddress::LocalHost, port);
    return _port;
}

// Can be called again at any time: an existing user with the configured id is returned as it
// stands, with any changes made to it, and only a missing one is added.
User &DevServer::ensureTestUser()
{
    if (User *existing = _store.user(_options.testUser.id))
        return *existing;
    return _store.addUser(_options.testUser);
}

// Called by the Qt server when handleRequest returns false. The request details are left empty,
// and since writeReply prints only requests with a method, this reply does not appear in the
// verbose output.
void DevServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    Incoming none;
    writeReply(socket, HttpReply::error(404, u"general_route_not_found"_s), none);
}

// Entry point for every HTTP request. True tells Qt that the request has been dealt with, even
// where the answer comes later, as for delayed, held and parked ones, or where the socket was
// simply aborted.
bool DevServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Qt 6.4 asks here before upgrading: answering true without writing hands the socket to the
    // WebSocket server; false makes it answer missingHandler() and close.
    if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
        return request.url().path() == u"/v1/realtime"_s && request.remoteAddress().isLoopback();

    // Copies everything needed out of the Qt request, because delayed and held requests are
    // answered long after this call has returned. Header names are lowered here, which
    // Incoming::header relies on.
    Incoming in;
    in.method = methodName(request.method());
    in.path = request.url().path();
    in.rawQuery = request.url().query(QUrl::FullyEncoded).toUtf8();
    for (const auto &[name, value] : request.headers())
        in.headers.append({name.toLower(), value});
    in.body = request.body();
    in.remote = request.remoteAddress();

    // A second barrier behind the loopback bind in start: a peer from elsewhere loses the
    // connection without any reply.
    if (!in.remote.isLoopback()) {
        socket->abort();
        return true;
    }
    // Comes before the log and the rules, so a test can always read the log or clear a rule
    // without its own calls adding to one or being caught by the other.
    if (in.path.startsWith(u"/_dev/"_s)) {
        control(in, socket);
        return true;
    }
    // A JSON object holds one value per key, so each name is stored with its joined value from
    // Incoming::header. A repeated header writes the same joined text again instead of losing the
    // earlier values.
    QJsonObject headers;
    for (const auto &[name, value] : in.headers)
        headers.insert(QString::fromLatin1(name), QString::fromUtf8(in.header(name)));
    _requestLog.append(QJsonObject {{u"method"_s, in.method},
                                    {u"path"_s, in.path},
                                    {u"query"_s, QString::fromUtf8(in.rawQuery)},
                                    {u"headers"_s, headers},
                                    {u"body"_s, QString::fromUtf8(in.body)}});
    while (_requestLog.size() > requestLogLimit)
        _requestLog.removeFirst();
    // The log entry is written before the request is processed, so requests that a rule fails,
    // drops or holds are recorded too.
    process(in, socket);
    // The request may just have been put on hold, which is what a call waiting on /_dev/held is
    // looking for.
    pokeWaiters();
    return true;
}

// Asks the rules once for this method and path and lets a match replace, cut, postpone or park the
// normal answer. Code that needs the normal answer without another look at the rules calls answer
// or route directly.
void DevServer::process(const Incoming &in, QTcpSocket *socket)
{
    const auto rule = _rules.take(in.method, in.path);
    if (!rule) {
        answer(in, socket);
        return;
    }
    switch (rule->kind) {
    case RouteRule::Kind::Fail: {
        HttpReply reply = HttpReply::error(
            rule->status, rule->type.isEmpty() ? u"general_unknown"_s : rule->type, rule->message);
        reply.status = rule->status; // a test may ask for any status, also one the backend would not pass
        writeReply(socket, reply, in);
        return;
    }
    // With afterApplying the request takes full effect in the store and only its reply is lost, so
    // the client cannot tell whether a write went through. Without it the connection ends with the
    // store untouched.
    case RouteRule::Kind::Drop:
        if (rule->afterApplying)
            route(in);
        socket->abort();
        return;
    // Sends the rule's own status, type and body. route is not called, so nothing in the store
    // changes.
    case RouteRule::Kind::Raw: {
        HttpReply reply = HttpReply::text(rule->status, rule->contentType, rule->body);
        reply.cutAfter = rule->cutAfter;
        writeReply(socket, reply, in);
        return;
    }
    // The request reaches the store only when the timer fires, so it sees the state of that moment
    // and other requests can overtake it. The lambda owns a copy of the request, and the QPointer
    // becomes null if the socket is destroyed meanwhile. A client that has gone by then leaves the
    // store unchanged.
    case RouteRule::Kind::Delay: {
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(rule->delayMs, this, [this, in, guarded] {
            if (guarded && guarded->state() == QAbstractSocket::ConnectedState)
                answer(in, guarded);
        });
        return;
    }
    case RouteRule::Kind::Hold: {
        const QString id = u"held%1"_s.arg(_nextHeldId++);
        // Stays empty unless the rule applies the request now. The release call tells the two
        // cases apart by it: a stored reply is sent as it is, an empty one means that the request
        // still has to run.
        std::optional<HttpReply> reply;
        if (rule->afterApplying)
            reply = route(in);
        _held.append({id, rule->id, in, QPointer<QTcpSocket>(socket), std::move(reply)});
        // A client that gives up takes its entry out of the held list, so counts cover only
        // requests still waiting. The entry is found by id because positions shift as others
        // leave.
        connect(socket, &QAbstractSocket::disconnected, this, [this, id] {
            _held.removeIf([&](const HeldRequest &h) { return h.id == id; });
            pokeWaiters();
        });
        return;
    }
    }
}

// Runs the request and sends the result without consulting the rules. Delayed and released
// requests come through here, so they cannot be caught by a second rule.
void DevServer::answer(const Incoming &in, QTcpSocket *socket)
{
    writeReply(socket, route(in), in);
}

// Single exit for replies. A missing or closed socket is ignored, which lets callers hand over
// sockets whose client may have left.
void DevServer::writeReply(QTcpSocket *socket, const HttpReply &reply, const Incoming &in)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    // A cutAfter of 0 or more asks for a truncated reply; a negative value means a whole one.
    // disconnectFromHost closes only after the bytes already written have gone out, whereas abort
    // would throw them away.
    const bool cut = reply.cutAfter >= 0;
    socket->write(reply.serialize(!cut));
    if (cut)
        socket->disconnectFromHost();
    if (_options.verbose && !in.method.isEmpty())
        std::fprintf(stderr, "%s %s -> %d\n", qPrintable(in.method), qPrintable(in.path), reply.status);
}

// Takes over the sockets that Qt has finished upgrading. handleRequest returns before its own
// logging for upgrades, so the connection is logged here, marked with a websocket flag. The socket
// then passes to the hub, which owns it from there on.
void DevServer::onWebSocket()
{
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
        if (!socket)
            continue;
        const QString path = socket->requestUrl().path();
        _requestLog.append(QJsonObject {{u"method"_s, u"GET"_s},
                                        {u"path"_s, path},
                                        {u"query"_s, socket->requestUrl().query(QUrl::FullyEncoded)},
                                        {u"websocket"_s, true}});
        // Fail and drop rules on the realtime route cut the connection right after the upgrade.
        if (const auto rule = _rules.take(u"GET"_s, path);
            rule && (rule->kind == RouteRule::Kind::Fail || rule->kind == RouteRule::Kind::Drop)) {
            socket->abort();
            continue;
        }
        _realtime->accept(std::move(socket));
    }
}

// Works out who is asking from the request's headers. The session and user pointers lead into the
// store and go stale once that session or user is removed, so handlers that delete sessions must
// copy what they need first. Without a session the user is null too; a non-null user therefore
// implies a non-null session.
DevServer::Caller DevServer::callerOf(const Incoming &in)
{
    Caller caller;
    caller.session = sessionFromHeaders(_store, _options.projectId,
                                        [&in](const QByteArray &name) { return in.header(name); });
    caller.user = caller.session ? _store.user(caller.session->userId) : nullptr;
    // Computed for guests as well, with a null user, so the row handlers can check permissions
    // without treating guests as a special case.
    caller.roles = rolesOf(caller.user, true);
    return caller;
}

// Turns a request into a reply without touching the socket, which is why held and dropped requests
// can be applied without being answered. The checks run in a fixed order: path prefix, project,
// origin, then caller and handler. An earlier failure hides later ones.
HttpReply DevServer::route(const Incoming &in)
{
    static const QRegularExpression rowsPath(u"^/v1/tablesdb/([^/]+)/tables/([^/]+)/rows(?:/([^/]+))?$"_s);
    static const QRegularExpression oauthPath(u"^/v1/account/tokens/oauth2/([^/]+)$"_s);
    static const QRegularExpression sessionPath(u"^/v1/account/sessions/([^/]+)$"_s);

    if (!in.path.startsWith(u"/v1/"_s))
        return HttpReply::htmlError(404, u"general_route_not_found"_s,
                                    defaultErrorMessage(u"general_route_not_found"_s));

    const FormPairs query = decodeFormQuery(in.rawQuery);
    // Must stay ahead of the project check below: oauthToken checks the project itself so that it
    // can answer with an HTML page instead of JSON.
    if (const auto match = oauthPath.match(in.path); match.hasMatch() && in.method == u"GET"_s)
        return oauthToken(in, match.captured(1));

    // The query parameter wins over the header. The header counts only when the query has no
    // project at all.
    const QString project =
        formValue(query, u"project"_s).value_or(QString::fromUtf8(in.header("x-appwrite-project")));
    if (project != _options.projectId)
        return HttpReply::error(404, u"project_not_found"_s);
    // Falls back to the referer when no origin header is sent. Only methods other than GET are
    // tested, so a plain read works from an unregistered origin.
    const QString origin =
        QString::fromUtf8(in.header("origin").isEmpty() ? in.header("referer") : in.header("origin"));
    if (in.method != u"GET"_s && !isRegisteredOrigin(origin, _options.projectId))
        return HttpReply::error(403, u"general_unknown_origin"_s);

    const Caller caller = callerOf(in);
    if (in.path == u"/v1/ping"_s && in.method == u"GET"_s)
        return HttpReply::text(200, "text/plain; charset=UTF-8", "Pong!");
    if (in.path == u"/v1/account"_s && in.method == u"GET"_s)
        return accountGet(caller);
    if (in.path == u"/v1/account/sessions/token"_s && in.method == u"POST"_s)
        return createTokenSession(in, caller);
    if (in.path == u"/v1/account/sessions"_s && in.method == u"DELETE"_s)
        return deleteAllSessions(caller);
    if (const auto match = sessionPath.match(in.path); match.hasMatch() && in.method == u"DELETE"_s)
        return deleteSession(caller, match.captured(1));

    if (const auto match = rowsPath.match(in.path); match.hasMatch()) {
        const QString db = match.captured(1);
        const QString tableId = match.captured(2);
        // Empty when the path stops at /rows, because the last group of the pattern is optional.
        // That is how the listing is told apart from a single row.
        const QString rowId = match.captured(3);
        // A known path with another method, such as POST to /rows, falls through to the general
        // 404 at the end instead of reporting a missing database or table.
        const bool knownMethod = rowId.isEmpty()
            ? in.method == u"GET"_s
            : (in.method == u"GET"_s || in.method == u"PUT"_s || in.method == u"DELETE"_s);
        if (knownMethod) {
            // The database is checked before the table so that the error names the outermost part
            // that is missing.
            if (!_store.hasDatabase(db))
                return HttpReply::error(404, u"database_not_found"_s);
            Table *table = _store.table(db, tableId);
            if (!table)
                return HttpReply::error(404, u"table_not_found"_s);
            if (rowId.isEmpty())
                return listRows(in, caller, *table);
            if (in.method == u"GET"_s)
                return getRow(caller, *table, rowId);
            if (in.method == u"PUT"_s)
                return upsertRow(in, caller, *table, rowId);
            return deleteRow(caller, *table, rowId);
        }
    }
    return HttpReply::error(404, u"general_route_not_found"_s);
}

// Needs a signed-in user. A session whose user no longer exists counts as a guest, because
// callerOf then leaves the user null.
HttpReply DevServer::accountGet(const Caller &caller)
{
    if (!caller.user)
        return HttpReply::error(401, u"general_unauthorized_scope"_s);
    return HttpReply::json(200, _store.accountJson(*caller.user));
}

// Plays the whole provider sign-in in one step: there is no consent page, the browser is sent
// straight on to the success address with a fresh one-time token, or to the failure address.
// createTokenSession later exchanges that token for a session.
HttpReply DevServer::oauthToken(const Incoming &in, const QString &provider)
{
    // Browser route: its failures are HTML pages, not JSON.
    static const QStringList knownProviders {
        u"amazon"_s,     u"apple"_s,         u"auth0"_s,  u"authentik"_s,   u"autodesk"_s,
        u"bitbucket"_s,  u"bitly"_s,         u"box"_s,    u"dailymotion"_s, u"discord"_s,
        u"disqus"_s,     u"dropbox"_s,       u"etsy"_s,   u"facebook"_s,    u"figma"_s,
        u"github"_s,     u"gitlab"_s,        u"google"_s, u"linkedin"_s,    u"microsoft"_s,
        u"notion"_s,     u"oidc"_s,          u"okta"_s,   u"paypal"_s,      u"paypalSandbox"_s,
        u"podio"_s,      u"salesforce"_s,    u"slack"_s,  u"spotify"_s,     u"stripe"_s,
        u"tradeshift"_s, u"tradeshiftBox"_s, u"twitch"_s, u"wordpress"_s,   u"yahoo"_s,
        u"yammer"_s,     u"yandex"_s,        u"zoho"_s,   u"zoom"_s,        u"mock"_s};
    const FormPairs query = decodeFormQuery(in.rawQuery);
    const QString project =
        formValue(query, u"project"_s).value_or(QString::fromUtf8(in.header("x-appwrite-project")));
    if (project != _options.projectId)
        return HttpReply::htmlError(404, u"project_not_found"_s, defaultErrorMessage(u"project_not_found"_s));
    // An unknown provider name is a bad argument with status 400. A known name other than google
    // or mock gets 412, as a provider that is switched off in the project.
    if (!knownProviders.contains(provider))
        return HttpReply::htmlError(
            400, u"general_argument_invalid"_s,
            u"Invalid `provider` param: Value must be one of (%1)"_s.arg(knownProviders.join(u", "_s)));
    if (provider != u"google"_s && provider != u"mock"_s)
        return HttpReply::htmlError(412, u"project_provider_disabled"_s,
                                    defaultErrorMessage(u"project_provider_disabled"_s));
    const QString success =
        formValue(query, u"success"_s).value_or(u"http://localhost/console/auth/oauth2/success"_s);
    const QString failure =
        formValue(query, u"failure"_s).value_or(u"http://localhost/console/auth/oauth2/failure"_s);
    // Both addresses are checked before either is used, so a bad failure address is reported even
    // when the sign-in would succeed. The error names the first one refused, success before
    // failure.
    for (const auto &[param, address] :
         {std::pair {u"success"_s, success}, std::pair {u"failure"_s, failure}}) {
        if (!isAllowedRedirect(address, _options.projectId))
            return HttpReply::htmlError(
                400, u"general_argument_invalid"_s,
                u"Invalid `%1` param: URL host must be one of: localhost, 127.0.0.1"_s.arg(param));
    }
    const QStringList scopes = formArray(query, u"scopes"_s);
    if (scopes.size() > 100
        || std::any_of(scopes.begin(), scopes.end(), [](const QString &s) { return s.size() > 4096; }))
        return HttpReply::htmlError(
            400, u"general_argument_invalid"_s,
            u"Invalid `scopes` param: Value must a valid array no longer than 100 items"_s);

    // Set through /_dev/oauth and kept until changed, so each sign-in fails the same way. The
    // error travels as compact JSON in one query parameter, percent-encoded by appendQuery, and no
    // token is created.
    if (_oauthError) {
        const QByteArray error = QJsonDocument(*_oauthError).toJson(QJsonDocument::Compact);
        return HttpReply::redirect(301, appendQuery(failure, {{u"error"_s, QString::fromUtf8(error)}}));
    }
    // Puts the configured test user back if the chosen id is not in the store. If that id is still
    // unknown, the next lines fall back to the test user, so a token is made out to an existing
    // user.
    if (!_store.user(_oauthUserId))
        ensureTestUser();
    const QString userId = _store.user(_oauthUserId) ? _oauthUserId : _options.testUser.id;
    const OAuthToken token = _store.createToken(userId);
    return HttpReply::redirect(301,
                               appendQuery(success, {{u"secret"_s, token.secret}, {u"userId"_s, userId}}));
}

// Gives the same session value under two names. The _legacy twin has no samesite attribute, for
// clients that cannot handle samesite=None. Expires and Max-Age both come from the session's own
// expiry, so they agree.
QList<QByteArray> DevServer::sessionCookies(const Session &session) const
{
    const QByteArray name = sessionCookieName(_options.projectId).toUtf8();
    const QByteArray value = cookieEncode(BackendStore::sessionValue(session));
    const qint64 maxAge = QDateTime::currentDateTimeUtc().secsTo(session.expire);
    // No domain attribute on a loopback host; no secure flag over plain HTTP.
    const QByteArray attributes = "; expires=" + cookieDate(session.expire)
        + "; Max-Age=" + QByteArray::number(maxAge) + "; path=/; httponly";
    return {name + "_legacy=" + value + attributes, name + '=' + value + attributes + "; samesite=None"};
}

// Names and path must match those in sessionCookies, since a browser replaces a cookie only when
// they do. A Max-Age of 0 with a date in 1970 makes it drop both cookies at once.
QList<QByteArray> DevServer::clearedCookies() const
{
    const QByteArray name = sessionCookieName(_options.projectId).toUtf8();
    const QByteArray attributes =
        "=deleted; expires=Thu, 01-Jan-1970 00:00:01 GMT; Max-Age=0; path=/; httponly";
    return {name + "_legacy" + attributes, name + attributes + "; samesite=None"};
}

// Trades a one-time token for a session. Everything about the body is checked before the token is
// touched, so a malformed request does not use the token up.
HttpReply DevServer::createTokenSession(const Incoming &in, const Caller &caller)
{
    // A caller that is already signed in is refused before its body is read, and its token stays
    // usable.
    if (caller.session)
        return HttpReply::error(401, u"user_session_already_exists"_s);
    bool parsed = false;
    const QJsonObject body = parseJsonBody(in.body, &parsed);
    if (!parsed)
        return HttpReply::error(400, u"general_argument_invalid"_s, u"Invalid JSON body."_s);
    const QJsonValue userId = body.value(u"userId"_s);
    if (!userId.isString() || !isValidId(userId.toString()))
        return HttpReply::error(400, u"general_argument_invalid"_s, idError(u"userId"_s));
    const QJsonValue secret = body.value(u"secret"_s);
    if (!secret.isString() || secret.toString().isEmpty() || secret.toString().size() > 256)
        return HttpReply::error(
            400, u"general_argument_invalid"_s,
            u"Invalid `secret` param: Value must be a valid string and at least 1 chars and no longer than 256 chars"_s);
    // consumeToken takes the token out of the store, so a second attempt with the same secret gets
    // the 401 too. The token is also gone when its user turns out to be missing.
    const auto token = _store.consumeToken(userId.toString(), secret.toString());
    if (!token || !_store.user(token->userId))
        return HttpReply::error(401, u"user_invalid_token"_s);
    const Session &session = _store.createSession(token->userId, u"oauth2"_s);
    HttpReply reply = HttpReply::json(201, _store.sessionJson(session, true));
    // Each cookie needs a Set-Cookie header of its own; unlike most headers these cannot be joined
    // with commas, because the expiry date contains one.
    for (const QByteArray &cookie : sessionCookies(session))
        reply.addHeader("Set-Cookie", cookie);
    // Repeats the session value as JSON for clients that cannot keep the cookie, under the same
    // name that the cookie has.
    reply.addHeader("X-Fallback-Cookies",
                    QJsonDocument(QJsonObject {{sessionCookieName(_options.projectId),
                                                BackendStore::sessionValue(session)}})
                        .toJson(QJsonDocument::Compact));
    // The reply describes the session as the current one, the event does not, since it goes to the
    // user's connections rather than to the client that just signed in.
    _realtime->publishAccount(session.userId,
                              {u"users.%1.sessions.%2.create"_s.arg(session.userId, session.id)},
                              _store.sessionJson(session, false));
    return reply;
}

// Ends one session of the caller. A session of another user gets the same 404 as an unknown id, so
// the reply does not reveal that it exists.
HttpReply DevServer::deleteSession(const Caller &caller, const QString &sessionId)
{
    if (!caller.user)
        return HttpReply::error(401, u"general_unauthorized_scope"_s);
    // The word "current" stands for the caller's own session. The pointer is valid here because a
    // non-null user comes only from a session.
    const QString id = sessionId == u"current"_s ? caller.session->id : sessionId;
    const Session *target = _store.session(id);
    if (!target || target->userId != caller.user->id)
        return HttpReply::error(404, u"user_session_not_found"_s);
    // Worked out before the removal, together with the payload and the user id: afterwards the
    // target is gone, and the caller's session too if it was the same one.
    const bool isCurrent = id == caller.session->id;
    const QJsonObject payload = _store.sessionJson(*target, isCurrent);
    const QString userId = caller.user->id;
    _store.removeSession(id);
    HttpReply reply = HttpReply::noContent();
    // Cookies are cleared only when the caller ended its own session. Ending another one must
    // leave this client signed in.
    if (isCurrent) {
        for (const QByteArray &cookie : clearedCookies())
            reply.addHeader("Set-Cookie", cookie);
        reply.addHeader("X-Fallback-Cookies", "[]");
    }
    _realtime->publishAccount(userId, {u"users.%1.sessions.%2.delete"_s.arg(userId, id)}, payload);
    return reply;
}

// Ends all sessions of the caller, including the one that made the request, so the cookies are
// always cleared here.
HttpReply DevServer::deleteAllSessions(const Caller &caller)
{
    if (!caller.user)
        return HttpReply::error(401, u"general_unauthorized_scope"_s);
    const QString userId = caller.user->id;
    // The payloads are built while the sessions still exist, and the events go out after the
    // removal. Comparing with the caller's session has to happen in this loop as well, as that
    // pointer is stale afterwards.
    QList<std::pair<QString, QJsonObject>> removed;
    for (const auto &[id, s] : _store.sessions()) {
        if (s.userId == userId)
            removed.append({id, _store.sessionJson(s, id == caller.session->id)});
    }
    _store.removeSessionsOf(userId);
    HttpReply reply = HttpReply::noContent();
    for (const QByteArray &cookie : clearedCookies())
        reply.addHeader("Set-Cookie", cookie);
    reply.addHeader("X-Fallback-Cookies", "[]");
    for (const auto &[id, payload] : removed)
        _realtime->publishAccount(userId, {u"users.%1.sessions.%2.delete"_s.arg(userId, id)}, payload);
    return reply;
}

// Parsing and running are separate steps, each of which may return a QueryError in place of its
// result. The parser gets the table so that it can check the queries against it, and the caller's
// roles go into the run, so the result depends on who asks.
HttpReply DevServer::listRows(const Incoming &in, const Caller &caller, Table &table)
{
    const FormPairs query = decodeFormQuery(in.rawQuery);
    const auto plan = parseRowQueries(formArray(query, u"queries"_s), table);
    if (const auto *error = std::get_if<QueryError>(&plan))
        return HttpReply::error(error->status, error->type, error->message);
    const auto result = runRowQuery(std::get<ListPlan>(plan), table, caller.roles);
    if (const auto *error = std::get_if<QueryError>(&result))
        return HttpReply::error(error->status, error->type, error->message);
    const auto &list = std::get<ListResult>(result);
    const QString total = formValue(query, u"total"_s).value_or(u"true"_s);
    if (total != u"true"_s && total != u"false"_s && total != u"1"_s && total != u"0"_s)
        return HttpReply::error(400, u"general_argument_invalid"_s,
                                u"Invalid `total` param: Value must be a valid boolean"_s);
    QJsonArray rows;
    for (const Row *row : list.rows)
        rows.append(BackendStore::rowJson(table, *row));
    // With total=false or total=0 the reply still has the field, set to 0, so a client must not
    // take that as an empty result. The rows are the same either way.
    const bool counted = total == u"true"_s || total == u"1"_s;
    return HttpReply::json(200, QJsonObject {{u"total"_s, counted ? list.total : 0}, {u"rows"_s, rows}});
}

// A row that the caller may not read gives the same 404 as one that does not exist. Read access
// comes from the table, or from the row itself when row security is on.
HttpReply DevServer::getRow(const Caller &caller, Table &table, const QString &rowId)
{
    const auto it = table.rows.find(rowId);
    if (it == table.rows.end()
        || !(permits(table.permissions, u"read"_s, caller.roles)
             || (table.rowSecurity && permits(it->second.permissions, u"read"_s, caller.roles))))
        return HttpReply::error(404, u"row_not_found"_s);
    return HttpReply::json(200, BackendStore::rowJson(table, it->second));
}

// Checks row data against the table's columns and returns either the cleaned object or the error
// reply to send. It knows nothing of the caller, so both the API and the control interface can use
// it.
std::variant<QJsonObject, HttpReply> DevServer::checkRowData(const Table &table,
                                                             const QJsonObject &data) const
{
    QJsonObject clean;
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (it.key().startsWith(u'$'))
            continue; // system keys are the server's
        const Column *column = table.column(it.key());
        if (!column)
            return HttpReply::error(400, u"row_invalid_structure"_s,
                                    u"Invalid document structure: Unknown attribute: \"%1\""_s.arg(it.key()));
        const QJsonValue value = it.value();
        // Null passes the type check of every column type. A column whose type is none of the four
        // below accepts nothing but null.
        bool valid = value.isNull();
        QString expectation;
        if (column->type == u"string"_s) {
            // Length is counted in Unicode code points, not in UTF-16 units. An emoji stored as a
            // surrogate pair is one character here, so ten of them fit a size of 10 although
            // QString::size() would say 20.
            valid = valid || (value.isString() && value.toString().toUcs4().size() <= column->size);
            expectation = u"Value must be a valid string and no longer than %1 chars"_s.arg(column->size);
        } else if (column->type == u"integer"_s) {
            // JSON has only one number type, so an integer is a number without a fractional part:
            // 3 and 3.0 pass, 3.5 does not.
            valid = valid || (value.isDouble() && value.toDouble() == std::floor(value.toDouble()));
            expectation = u"Value must be a valid integer"_s;
        } else if (column->type == u"double"_s) {
            valid = valid || value.isDouble();
            expectation = u"Value must be a valid float"_s;
        } else if (column->type == u"boolean"_s) {
            valid = valid || value.isBool();
            expectation = u"Value must be a valid boolean"_s;
        }
        if (!valid)
            return HttpReply::error(
                400, u"row_invalid_structure"_s,
                u"Invalid document structure: Attribute \"%1\" has invalid type. %2"_s.arg(it.key(),
                                                                                           expectation));
        clean.insert(it.key(), value);
    }
    for (const Column &column : table.columns) {
        if (column.required && clean.value(column.key).isNull())
            return HttpReply::error(
                400, u"row_invalid_structure"_s,
                u"Invalid document structure: Missing required attribute \"%1\""_s.arg(column.key));
    }
    return clean;
}

// Creates or overwrites a row without any access check; callers must have checked both data and
// permissions. The returned reference points into the table's map and stays valid until that row
// is erased.
Row &DevServer::storeRow(Table &table, const QString &rowId, const QJsonObject &data,
                         const std::optional<QStringList> &permissions, const QString &creatorId,
                         bool *created)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto it = table.rows.find(rowId);
    *created = it == table.rows.end();
    if (*created) {
        Row row;
        row.id = rowId;
        // The sequence number is taken only for a new row, so updating a row keeps its number and
        // leaves no gap.
        row.sequence = table.nextSequence++;
        row.createdAt = now;
        // Given permissions are taken as they are, even an empty list. Without them the creator
        // gets read, update and delete; for u1 the first is read("user:u1"). With no creator
        // either, the row has no permissions of its own and access depends on the table's.
        if (permissions)
            row.permissions = *permissions;
        else if (!creatorId.isEmpty())
            row.permissions = {u"read(\"user:%1\")"_s.arg(creatorId), u"update(\"user:%1\")"_s.arg(creatorId),
                               u"delete(\"user:%1\")"_s.arg(creatorId)};
        it = table.rows.emplace(rowId, std::move(row)).first;
    } else if (permissions) {
        // An existing row keeps its permissions unless new ones were given. The creator passed in
        // has no effect here, so another user's update does not change who owns the row.
        it->second.permissions = *permissions;
    }
    // The data is replaced, not merged: a field left out of an update is gone afterwards.
    // createdAt is left alone.
    it->second.data = data;
    it->second.updatedAt = now;
    return it->second;
}

// Creates or replaces a row on PUT. The order is deliberate for the client: malformed input gives
// 400 first, then missing rights give 401, and only an allowed caller learns whether the data fits
// the columns.
HttpReply DevServer::upsertRow(const Incoming &in, const Caller &caller, Table &table, const QString &rowId)
{
    if (!isValidId(rowId))
        return HttpReply::error(400, u"general_argument_invalid"_s, idError(u"rowId"_s));
    bool parsed = false;
    const QJsonObject body = parseJsonBody(in.body, &parsed);
    if (!parsed)
        return HttpReply::error(400, u"general_argument_invalid"_s, u"Invalid JSON body."_s);

    QJsonValue dataValue = body.value(u"data"_s);
    // Data may also arrive as a string that holds JSON, so "{\"a\":1}" is treated like {"a":1}.
    // The string must contain an object; an array inside it is rejected here.
    if (dataValue.isString()) {
        const QJsonDocument doc = QJsonDocument::fromJson(dataValue.toString().toUtf8());
        if (!doc.isObject())
            return HttpReply::error(400, u"general_argument_invalid"_s,
                                    u"Invalid `data` param: Value must be a valid JSON"_s);
        dataValue = doc.object();
    }
    if (dataValue.isArray())
        return HttpReply::error(400, u"row_missing_payload"_s);
    // Null and absent data are both accepted and become an empty object, which allows a request
    // that carries only permissions.
    if (!dataValue.isObject() && !dataValue.isNull() && !dataValue.isUndefined())
        return HttpReply::error(400, u"general_argument_invalid"_s,
                                u"Invalid `data` param: Value must be a valid JSON"_s);
    const QJsonObject data = dataValue.toObject();

    const QJsonValue permissionsValue = body.value(u"permissions"_s);
    // Stays empty when the request has no permissions, which differs from an empty list: storeRow
    // keeps or defaults the permissions in the first case and sets none in the second.
    std::optional<QStringList> permissions;
    if (permissionsValue.isArray()) {
        QStringList list;
        for (const QJsonValue &entry : permissionsValue.toArray()) {
            const auto permission = parsePermission(entry.toString());
            // "create" is refused because it has no meaning on a row that already exists. An entry
            // that is not a string reads as empty text and is refused as well.
            if (!entry.isString() || !permission || permission->action == u"create"_s)
                return HttpReply::error(
                    400, u"general_argument_invalid"_s,
                    u"Invalid `permissions` param: Permission \"%1\" is not allowed. Must be one of: read, update, delete, write."_s
                        .arg(entry.toString()));
            if (!isValidRole(permission->role))
                return HttpReply::error(
                    400, u"general_argument_invalid"_s,
                    u"Invalid `permissions` param: Role \"%1\" is not allowed."_s.arg(permission->role));
            list.append(entry.toString());
        }
        // The limit applies to the list as sent, before expandWrite can lengthen it.
        if (list.size() > 100)
            return HttpReply::error(
                400, u"general_argument_invalid"_s,
                u"Invalid `permissions` param: Value must a valid array no longer than 100 items"_s);
        permissions = expandWrite(list);
    } else if (!permissionsValue.isNull() && !permissionsValue.isUndefined()) {
        return HttpReply::error(400, u"general_argument_invalid"_s,
                                u"Invalid `permissions` param: Value must be a valid array"_s);
    }
    if (data.isEmpty() && !permissions)
        return HttpReply::error(400, u"row_missing_payload"_s);

    // A caller may only hand out roles it holds itself.
    if (permissions) {
        // The list was fully parsed above, so the parse result is used here without a test. The
        // control interface skips this check, which lets a test store rows for roles that no
        // caller holds.
        for (const QString &text : *permissions) {
            if (!caller.roles.contains(parsePermission(text)->role))
                return HttpReply::error(
                    401, u"user_unauthorized"_s,
                    u"Permissions must be one of: (%1)"_s.arg(caller.roles.join(u", "_s)));
        }
    }
    // Whether the row exists decides which right is needed. Creating needs the table's create
    // permission, since there is no row yet that could grant anything. Updating is allowed by the
    // table or, with row security on, by the row's own permissions as they stand before this
    // request.
    const auto existing = table.rows.find(rowId);
    const bool allowed = existing == table.rows.end() ? permits(table.permissions, u"create"_s, caller.roles)
                                                      : permits(table.permissions, u"update"_s, caller.roles)
            || (table.rowSecurity && permits(existing->second.permissions, u"update"_s, caller.roles));
    if (!allowed)
        return HttpReply::error(401, u"user_unauthorized"_s);

    auto checked = checkRowData(table, data);
    if (auto *error = std::get_if<HttpReply>(&checked))
        return *error;
    bool created = false;
    const Row &row = storeRow(table, rowId, std::get<QJsonObject>(checked), permissions,
                              caller.user ? caller.user->id : QString(), &created);
    _realtime->publishRow(table, row, u"upsert"_s);
    return HttpReply::json(200, BackendStore::rowJson(table, row));
}

// Unlike getRow, a row that exists but may not be deleted gives 401 rather than 404.
HttpReply DevServer::deleteRow(const Caller &caller, Table &table, const QString &rowId)
{
    const auto it = table.rows.find(rowId);
    if (it == table.rows.end())
        return HttpReply::error(404, u"row_not_found"_s);
    if (!permits(table.permissions, u"delete"_s, caller.roles)
        && !(table.rowSecurity && permits(it->second.permissions, u"delete"_s, caller.roles)))
        return HttpReply::error(401, u"user_unauthorized"_s);
    // The copy outlives the erase, because the event after it still needs the row's content and
    // permissions.
    const Row removed = it->second;
    table.rows.erase(it);
    _realtime->publishRow(table, removed, u"delete"_s);
    return HttpReply::noContent();
}

// ---- control interface ----

void DevServer::control(const Incoming &in, QTcpSocket *socket)
{
    // The body is parsed for GET calls too; they pass because an empty body counts as an empty
    // object.
    bool parsed = false;
    const QJsonObject body = parseJsonBody(in.body, &parsed);
    if (!parsed) {
        writeReply(socket, controlError(400, u"body must be a JSON object"_s), in);
        return;
    }
    // No reply here means that controlRoute has parked the socket and pokeWaiters will answer it
    // later. Writing anything now would give the client two answers.
    if (auto reply = controlRoute(in, body, socket))
        writeReply(socket, *reply, in);
}

// Long polling: answers at once if the condition holds already, otherwise keeps the socket and the
// test for pokeWaiters. The callback runs after the control call has ended, so it must capture its
// values by copy.
void DevServer::park(QTcpSocket *socket, const Incoming &in,
                     std::function<std::optional<QJsonObject>()> ready)
{
    const FormPairs query = decodeFormQuery(in.rawQuery);
    // Text that is not a number becomes 0, so such a call times out at the next check unless its
    // condition is met at once.
    const int timeoutMs = formValue(query, u"timeoutMs"_s).value_or(QString::number(defaultWaitMs)).toInt();
    if (auto now = ready()) {
        writeReply(socket, HttpReply::json(200, ok(*now)), in);
        return;
    }
    _waiters.append(
        {QPointer<QTcpSocket>(socket), std::move(ready), QDateTime::currentMSecsSinceEpoch() + timeoutMs});
}

void DevServer::pokeWaiters()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const Incoming none;
    // The index moves on only when a waiter stays. Removing one shifts the next into its place,
    // and advancing then would skip it.
    for (qsizetype i = 0; i < _waiters.size();) {
        Waiter &waiter = _waiters[i];
        if (!waiter.socket || waiter.socket->state() != QAbstractSocket::ConnectedState) {
            _waiters.removeAt(i);
            continue;
        }
        // The condition is tested before the deadline, so a waiter whose condition is met exactly
        // when its time runs out still gets the result.
        if (auto result = waiter.ready()) {
            writeReply(waiter.socket, HttpReply::json(200, ok(*result)), none);
            _waiters.removeAt(i);
            continue;
        }
        // A timeout is sent with status 200 and ok set to false, so callers must look at the flag
        // and not only at the status.
        if (now >= waiter.deadlineMs) {
            writeReply(waiter.socket,
                       HttpReply::json(200, QJsonObject {{u"ok"_s, false}, {u"error"_s, u"timed out"_s}}),
                       none);
            _waiters.removeAt(i);
            continue;
        }
        ++i;
    }
}

// Lists only requests whose socket object still exists, and the count is taken from that list, so
// the two agree.
QJsonObject DevServer::heldJson() const
{
    QJsonArray held;
    for (const HeldRequest &h : _held) {
        if (h.socket)
            held.append(QJsonObject {{u"id"_s, h.id},
                                     {u"ruleId"_s, h.ruleId},
                                     {u"method"_s, h.request.method},
                                     {u"path"_s, h.request.path}});
    }
    return QJsonObject {{u"count"_s, held.size()}, {u"held"_s, held}};
}

// Counts the connections that meet both filters; an empty filter matches everything. The filters
// affect only "matching": with three connections, one of them for user u1, a query for u1 gives
// count 3, matching 1 and lists all three.
QJsonObject DevServer::realtimeJson(const QString &userId, const QString &channel, int *matching) const
{
    const QJsonArray connections = _realtime->describe();
    int count = 0;
    for (const QJsonValue &c : connections) {
        const QJsonObject connection = c.toObject();
        const bool userMatches = userId.isEmpty() || connection.value(u"userId"_s).toString() == userId;
        const bool channelMatches =
            channel.isEmpty() || connection.value(u"channels"_s).toArray().contains(channel);
        if (userMatches && channelMatches)
            ++count;
    }
    *matching = count;
    return QJsonObject {
        {u"count"_s, connections.size()}, {u"matching"_s, count}, {u"connections"_s, connections}};
}

QJsonObject DevServer::stateJson() const
{
    QJsonArray users;
    for (const auto &[id, user] : _store.users())
        users.append(userJson(user));
    QJsonArray sessions;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto &[id, s] : _store.sessions())
        sessions.append(QJsonObject {{u"id"_s, s.id},
                                     {u"userId"_s, s.userId},
                                     {u"provider"_s, s.provider},
                                     {u"expire"_s, formatDateTime(s.expire)},
                                     {u"expired"_s, s.expire <= now}});
    QJsonObject tables;
    // Rows are grouped under the store's own key, "<db>/<table>". Tables without rows appear with
    // an empty array.
    for (const auto &[key, table] : _store.tables()) {
        QJsonArray rows;
        for (const auto &[id, row] : table.rows)
            rows.append(BackendStore::rowJson(table, row));
        tables.insert(key, rows);
    }
    return QJsonObject {{u"projectId"_s, _options.projectId},
                        {u"users"_s, users},
                        {u"sessions"_s, sessions},
                        {u"rows"_s, tables},
                        {u"rules"_s, _rules.toJson()},
                        {u"held"_s, heldJson().value(u"held"_s)},
                        {u"realtime"_s, _realtime->describe()}};
}

// Returns the reply to send, or nothing once the socket has been parked. Handlers here act with
// full rights: they change the store directly, without session, origin or permission checks.
std::optional<HttpReply> DevServer::controlRoute(const Incoming &in, const QJsonObject &body,
                                                 QTcpSocket *socket)
{
    const QString &path = in.path;
    const bool post = in.method == u"POST"_s;
    const bool get = in.method == u"GET"_s;
    const FormPairs query = decodeFormQuery(in.rawQuery);

    if (get && path == u"/_dev/health"_s)
        return HttpReply::json(200, ok({{u"projectId"_s, _options.projectId}, {u"port"_s, _port}}));
    if (get && path == u"/_dev/state"_s)
        return HttpReply::json(200, ok(stateJson()));
    if (get && path == u"/_dev/requests"_s)
        return HttpReply::json(200, ok({{u"requests"_s, _requestLog}}));
    if (post && path == u"/_dev/requests/clear"_s) {
        _requestLog = {};
        return HttpReply::json(200, ok());
    }
    if (post && path == u"/_dev/reset"_s) {
        _store.clearRows();
        // Walks over a copy, because removeSession erases from the map that would otherwise be
        // iterated. Users are not removed by a reset, including those added through /_dev/users.
        for (const auto &[id, s] : std::map(_store.sessions()))
            _store.removeSession(id);
        _rules.clear();
        _requestLog = {};
        _oauthError.reset();
        _oauthUserId = _options.testUser.id;
        for (const HeldRequest &h : _held) {
            if (h.socket)
                h.socket->abort();
        }
        _held.clear();
        _realtime->closeAll(false);
        return HttpReply::json(200, ok());
    }
    if (post && path == u"/_dev/users"_s) {
        User user;
        user.id = body.value(u"id"_s).toString();
        // A missing or empty id gets a generated one; a given id has to pass the same check as ids
        // from the API.
        if (user.id.isEmpty())
            user.id = uniqueId();
        if (!isValidId(user.id))
            return controlError(400, u"invalid user id"_s);
        user.email = body.value(u"email"_s).toString();
        user.name = body.value(u"name"_s).toString();
        user.verified = body.value(u"verified"_s).toBool(true);
        for (const QJsonValue &label : body.value(u"labels"_s).toArray())
            user.labels.append(label.toString());
        return HttpReply::json(200, ok({{u"user"_s, userJson(_store.addUser(user))}}));
    }
    // Signs a user in without the OAuth round trip. The reply gives the session value both raw and
    // encoded for a cookie header, so a test can use whichever its client needs. No realtime event
    // is sent.
    if (post && path == u"/_dev/sessions"_s) {
        const QString userId = body.value(u"userId"_s).toString();
        if (!_store.user(userId))
            return controlError(404, u"no such user"_s);
        const Session &session =
            _store.createSession(userId, body.value(u"provider"_s).toString(u"oauth2"_s));
        const QString value = BackendStore::sessionValue(session);
        return HttpReply::json(200,
                               ok({{u"sessionId"_s, session.id},
                                   {u"userId"_s, userId},
                                   {u"session"_s, value},
                                   {u"cookieName"_s, sessionCookieName(_options.projectId)},
                                   {u"cookieValue"_s, QString::fromLatin1(cookieEncode(value))},
                                   {u"expire"_s, formatDateTime(session.expire)}}));
    }
    // Both calls pick sessions by id, by user or by either. Empty filters match nothing, so a call
    // without them changes no session and reports a count of 0.
    if (post && (path == u"/_dev/sessions/expire"_s || path == u"/_dev/sessions/revoke"_s)) {
        const QString sessionId = body.value(u"sessionId"_s).toString();
        const QString userId = body.value(u"userId"_s).toString();
        // Ids are collected first and acted on afterwards, because removing a session while
        // walking the map would invalidate the iterator.
        QStringList ids;
        for (const auto &[id, s] : _store.sessions()) {
            if ((!sessionId.isEmpty() && id == sessionId) || (!userId.isEmpty() && s.userId == userId))
                ids.append(id);
        }
        for (const QString &id : ids) {
            // Expiring moves the end one second into the past but keeps the session in the store,
            // so /_dev/state still shows it as expired. Revoking removes it altogether.
            if (path.endsWith(u"expire"_s))
                _store.session(id)->expire = QDateTime::currentDateTimeUtc().addSecs(-1);
            else
                _store.removeSession(id);
        }
        return HttpReply::json(200, ok({{u"count"_s, ids.size()}}));
    }
    if (post && path == u"/_dev/oauth"_s) {
        if (body.contains(u"userId"_s)) {
            const QString userId = body.value(u"userId"_s).toString();
            if (!_store.user(userId))
                return controlError(404, u"no such user"_s);
            // The user is checked before anything changes, so a call with an unknown user leaves
            // the current settings alone.
            _oauthUserId = userId;
        }
        // An error object wins over the deny flag, and a call with neither lifts the denial. A
        // call that only switches the user therefore also makes sign-ins succeed again.
        if (body.value(u"error"_s).isObject())
            _oauthError = body.value(u"error"_s).toObject();
        else if (body.value(u"deny"_s).toBool())
            _oauthError =
                QJsonObject {{u"message"_s, u"The Google OAuth2 provider returned an error: access_denied"_s},
                             {u"type"_s, u"user_oauth2_provider_error"_s},
                             {u"code"_s, 424}};
        else
            _oauthError.reset();
        return HttpReply::json(200,
                               ok({{u"userId"_s, _oauthUserId}, {u"denying"_s, _oauthError.has_value()}}));
    }
    if (post && path == u"/_dev/tables"_s) {
        Table table;
        table.databaseId = body.value(u"databaseId"_s).toString(u"todo_db"_s);
        table.id = body.value(u"tableId"_s).toString();
        if (!isValidId(table.databaseId) || !isValidId(table.id))
            return controlError(400, u"invalid databaseId or tableId"_s);
        for (const QJsonValue &c : body.value(u"columns"_s).toArray()) {
            const QJsonObject column = c.toObject();
            // Columns default to optional strings of size 255. The type text is not checked here,
            // and checkRowData lets only null into a column of a type it does not know.
            table.columns.append(
                Column {column.value(u"key"_s).toString(), column.value(u"type"_s).toString(u"string"_s),
                        column.value(u"size"_s).toInt(255), column.value(u"required"_s).toBool(false)});
        }
        const QJsonValue permissions = body.value(u"permissions"_s);
        // An empty array gives a table without any permissions, while leaving the field out lets
        // signed-in users create rows. With row security on by default, those rows are then
        // governed by their own permissions.
        if (permissions.isArray()) {
            for (const QJsonValue &p : permissions.toArray())
                table.permissions.append(p.toString());
        } else {
            table.permissions = {u"create(\"users\")"_s};
        }
        table.rowSecurity = body.value(u"rowSecurity"_s).toBool(true);
        _store.defineTable(table);
        return HttpReply::json(200, ok());
    }
    if (post && (path == u"/_dev/rows"_s || path == u"/_dev/rows/delete"_s)) {
        Table *table = _store.table(body.value(u"databaseId"_s).toString(u"todo_db"_s),
                                    body.value(u"tableId"_s).toString());
        if (!table)
            return controlError(404, u"no such table"_s);
        // With events set to false the change is made silently, which lets a test set up rows that
        // a connected client has not been told about.
        const bool events = body.value(u"events"_s).toBool(true);
        QString rowId = body.value(u"rowId"_s).toString();
        if (path.endsWith(u"delete"_s)) {
            // Deleting a row that is not there is no error; the reply says deleted false, so
            // clean-up calls can be repeated.
            const auto it = table->rows.find(rowId);
            if (it == table->rows.end())
                return HttpReply::json(200, ok({{u"deleted"_s, false}}));
            const Row removed = it->second;
            table->rows.erase(it);
            if (events)
                _realtime->publishRow(*table, removed, u"delete"_s);
            return HttpReply::json(200, ok({{u"deleted"_s, true}}));
        }
        if (rowId.isEmpty())
            rowId = uniqueId();
        if (!isValidId(rowId))
            return controlError(400, u"invalid rowId"_s);
        // Columns are checked as for API writes, so a test cannot store data here that upsertRow
        // would reject.
        auto checked = checkRowData(*table, body.value(u"data"_s).toObject());
        if (auto *error = std::get_if<HttpReply>(&checked))
            return *error;
        std::optional<QStringList> permissions;
        if (body.value(u"permissions"_s).isArray()) {
            QStringList list;
            for (const QJsonValue &p : body.value(u"permissions"_s).toArray()) {
                if (!parsePermission(p.toString()))
                    return controlError(400, u"invalid permission: "_s + p.toString());
                list.append(p.toString());
            }
            permissions = expandWrite(list);
        }
        // Without permissions the row belongs to its "ownerId", as the app writes rows.
        const QString owner = body.value(u"data"_s).toObject().value(u"ownerId"_s).toString();
        bool created = false;
        const Row &row =
            storeRow(*table, rowId, std::get<QJsonObject>(checked), permissions, owner, &created);
        // The action name can be chosen, so a test can have the same change announced as something
        // other than an upsert.
        if (events)
            _realtime->publishRow(*table, row, body.value(u"action"_s).toString(u"upsert"_s));
        return HttpReply::json(200,
                               ok({{u"row"_s, BackendStore::rowJson(*table, row)}, {u"created"_s, created}}));
    }
    // One handler serves all rule routes: the path picks the kind and fromJson checks the body for
    // it. The returned ruleId is what rules/clear, held and release use to refer to the rule.
    static const QHash<QString, RouteRule::Kind> ruleKinds {{u"/_dev/fail"_s, RouteRule::Kind::Fail},
                                                            {u"/_dev/drop"_s, RouteRule::Kind::Drop},
                                                            {u"/_dev/hold"_s, RouteRule::Kind::Hold},
                                                            {u"/_dev/delay"_s, RouteRule::Kind::Delay},
                                                            {u"/_dev/raw"_s, RouteRule::Kind::Raw}};
    if (post && ruleKinds.contains(path)) {
        QString reason;
        auto rule = RouteRules::fromJson(ruleKinds.value(path), body, &reason);
        if (!rule)
            return controlError(400, reason);
        return HttpReply::json(200, ok({{u"ruleId"_s, _rules.add(std::move(*rule))}}));
    }
    if (get && path == u"/_dev/rules"_s)
        return HttpReply::json(200, ok({{u"rules"_s, _rules.toJson()}}));
    if (post && path == u"/_dev/rules/clear"_s) {
        // The mere presence of ruleId selects the removal of one rule. Without that key all rules
        // go.
        if (body.contains(u"ruleId"_s))
            return HttpReply::json(200,
                                   ok({{u"removed"_s, _rules.remove(body.value(u"ruleId"_s).toString())}}));
        _rules.clear();
        return HttpReply::json(200, ok());
    }
    if (get && path == u"/_dev/held"_s) {
        // Defaults to 0, which is met at once, so a plain call returns the current list and only
        // atLeast makes it wait.
        const int atLeast = formValue(query, u"atLeast"_s).value_or(u"0"_s).toInt();
        park(socket, in, [this, atLeast]() -> std::optional<QJsonObject> {
            QJsonObject held = heldJson();
            if (held.value(u"count"_s).toInt() >= atLeast)
                return held;
            return std::nullopt;
        });
        return std::nullopt;
    }
    // Lets held requests go. An empty filter matches everything, and when both are given both must
    // match, so a call without filters releases all of them.
    if (post && path == u"/_dev/release"_s) {
        const QString heldId = body.value(u"heldId"_s).toString();
        const QString ruleId = body.value(u"ruleId"_s).toString();
        const bool drop = body.value(u"drop"_s).toBool(false);
        // Matches leave the held list before any of them is answered. Aborting a socket runs the
        // disconnect handler from process, which edits that same list and must not do so in the
        // middle of the walk.
        QList<HeldRequest> released;
        for (qsizetype i = 0; i < _held.size();) {
            const HeldRequest &h = _held[i];
            if ((heldId.isEmpty() || h.id == heldId) && (ruleId.isEmpty() || h.ruleId == ruleId))
                released.append(_held.takeAt(i));
            else
                ++i;
        }
        int count = 0;
        // Only requests whose client is still connected are counted. A stored reply is sent
        // unchanged, even if the store has moved on since; otherwise the request runs now, against
        // the present state and without passing the rules again.
        for (const HeldRequest &h : released) {
            if (!h.socket || h.socket->state() != QAbstractSocket::ConnectedState)
                continue;
            ++count;
            if (drop)
                h.socket->abort();
            else if (h.reply)
                writeReply(h.socket, *h.reply, h.request);
            else
                answer(h.request, h.socket);
        }
        return HttpReply::json(200, ok({{u"released"_s, count}}));
    }
    if (get && path == u"/_dev/realtime"_s) {
        const int atLeast = formValue(query, u"atLeast"_s).value_or(u"0"_s).toInt();
        const QString userId = formValue(query, u"userId"_s).value_or(QString());
        const QString channel = formValue(query, u"channel"_s).value_or(QString());
        park(socket, in, [this, atLeast, userId, channel]() -> std::optional<QJsonObject> {
            int matching = 0;
            QJsonObject result = realtimeJson(userId, channel, &matching);
            // Waits on the filtered number, not on the total. A test can thus wait until one user
            // is subscribed to one channel, whatever other connections are open.
            if (matching >= atLeast)
                return result;
            return std::nullopt;
        });
        return std::nullopt;
    }
    if (post && path == u"/_dev/realtime/close"_s)
        return HttpReply::json(
            200, ok({{u"closed"_s, _realtime->closeAll(body.value(u"graceful"_s).toBool(false))}}));
    // Reached for unknown paths and also for known ones called with the wrong method, which is why
    // the message names both.
    return controlError(404, u"unknown control route "_s + in.method + u' ' + path);
}

} // namespace velkin::devserver
