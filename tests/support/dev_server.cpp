/*
 * Runs the development server as a child process and steers it from a test over local HTTP.
 * start() launches it and learns the port from its first output line; until then, and again after
 * stop(), the port is 0 and control calls fail at once. Nearly all other methods are thin wrappers
 * that build a JSON body, send it through control() and pick one field from the answer. control()
 * blocks its caller but keeps the Qt event loop turning, so client code under test in the same
 * thread goes on working meanwhile. A failed call yields an empty or zero field plus a warning in
 * the log, not an exception.
 */
#include "support/dev_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace velkin::test {

namespace {

// Applies separately to the launch and to each wait for output, so a slow start can take longer
// than this in total.
constexpr int startTimeoutMs = 20000;
// Server-side waits get this long; the client-side bound is a little longer so the server answers first.
constexpr int waitTimeoutMs = 20000;

// Twenty random hex digits, so servers started by different tests practically never share a
// project id. bounded(16) gives 0 to 15, which matches the sixteen digits it indexes.
QString randomProjectId()
{
    QString id;
    for (int i = 0; i < 20; ++i)
        id.append(QLatin1Char("0123456789abcdef"[QRandomGenerator::global()->bounded(16)]));
    return id;
}

} // namespace

// Starts nothing; it only settles the ids. They are read back out of the extra arguments where
// given, so that the object reports the same user and project as the server is told to use.
DevServerProcess::DevServerProcess(QStringList extraArgs)
    : _extraArgs(std::move(extraArgs)), _projectId(randomProjectId()),
      _testUserId(QString::fromLatin1(defaultTestUserId))
{
    // The server listens on the loopback address, so a proxy set up on the machine must not get
    // between.
    _network.setProxy(QNetworkProxy::NoProxy);
    // indexOf() gives -1 for a missing flag, and the second test covers a flag that comes last
    // without a value. The value has the form id:email:name, so "ann:mail:Ann" sets the user id to
    // "ann".
    const qsizetype userArg = _extraArgs.indexOf(u"--test-user"_s);
    if (userArg >= 0 && userArg + 1 < _extraArgs.size())
        _testUserId = _extraArgs.at(userArg + 1).section(u':', 0, 0);
    const qsizetype projectArg = _extraArgs.indexOf(u"--project"_s);
    if (projectArg >= 0 && projectArg + 1 < _extraArgs.size())
        _projectId = _extraArgs.at(projectArg + 1);
}

DevServerProcess::~DevServerProcess()
{
    // Ends the child with its owner, also when a test returns early on a failed check.
    stop();
}

// Can be called again to restart: it first stops a running server, and the port may be another one
// afterwards. On failure it returns false with the reason in _error, and the process object stays
// until the next start() or stop().
bool DevServerProcess::start()
{
    stop();
    _process = std::make_unique<QProcess>();
    // Keeps error output out of the stream that carries the LISTENING line and lets the failure
    // branch below quote it separately.
    _process->setProcessChannelMode(QProcess::SeparateChannels);
    _process->setReadChannel(QProcess::StandardOutput);
    // Port 0 leaves the choice to the server, so parallel tests don't compete for a fixed number;
    // this is why the port must be read back. The last flag ties the server's life to the input
    // pipe held by this process.
    QStringList args {u"--port"_s, u"0"_s, u"--exit-on-stdin-close"_s};
    // The defaults are added only when the caller gave no such flag, so neither one is passed
    // twice.
    if (!_extraArgs.contains(u"--project"_s))
        args << u"--project"_s << _projectId;
    if (!_extraArgs.contains(u"--test-user"_s))
        args << u"--test-user"_s
             << u"%1:%2:%3"_s.arg(QLatin1String(defaultTestUserId), QLatin1String(defaultTestUserEmail),
                                  QLatin1String(defaultTestUserName));
    args += _extraArgs;
    _process->start(QStringLiteral(VELKIN_DEV_SERVER_PATH), args);
    if (!_process->waitForStarted(startTimeoutMs)) {
        _error =
            u"cannot start %1: %2"_s.arg(QStringLiteral(VELKIN_DEV_SERVER_PATH), _process->errorString());
        return false;
    }
    QByteArray line;
    // canReadLine() comes first because a single read may already have buffered the full line, and
    // waiting for more would then run into the time-out. The wait also ends with failure when the
    // process exits early.
    while (!line.endsWith('\n')) {
        if (!_process->canReadLine() && !_process->waitForReadyRead(startTimeoutMs)) {
            _error = u"dev server gave no LISTENING line: "_s
                + QString::fromUtf8(_process->readAllStandardError());
            return false;
        }
        if (_process->canReadLine())
            line = _process->readLine();
    }
    // "LISTENING 8123" splits into two parts and sets the port to 8123. Another word, another
    // number of parts, text that is no number, or port 0 is refused.
    const QList<QByteArray> parts = line.trimmed().split(' ');
    bool ok = false;
    if (parts.size() == 2 && parts.at(0) == "LISTENING")
        _port = static_cast<quint16>(parts.at(1).toUInt(&ok));
    if (!ok || _port == 0) {
        _error = u"unexpected first line from dev server: "_s + QString::fromUtf8(line);
        return false;
    }
    return true;
}

// Does nothing without a process. Otherwise it closes the input pipe, which the server was told to
// treat as a signal to exit, asks it to terminate, and kills it if it is still there after five
// seconds.
void DevServerProcess::stop()
{
    if (!_process)
        return;
    if (_process->state() != QProcess::NotRunning) {
        _process->closeWriteChannel();
        _process->terminate();
        if (!_process->waitForFinished(5000)) {
            _process->kill();
            _process->waitForFinished(5000);
        }
    }
    _process.reset();
    // Makes control() refuse calls from now on instead of contacting a port that may belong to
    // another program.
    _port = 0;
}

// A process that is still starting doesn't count as running, nor does a missing one.
bool DevServerProcess::isRunning() const
{
    return _process && _process->state() == QProcess::Running;
}

QString DevServerProcess::baseUrl() const
{
    return u"http://127.0.0.1:%1"_s.arg(_port);
}

// The API under test and the /_dev control routes share one port and differ only in the path.
QString DevServerProcess::endpoint() const
{
    return baseUrl() + u"/v1"_s;
}

// Sends one control request and waits for its answer. The result is never empty: a transport
// failure, a time-out or an unreadable answer becomes an object with "ok" false and an "error"
// text, so callers can read fields without checking first.
QJsonObject DevServerProcess::control(const QByteArray &method, const QString &path, const QJsonObject &body,
                                      int timeoutMs)
{
    if (_port == 0)
        return QJsonObject {{u"ok"_s, false}, {u"error"_s, u"dev server not started"_s}};
    QNetworkRequest request(QUrl(baseUrl() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setTransferTimeout(timeoutMs);
    // A body passed along with GET is ignored; such calls put their parameters into the path.
    const QByteArray payload =
        method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    QNetworkReply *reply = _network.sendCustomRequest(request, method, payload);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A second bound in case the reply doesn't end by its own transfer time-out. It fires five
    // seconds later, for example after 25000 ms for a 20000 ms call, so the reply normally gets to
    // report first.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, &loop, &QEventLoop::quit);
    safety.start(timeoutMs + 5000);
    // If the reply had already finished, its signal would be gone and the loop would sit until the
    // safety timer fired.
    if (!reply->isFinished())
        loop.exec();
    QJsonObject answer;
    if (!reply->isFinished()) {
        reply->abort();
        answer = QJsonObject {{u"ok"_s, false}, {u"error"_s, u"control call timed out"_s}};
    } else {
        // Content that isn't a JSON object parses to an empty one, which is then replaced by the
        // network error text. An error status with a JSON body keeps the server's own answer.
        answer = QJsonDocument::fromJson(reply->readAll()).object();
        if (answer.isEmpty())
            answer = QJsonObject {{u"ok"_s, false}, {u"error"_s, reply->errorString()}};
    }
    reply->deleteLater();
    // An answer without an "ok" field counts as failed for this warning too, but it is still
    // returned unchanged.
    if (!answer.value(u"ok"_s).toBool())
        qWarning("dev server control %s %s failed: %s", method.constData(), qPrintable(path),
                 qPrintable(answer.value(u"error"_s).toString()));
    return answer;
}

QJsonObject DevServerProcess::createUser(const QString &id, const QString &email, const QString &name,
                                         bool verified)
{
    return control("POST", u"/_dev/users"_s,
                   {{u"id"_s, id}, {u"email"_s, email}, {u"name"_s, name}, {u"verified"_s, verified}})
        .value(u"user"_s)
        .toObject();
}

// The values fill DevSession by position, so their order must follow its fields. After a failed
// call they are empty strings.
DevSession DevServerProcess::createSession(const QString &userId)
{
    const QJsonObject answer = control("POST", u"/_dev/sessions"_s, {{u"userId"_s, userId}});
    return DevSession {answer.value(u"sessionId"_s).toString(), answer.value(u"userId"_s).toString(),
                       answer.value(u"session"_s).toString(), answer.value(u"cookieName"_s).toString(),
                       answer.value(u"cookieValue"_s).toString()};
}

// Returns 0 both when nothing matched and when the call failed; only the logged warning tells them
// apart.
int DevServerProcess::expireSession(const QString &sessionId)
{
    return control("POST", u"/_dev/sessions/expire"_s, {{u"sessionId"_s, sessionId}})
        .value(u"count"_s)
        .toInt();
}

int DevServerProcess::revokeSession(const QString &sessionId)
{
    return control("POST", u"/_dev/sessions/revoke"_s, {{u"sessionId"_s, sessionId}})
        .value(u"count"_s)
        .toInt();
}

// Uses the same route as expireSession(), but names a user in place of a single session.
int DevServerProcess::expireSessionsOf(const QString &userId)
{
    return control("POST", u"/_dev/sessions/expire"_s, {{u"userId"_s, userId}}).value(u"count"_s).toInt();
}

int DevServerProcess::revokeSessionsOf(const QString &userId)
{
    return control("POST", u"/_dev/sessions/revoke"_s, {{u"userId"_s, userId}}).value(u"count"_s).toInt();
}

QJsonObject DevServerProcess::seedRow(const QString &tableId, const QString &rowId, const QJsonObject &data,
                                      const QStringList &permissions, bool events, const QString &databaseId)
{
    QJsonObject body {{u"databaseId"_s, databaseId},
                      {u"tableId"_s, tableId},
                      {u"rowId"_s, rowId},
                      {u"data"_s, data},
                      {u"events"_s, events}};
    // An empty list leaves the key out altogether, so the server sees no permissions given and not
    // an explicit empty set.
    if (!permissions.isEmpty())
        body.insert(u"permissions"_s, QJsonArray::fromStringList(permissions));
    return control("POST", u"/_dev/rows"_s, body).value(u"row"_s).toObject();
}

bool DevServerProcess::deleteRowAsOtherDevice(const QString &tableId, const QString &rowId, bool events,
                                              const QString &databaseId)
{
    return control("POST", u"/_dev/rows/delete"_s,
                   {{u"databaseId"_s, databaseId},
                    {u"tableId"_s, tableId},
                    {u"rowId"_s, rowId},
                    {u"events"_s, events}})
        .value(u"deleted"_s)
        .toBool();
}

// Returns the id of the new rule, empty if the call failed. Type and message are sent only when
// given.
QString DevServerProcess::failNext(const QString &method, const QString &pathPattern, int status, int count,
                                   const QString &type, const QString &message)
{
    QJsonObject body {
        {u"method"_s, method}, {u"path"_s, pathPattern}, {u"status"_s, status}, {u"count"_s, count}};
    if (!type.isEmpty())
        body.insert(u"type"_s, type);
    if (!message.isEmpty())
        body.insert(u"message"_s, message);
    return control("POST", u"/_dev/fail"_s, body).value(u"ruleId"_s).toString();
}

QString DevServerProcess::dropNext(const QString &method, const QString &pathPattern, int count,
                                   bool afterApplying)
{
    return control("POST", u"/_dev/drop"_s,
                   {{u"method"_s, method},
                    {u"path"_s, pathPattern},
                    {u"count"_s, count},
                    {u"afterApplying"_s, afterApplying}})
        .value(u"ruleId"_s)
        .toString();
}

// The returned id can go to release() or cutHeldUntil(). Use waitForHeld() in between to be sure
// that a request has really been caught.
QString DevServerProcess::hold(const QString &method, const QString &pathPattern, int count,
                               bool afterApplying)
{
    return control("POST", u"/_dev/hold"_s,
                   {{u"method"_s, method},
                    {u"path"_s, pathPattern},
                    {u"count"_s, count},
                    {u"afterApplying"_s, afterApplying}})
        .value(u"ruleId"_s)
        .toString();
}

QString DevServerProcess::delay(const QString &method, const QString &pathPattern, int ms, int count)
{
    return control("POST", u"/_dev/delay"_s,
                   {{u"method"_s, method}, {u"path"_s, pathPattern}, {u"ms"_s, ms}, {u"count"_s, count}})
        .value(u"ruleId"_s)
        .toString();
}

// Type and body travel inside JSON strings, so they must be valid UTF-8; other bytes would be
// replaced on the way and the client would receive something else.
QString DevServerProcess::rawAnswer(const QString &method, const QString &pathPattern, int status,
                                    const QByteArray &contentType, const QByteArray &body, int count,
                                    int cutAfter)
{
    return control("POST", u"/_dev/raw"_s,
                   {{u"method"_s, method},
                    {u"path"_s, pathPattern},
                    {u"status"_s, status},
                    {u"contentType"_s, QString::fromUtf8(contentType)},
                    {u"body"_s, QString::fromUtf8(body)},
                    {u"count"_s, count},
                    {u"cutAfter"_s, cutAfter}})
        .value(u"ruleId"_s)
        .toString();
}

void DevServerProcess::clearRules()
{
    control("POST", u"/_dev/rules/clear"_s);
}

// The waiting happens in the server, which gets the bound in the query, so one request is enough
// and the test needn't poll.
bool DevServerProcess::waitForHeld(int count)
{
    return control("GET", u"/_dev/held?atLeast=%1&timeoutMs=%2"_s.arg(count).arg(waitTimeoutMs), {},
                   waitTimeoutMs)
        .value(u"ok"_s)
        .toBool();
}

int DevServerProcess::heldCount()
{
    return control("GET", u"/_dev/held"_s).value(u"count"_s).toInt();
}

// Returns how many requests were let go. Without a rule id the request names no rule, and the drop
// flag is sent either way.
int DevServerProcess::release(const QString &ruleId, bool drop)
{
    QJsonObject body {{u"drop"_s, drop}};
    if (!ruleId.isEmpty())
        body.insert(u"ruleId"_s, ruleId);
    return control("POST", u"/_dev/release"_s, body).value(u"released"_s).toInt();
}

// Keeps cutting held requests until the condition holds, which suits a client that retries: each
// new attempt is caught by the rule and dropped in a later round. The condition is tested first,
// so nothing is cut if it already holds.
bool DevServerProcess::cutHeldUntil(const QString &ruleId, const std::function<bool()> &done)
{
    // Bounded by a safety time-out rather than a number of rounds: a round may end at once when
    // any event comes in.
    const QDeadlineTimer safety(waitTimeoutMs);
    while (!done() && !safety.hasExpired()) {
        if (heldCount() > 0)
            release(ruleId, true);
        else
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    // Asked once more, so a condition that came true just as time ran out still counts as success.
    return done();
}

int DevServerProcess::closeRealtime(bool graceful)
{
    return control("POST", u"/_dev/realtime/close"_s, {{u"graceful"_s, graceful}}).value(u"closed"_s).toInt();
}

bool DevServerProcess::waitForRealtimeConnections(int count, const QString &userId, const QString &channel)
{
    QUrlQuery query;
    query.addQueryItem(u"atLeast"_s, QString::number(count));
    query.addQueryItem(u"timeoutMs"_s, QString::number(waitTimeoutMs));
    // Encoded beforehand because QUrlQuery takes its input as already encoded: an id like "a&b"
    // must enter as "a%26b", or the ampersand would start a new parameter.
    if (!userId.isEmpty())
        query.addQueryItem(u"userId"_s, QString::fromLatin1(QUrl::toPercentEncoding(userId)));
    if (!channel.isEmpty())
        query.addQueryItem(u"channel"_s, QString::fromLatin1(QUrl::toPercentEncoding(channel)));
    return control("GET", u"/_dev/realtime?"_s + query.toString(QUrl::FullyEncoded), {}, waitTimeoutMs)
        .value(u"ok"_s)
        .toBool();
}

QJsonArray DevServerProcess::realtimeConnections()
{
    return control("GET", u"/_dev/realtime"_s).value(u"connections"_s).toArray();
}

void DevServerProcess::setOAuthUser(const QString &userId)
{
    control("POST", u"/_dev/oauth"_s, {{u"userId"_s, userId}});
}

// Shares its route with setOAuthUser(); each sends only its own key.
void DevServerProcess::setOAuthDenied(bool deny)
{
    control("POST", u"/_dev/oauth"_s, {{u"deny"_s, deny}});
}

QJsonObject DevServerProcess::dump()
{
    return control("GET", u"/_dev/state"_s);
}

// Fetches the complete server state and picks one table, keyed as database/table, for example
// "main/tasks". An unknown key gives an empty array, the same as a table without rows.
QJsonArray DevServerProcess::rows(const QString &tableId, const QString &databaseId)
{
    return dump().value(u"rows"_s).toObject().value(databaseId + u'/' + tableId).toArray();
}

QJsonArray DevServerProcess::requests()
{
    return control("GET", u"/_dev/requests"_s).value(u"requests"_s).toArray();
}

void DevServerProcess::clearRequests()
{
    control("POST", u"/_dev/requests/clear"_s);
}

// Resets through a control call, so the process keeps running and the port stays the same.
void DevServerProcess::reset()
{
    control("POST", u"/_dev/reset"_s);
}

} // namespace velkin::test
