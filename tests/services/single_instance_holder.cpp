// A stand-in for a start of the app, for the single-instance tests: takes the guard of the data
// directory given as argument (and hands over the task id given as second argument, if any) and
// reports on standard output what happened ("primary", "handed-over", "unreachable"); as the
// running instance it prints "activated" for every later start that asks for the window and
// "open <id>" for a task handed over, and ends when standard input closes.
#include "services/single_instance_guard.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    SingleInstanceGuard guard(QString::fromLocal8Bit(argv[1]));
    const auto say = [](const char *line) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    };
    const QString taskToOpen = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    switch (guard.acquire(std::chrono::milliseconds(5000), taskToOpen)) {
    case SingleInstanceGuard::Outcome::handedOver:
        say("handed-over");
        return 0;
    case SingleInstanceGuard::Outcome::otherUnreachable:
        say("unreachable");
        return 1;
    case SingleInstanceGuard::Outcome::primary:
        say("primary");
        break;
    }
    QObject::connect(&guard, &SingleInstanceGuard::activationRequested, [&] { say("activated"); });
    QObject::connect(&guard, &SingleInstanceGuard::openTaskRequested,
                     [&](const QString &taskId) { say(("open " + taskId.toUtf8()).constData()); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[256];
        if (::read(STDIN_FILENO, chunk, sizeof chunk) <= 0)
            app.quit();
    });
    return app.exec();
}
