// Turns the operating system's requests to end the process into QCoreApplication::quit(), so a
// desktop logout, `kill` or Ctrl+C in a terminal ends the app the same orderly way as closing its
// window (aboutToQuit runs, the last change reaches the disk). POSIX: SIGTERM and SIGINT through a
// self-pipe; Windows: the console's Ctrl+C, Ctrl+Break, close, logoff and shutdown events.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace velkin {

class ShutdownSignals : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers; one instance per process at a time. Needs a QCoreApplication.
    explicit ShutdownSignals(QObject *parent = nullptr);
    // Restores the handlers that were there before.
    ~ShutdownSignals() override;

    ShutdownSignals(const ShutdownSignals &) = delete;
    ShutdownSignals &operator=(const ShutdownSignals &) = delete;

    // False when the handlers could not be installed (the process then ends the default way).
    bool isInstalled() const { return _installed; }

Q_SIGNALS:
    // A request arrived (the signal number, or the Windows control event); quit() is already queued.
    void received(int request);

private:
    // Emits received and queues quit(); invoked by name from the Windows handler's thread.
    Q_INVOKABLE void _onRequest(int request);
    void _readPending();

    bool _installed = false;
    QSocketNotifier *_notifier = nullptr;
};

} // namespace velkin
