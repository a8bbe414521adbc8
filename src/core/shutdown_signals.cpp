#include "core/shutdown_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <iterator>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velkin {

namespace {

std::atomic<ShutdownSignals *> activeInstance = nullptr;

#ifdef Q_OS_WIN

// Set once the process is done with its orderly end; a close, logoff or shutdown event waits for
// it, since Windows ends the process as soon as the handler returns.
HANDLE shutdownDone = nullptr;
constexpr DWORD kShutdownWaitMs = 10000;

BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        break;
    default:
        return FALSE;
    }
    // Runs on a thread of its own: the request goes to the GUI thread as a queued call.
    if (ShutdownSignals *instance = activeInstance.load())
        QMetaObject::invokeMethod(instance, "_onRequest", Qt::QueuedConnection, Q_ARG(int, int(event)));
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        WaitForSingleObject(shutdownDone, kShutdownWaitMs);
    return TRUE;
}

#else

constexpr int kSignals[] = {SIGTERM, SIGINT};
struct sigaction previousActions[std::size(kSignals)];
// The self-pipe: the handler writes the signal number, the GUI thread reads it.
int pipeRead = -1;
volatile sig_atomic_t pipeWrite = -1;

extern "C" void onSignal(int signal)
{
    // Only async-signal-safe calls here. When the pipe is full a request is already waiting.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeWrite, &byte, 1);
    errno = savedErrno;
}

bool configure(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags != -1 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != -1
        && ::fcntl(fd, F_SETFD, FD_CLOEXEC) != -1;
}

#endif

} // namespace

ShutdownSignals::ShutdownSignals(QObject *parent) : QObject(parent)
{
    Q_ASSERT_X(!activeInstance.load(), "ShutdownSignals", "one instance per process");
    if (activeInstance.load())
        return;
#ifdef Q_OS_WIN
    shutdownDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    activeInstance = this;
    _installed = SetConsoleCtrlHandler(onConsoleEvent, TRUE) != 0;
    if (!_installed)
        activeInstance = nullptr;
#else
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    if (!configure(fds[0]) || !configure(fds[1])) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    pipeRead = fds[0];
    pipeWrite = fds[1];
    _notifier = new QSocketNotifier(pipeRead, QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, &ShutdownSignals::_readPending);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on; the request is handled by the event loop.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &previousActions[i]);
    activeInstance = this;
    _installed = true;
#endif
}

ShutdownSignals::~ShutdownSignals()
{
    if (activeInstance != this)
        return;
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    activeInstance = nullptr;
    SetEvent(shutdownDone);
#else
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &previousActions[i], nullptr);
    activeInstance = nullptr;
    delete _notifier;
    _notifier = nullptr;
    ::close(pipeWrite);
    ::close(pipeRead);
    pipeWrite = -1;
    pipeRead = -1;
#endif
}

void ShutdownSignals::_onRequest(int request)
{
    Q_EMIT received(request);
    // Queued, so the slot that read the request returns before the application starts quitting.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void ShutdownSignals::_readPending()
{
#ifndef Q_OS_WIN
    unsigned char bytes[16];
    for (;;) {
        const ssize_t count = ::read(pipeRead, bytes, sizeof bytes);
        if (count <= 0)
            break;
        for (ssize_t i = 0; i < count; ++i)
            _onRequest(bytes[i]);
    }
#endif
}

} // namespace velkin
