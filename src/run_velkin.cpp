#include "run_velkin.h"

#include "core/async.h"
#include "core/shutdown_signals.h"
#include "qml/app/app_entry.h"
#include "qml/app/controls_style.h"
#include "qml/app/font_warm_up.h"
#include "qml/app/home_shell_preload.h"
#include "qml/app/renderer_choice.h"
#include "qml/app/ui_font.h"
#include "services/appwrite/appwrite_config.h"
#include "services/local_cache_prefetch.h"
#include "services/local_cache_store_io.h"
#include "services/single_instance_guard.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QStandardPaths>
#include <QWindow>

#include <cstdio>
#include <utility>

using namespace Qt::StringLiterals;

namespace velkin {

int runVelkin(int argc, char *argv[], const PlatformHooks &hooks)
{
    // A backend override that is refused stops the app before anything else: keeping the
    // built-in default instead would sync a user who meant a test server to the cloud.
    if (const QStringList problems = appwrite::AppwriteConfig::environmentProblems(); !problems.isEmpty()) {
        for (const QString &line : problems)
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        return exitCodeRefusedConfiguration;
    }
    QGuiApplication::setApplicationName(u"Velkin"_s);
    QGuiApplication::setOrganizationName(QString());
    // With a large workspace the offline cache is the longest read of the start: it begins now, on
    // a thread of its own, while the window system, the fonts and the QML engine are set up; the
    // session check's load takes what it read. Held for the run (it waits for an unfinished read).
    const LocalCachePrefetch cachePrefetch(IoLocalCacheStore::appFilePath());
    QGuiApplication app(argc, argv);
    useControlsStyle();
    applyUiFont();
    chooseRenderer();
    // A second start on the same data directory brings the running window to the front instead
    // of opening the same workspace twice (the two would overwrite each other's offline cache).
    SingleInstanceGuard instanceGuard(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    switch (instanceGuard.acquire(std::chrono::milliseconds(5000), hooks.taskToOpen)) {
    case SingleInstanceGuard::Outcome::primary:
        break;
    case SingleInstanceGuard::Outcome::handedOver:
        return 0;
    case SingleInstanceGuard::Outcome::otherUnreachable:
        std::fprintf(stderr, "Velkin is already running, but its window did not answer.\n");
        return 1;
    }
    // From here on, a request to end the process runs the same aboutToQuit path as the window.
    ShutdownSignals shutdownSignals;

    AppEntry entry;
    QQmlApplicationEngine engine;
    // Qt 6.4 does not look for modules in the resources; "import Velkin" needs qrc:/Velkin/qmldir.
    engine.addImportPath(u"qrc:/"_s);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app,
                     [&hooks](QObject *object, const QUrl &) {
                         if (auto *window = qobject_cast<QWindow *>(object); window && hooks.windowCreated)
                             hooks.windowCreated(window);
                     });
    const auto showWindow = [&engine] {
        for (QObject *object : engine.rootObjects()) {
            if (auto *window = qobject_cast<QWindow *>(object)) {
                window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
                window->show();
                window->raise();
                window->requestActivate();
            }
        }
    };
    QObject::connect(&instanceGuard, &SingleInstanceGuard::activationRequested, &engine, showWindow);
    // Tasks asked for from outside (a notification clicked while no presenter of this process
    // showed it, or a later start for one) open like a click on a notification; until the session
    // check has installed the workspace the last one waits.
    bool workspaceReady = false;
    QString waitingTask;
    const auto openTask = [&](const QString &taskId) {
        const QString id = taskId.trimmed();
        if (id.isEmpty())
            return;
        showWindow();
        if (workspaceReady)
            entry.controller().openTaskFromNotification(id);
        else
            waitingTask = id;
    };
    QObject::connect(&entry, &AppEntry::startupFinished, &app, [&] {
        workspaceReady = true;
        if (!waitingTask.isEmpty())
            openTask(std::exchange(waitingTask, QString()));
    });
    QObject::connect(&instanceGuard, &SingleInstanceGuard::openTaskRequested, &engine, openTask);
    if (hooks.taskOpenerReady)
        hooks.taskOpenerReady(openTask);
    if (!hooks.taskToOpen.isEmpty())
        openTask(hooks.taskToOpen);
    // The session check starts first: the offline cache is read on its worker thread while the
    // views are built, and the root shows its screen once it knows whether someone is signed in.
    if (hooks.beforeStart) {
        startDetached([](std::function<QCoro::Task<>(AppEntry &)> beforeStart, AppEntry *entry,
                         QGuiApplication *app) -> QCoro::Task<> {
            co_await beforeStart(*entry);
            entry->start(*app);
        }(hooks.beforeStart, &entry, &app));
    } else {
        entry.start(app);
    }
    // Most starts open on the home shell: while the offline cache is still being read, its QML is
    // compiled on the engine's loader thread (started once the root is loaded, which that thread
    // would otherwise hold up), and the root builds the shell once that is done.
    HomeShellPreload homeShell(nullptr);
    HomeShellPreload::instance = &homeShell;
    engine.load(QUrl(u"qrc:/Velkin/app/Main.qml"_s));
    homeShell.start(engine, QUrl(u"qrc:/Velkin/shell/HomeShell.qml"_s));
    // Until the shell can be built the GUI thread only waits: it loads the shell's fonts meanwhile,
    // and stops once the shell can be built or the start turns out to show the sign-in screen.
    const FontWarmUp fontWarmUp(FontWarmUp::homeShellFaces(), [&homeShell, &entry] {
        const TodoController &controller = entry.controller();
        if (controller.isRestoringCache())
            return true;
        return homeShell.compiling() && (controller.hasCurrentUser() || controller.isDemoMode());
    });
    return app.exec();
}

} // namespace velkin
