#include "services/single_instance_guard.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(velkinInstance, "velkin.instance")

namespace {

const QString kLockFileName = u"velkin.lock"_s;
const QByteArray kActivate = "activate\n";
const QByteArray kOpenPrefix = "open ";
const QByteArray kAcknowledged = "ok\n";
// Task ids are short; a longer one is not handed over (the window still is).
constexpr qsizetype kMaxTaskIdBytes = 128;
// Nothing longer is a request of ours ("open ", the longest id, the newline).
constexpr qint64 kMaxRequestBytes = 5 + kMaxTaskIdBytes + 1;
// Unix socket paths are limited to about a hundred bytes.
constexpr qsizetype kMaxSocketPathBytes = 100;

// A task id as it may travel in a request: UTF-8, within the bound, no spaces or control characters.
bool isTaskIdForRequest(const QByteArray &id)
{
    if (id.isEmpty() || id.size() > kMaxTaskIdBytes || QString::fromUtf8(id).toUtf8() != id)
        return false;
    return std::none_of(id.cbegin(), id.cend(),
                        [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
}

QByteArray requestFor(const QString &taskToOpen)
{
    const QByteArray id = taskToOpen.toUtf8();
    return isTaskIdForRequest(id) ? kOpenPrefix + id + '\n' : kActivate;
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(QString dataDirectory, QObject *parent)
    : QObject(parent), _dataDirectory(std::move(dataDirectory))
{ }

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (_server)
        _server->close();
    // The lock goes last: until then no later start may take over the socket.
}

QString SingleInstanceGuard::lockFilePath() const
{
    return QDir(_dataDirectory).filePath(kLockFileName);
}

QString SingleInstanceGuard::serverName(const QString &dataDirectory)
{
    const QString canonical = QDir(dataDirectory).absolutePath();
#ifndef Q_OS_WIN
    const QString inside = QDir(canonical).filePath(u"velkin.sock"_s);
    if (inside.toUtf8().size() < kMaxSocketPathBytes)
        return inside;
#endif
        // A named pipe on Windows (case-insensitive paths), a socket in the temporary directory
        // elsewhere; only this user may connect either way.
#ifdef Q_OS_WIN
    const QByteArray key = canonical.toLower().toUtf8();
#else
    const QByteArray key = canonical.toUtf8();
#endif
    return u"velkin-"_s
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
}

SingleInstanceGuard::Outcome SingleInstanceGuard::acquire(std::chrono::milliseconds bound,
                                                          const QString &taskToOpen)
{
    if (_primary)
        return Outcome::primary;
    QDir().mkpath(_dataDirectory);
    _lock = std::make_unique<QLockFile>(lockFilePath());
    // Held for the whole run: age alone never makes the lock stale, only a holder that is gone.
    _lock->setStaleLockTime(0);
    const QDeadlineTimer deadline(bound);
    for (;;) {
        if (_lock->tryLock(0)) {
            _primary = true;
            listen();
            return Outcome::primary;
        }
        if (_lock->error() != QLockFile::LockFailedError) {
            qCWarning(velkinInstance)
                << "cannot lock" << lockFilePath() << "- running without the single-instance guard";
            _lock.reset();
            _primary = true;
            return Outcome::primary;
        }
        if (handOver(std::chrono::milliseconds(deadline.remainingTime()), requestFor(taskToOpen)))
            return Outcome::handedOver;
        // The holder may just have ended (or been killed): its lock is then free or stale.
        if (deadline.hasExpired())
            return Outcome::otherUnreachable;
        QThread::msleep(50);
    }
}

void SingleInstanceGuard::listen()
{
    const QString name = serverName(_dataDirectory);
    // Holding the lock, any socket left under the name is a dead instance's.
    QLocalServer::removeServer(name);
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::onNewConnection);
    if (!_server->listen(name))
        qCWarning(velkinInstance) << "later starts cannot reach this one:" << _server->errorString();
}

void SingleInstanceGuard::onNewConnection()
{
    while (QLocalSocket *socket = _server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Anything but our one short request ends the connection.
        socket->setProperty("request", QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QByteArray request = socket->property("request").toByteArray();
            request += socket->read(kMaxRequestBytes + 1 - request.size());
            const qsizetype end = request.indexOf('\n');
            QByteArray taskId;
            if (end >= 0 && request.startsWith(kOpenPrefix))
                taskId = request.mid(kOpenPrefix.size(), end - kOpenPrefix.size());
            const bool understood = end == request.size() - 1
                && (request == kActivate || (request.startsWith(kOpenPrefix) && isTaskIdForRequest(taskId)));
            if (request.size() > kMaxRequestBytes || (end >= 0 && !understood)) {
                socket->abort();
                return;
            }
            socket->setProperty("request", request);
            if (!understood)
                return;
            qCInfo(velkinInstance) << "another start asked for the window"
                                   << (taskId.isEmpty() ? "" : "and a task");
            socket->write(kAcknowledged);
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT activationRequested();
            if (!taskId.isEmpty())
                Q_EMIT openTaskRequested(QString::fromUtf8(taskId));
        });
    }
}

bool SingleInstanceGuard::handOver(std::chrono::milliseconds bound, const QByteArray &request) const
{
    const QDeadlineTimer deadline(bound);
    QLocalSocket socket;
    socket.connectToServer(serverName(_dataDirectory));
    if (!socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 1))))
        return false;
    socket.write(request);
    if (!socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1))))
        return false;
    QByteArray answer;
    while (answer.size() < kAcknowledged.size() && !deadline.hasExpired()) {
        if (!socket.bytesAvailable()
            && !socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
            break;
        answer += socket.read(kAcknowledged.size() - answer.size());
    }
    return answer == kAcknowledged;
}
