// One running app per data directory. Two processes on the same offline cache would overwrite
// each other's file, so the first start holds a lock file in the data directory and listens on a
// local socket; a later start finds the lock held, asks the running one to bring its window to
// the front (and to open a task, when it was started to open one), and ends. A lock left by a process that
// was killed is recognised as stale and taken over. Works the same on Windows (named pipe) and elsewhere
// (socket file beside the lock).
#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLocalServer;
class QLockFile;

class SingleInstanceGuard final : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        // This process holds the lock: it is the running instance.
        primary,
        // Another instance holds it and was asked to show its window: this one ends.
        handedOver,
        // Another instance holds it but did not answer within the bound: this one ends too.
        otherUnreachable,
    };

    explicit SingleInstanceGuard(QString dataDirectory, QObject *parent = nullptr);
    ~SingleInstanceGuard() override;

    // Takes the lock (creating the directory), or hands over to the instance holding it, waiting
    // at most bound for it to answer; taskToOpen, when not empty, goes with the hand-over. When the
    // directory cannot hold a lock at all, this process runs as primary without one (its cache
    // could not be written either).
    Outcome acquire(std::chrono::milliseconds bound = std::chrono::milliseconds(5000),
                    const QString &taskToOpen = {});
    bool isPrimary() const { return _primary; }

    QString lockFilePath() const;
    // The local server's name for the directory: a socket path inside it where short enough,
    // else a name derived from it.
    static QString serverName(const QString &dataDirectory);

Q_SIGNALS:
    // A later start asked for the window.
    void activationRequested();
    // ... and, after activationRequested, to open this task.
    void openTaskRequested(const QString &taskId);

private:
    void listen();
    void onNewConnection();
    bool handOver(std::chrono::milliseconds bound, const QByteArray &request) const;

    QString _dataDirectory;
    std::unique_ptr<QLockFile> _lock;
    QLocalServer *_server = nullptr;
    bool _primary = false;
};
