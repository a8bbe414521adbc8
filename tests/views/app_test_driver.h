// Drives the real app from a test through its standard input, one command a line, answering on
// standard output. Linked only into velkin_test_app (a test build of the app), never into velkin.
//   session <value>   the backend client keeps this session (before start)   -> "ok session"
//   start             the entry starts its session check     -> "ready <signed in 0|1> <pending>"
//   add-task <title>  a task is added to the selected list   -> "added <pending>"
//   close-window      the root window is closed, as by its close button
#pragma once

#include <QCoroTask>
#include <QObject>

class QSocketNotifier;

namespace velkin {
class AppEntry;
}

namespace velkin::test {

class AppTestDriver : public QObject
{
    Q_OBJECT

public:
    AppTestDriver(AppEntry &entry, QObject *parent = nullptr);

    // Completes when the "start" command arrives.
    QCoro::Task<> waitForStart();

Q_SIGNALS:
    void startRequested();

private:
    void _readInput();
    void _run(const QByteArray &line);
    void _setSession(QString value);
    static void _answer(const QByteArray &line);

    AppEntry &_entry;
    QSocketNotifier *_input = nullptr;
    QByteArray _buffer;
    bool _started = false;
    bool _quitting = false;
};

} // namespace velkin::test
