/*
 * Bytes from standard input are collected, cut into lines and run as commands on the app's
 * controller, with replies going to standard output. A socket notifier starts each read from the
 * Qt event loop, and the start command resumes the coroutine waiting in waitForStart. Session is
 * accepted only before start and add-task only after it; out of order, they are answered as
 * unknown.
 */
#include "app_test_driver.h"

#include "core/async.h"
#include "qml/app/app_entry.h"
#include "services/appwrite/appwrite_client.h"
#include "services/appwrite_client_service.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace velkin::test {

AppTestDriver::AppTestDriver(AppEntry &entry, QObject *parent) : QObject(parent), _entry(entry)
{
    _input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(_input, &QSocketNotifier::activated, this, &AppTestDriver::_readInput);
    connect(&_entry, &AppEntry::startupFinished, this, [this] {
        const TodoController &c = _entry.controller();
        _answer("ready " + QByteArray::number(c.hasCurrentUser() ? 1 : 0) + ' '
                + QByteArray::number(c.pendingChangesCount()));
    });
    // Commands arriving while the app quits are not run: the entry is already disposed.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        _quitting = true;
        _input->setEnabled(false);
    });
}

QCoro::Task<> AppTestDriver::waitForStart()
{
    // A start that came earlier has already emitted its signal, so awaiting it now would hang.
    if (!_started)
        co_await qCoro(this, &AppTestDriver::startRequested);
}

void AppTestDriver::_readInput()
{
    char chunk[4096];
    // One read per activation: the notifier fires again while bytes remain, whereas looping here
    // could block the event loop.
    const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (count <= 0) {
        // The test closed its end: nothing more will come.
        _input->setEnabled(false);
        return;
    }
    _buffer.append(chunk, count);
    qsizetype end;
    // A chunk may hold several lines or end inside one; the unfinished tail waits for the next
    // read.
    while ((end = _buffer.indexOf('\n')) >= 0) {
        const QByteArray line = _buffer.left(end).trimmed();
        _buffer.remove(0, end + 1);
        if (!line.isEmpty() && !_quitting)
            _run(line);
    }
}

void AppTestDriver::_run(const QByteArray &line)
{
    // "add-task Buy milk" splits at index 8, so later spaces stay in the argument.
    const qsizetype space = line.indexOf(' ');
    const QByteArray command = space < 0 ? line : line.left(space);
    const QString argument = space < 0 ? QString() : QString::fromUtf8(line.mid(space + 1));
    if (command == "session" && !_started) {
        _setSession(argument);
    } else if (command == "start" && !_started) {
        _started = true;
        Q_EMIT startRequested();
    } else if (command == "add-task" && _started) {
        _entry.controller().addTask(argument);
        _answer("added " + QByteArray::number(_entry.controller().pendingChangesCount()));
    } else if (command == "close-window") {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow *window : windows) {
            if (window->isVisible())
                window->close();
        }
    } else {
        _answer("unknown " + line);
    }
}

void AppTestDriver::_setSession(QString value)
{
    // The lambda captures nothing because its closure dies before the coroutine resumes;
    // parameters live in the coroutine frame.
    startDetached([](QString value, QPointer<AppTestDriver> self) -> QCoro::Task<> {
        co_await AppwriteClientService::instance().client().setSession(value);
        if (self)
            _answer("ok session");
    }(std::move(value), QPointer<AppTestDriver>(this)));
}

void AppTestDriver::_answer(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    // Piped output is block-buffered, so an unflushed answer would leave the test waiting.
    std::fflush(stdout);
}

} // namespace velkin::test
