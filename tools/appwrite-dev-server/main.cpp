// appwrite-dev-server: a local, loopback-only stand-in for the Appwrite backend the app syncs with.
// Prints "LISTENING <port>" once ready.
#include "dev_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace velkin::devserver;

namespace {

constexpr auto defaultProject = "665d0e5e7e1234abcdef";
constexpr auto defaultTestUser = "6650a1b2c3d4e5f60718:tester@example.com:Test User";

} // namespace

// Bad arguments end with exit code 2 before anything listens, a failed listen with 1; otherwise
// the result is that of the event loop.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"appwrite-dev-server"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Local Appwrite-compatible backend for Velkin (loopback only)."_s);
    parser.addHelpOption();
    const QCommandLineOption portOption(u"port"_s, u"Port to listen on (0 = a free port)."_s, u"N"_s, u"0"_s);
    const QCommandLineOption projectOption(u"project"_s, u"Project id the server answers for."_s, u"id"_s,
                                           QString::fromLatin1(defaultProject));
    const QCommandLineOption userOption(u"test-user"_s, u"User the OAuth sign-in approves."_s,
                                        u"id:email:name"_s, QString::fromLatin1(defaultTestUser));
    const QCommandLineOption verboseOption(u"verbose"_s, u"Print one line per answered request to stderr."_s);
    const QCommandLineOption stdinOption(u"exit-on-stdin-close"_s,
                                         u"Quit when standard input closes (for test launchers)."_s);
    parser.addOptions({portOption, projectOption, userOption, verboseOption, stdinOption});
    // process() deals with --help and unknown options itself and exits the program, so the checks
    // below only see options that were parsed.
    parser.process(app);

    bool portOk = false;
    // toUInt() clears portOk for text and negative numbers. The upper bound protects the later
    // cast to quint16: 65536 would wrap to 0 and silently ask for a free port.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "appwrite-dev-server: invalid --port\n");
        return 2;
    }
    const QString project = parser.value(projectOption);
    if (!isValidId(project)) {
        std::fprintf(stderr, "appwrite-dev-server: invalid --project\n");
        return 2;
    }
    // Exactly three parts are required, so neither the email nor the name may contain a colon.
    // Only the id is checked further; an empty email or name is accepted.
    const QStringList userParts = parser.value(userOption).split(u':');
    if (userParts.size() != 3 || !isValidId(userParts.at(0))) {
        std::fprintf(stderr, "appwrite-dev-server: --test-user must be <id>:<email>:<name>\n");
        return 2;
    }

    ServerOptions options;
    options.projectId = project;
    options.testUser.id = userParts.at(0);
    options.testUser.email = userParts.at(1);
    options.testUser.name = userParts.at(2);
    options.testUser.verified = true; // OAuth-created users are verified
    options.verbose = parser.isSet(verboseOption);

    DevServer server(options);
    const quint16 actual = server.start(static_cast<quint16>(port));
    if (actual == 0) {
        std::fprintf(stderr, "appwrite-dev-server: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }

    // Declared outside the if so that the notifier outlives the block and keeps watching while
    // exec() runs.
    std::unique_ptr<QSocketNotifier> stdinWatch;
    if (parser.isSet(stdinOption)) {
        stdinWatch = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(stdinWatch.get(), &QSocketNotifier::activated, &app, [&app] {
            char buffer[256];
            // The notifier fires for data as well as for end of file. Reading consumes the data,
            // which would otherwise fire it again at once; 0 (closed) or a negative result (error)
            // quits.
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                app.quit();
        });
    }

    // Printed only after start() succeeded, with the port really bound, so a launcher that passed
    // --port 0 learns it here. The flush matters because stdout is normally block-buffered on a
    // pipe, and the line would otherwise stay in the buffer while exec() runs.
    std::printf("LISTENING %u\n", static_cast<unsigned>(actual));
    std::fflush(stdout);
    return app.exec();
}
