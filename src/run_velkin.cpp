#include "run_velkin.h"

#include "core/async.h"
#include "core/shutdown_signals.h"
#include "qml/app_entry.h"
#include "qml/renderer_choice.h"
#include "qml/ui_font.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace velkin {

int runVelkin(int argc, char *argv[], const PlatformHooks &hooks)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"Velkin"_s);
    QGuiApplication::setOrganizationName(QString());
    QQuickStyle::setStyle(u"Material"_s);
    applyUiFont();
    chooseRenderer();
    // From here on, a request to end the process runs the same aboutToQuit path as the window.
    ShutdownSignals shutdownSignals;

    AppEntry entry;
    QQmlApplicationEngine engine;
    // Qt 6.4 does not look for modules in the resources; "import Velkin" needs qrc:/Velkin/qmldir.
    engine.addImportPath(u"qrc:/"_s);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [&hooks](QObject *object, const QUrl &) {
        if (auto *window = qobject_cast<QWindow *>(object); window && hooks.windowCreated)
            hooks.windowCreated(window);
    });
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
    engine.load(QUrl(u"qrc:/Velkin/Main.qml"_s));
    return app.exec();
}

} // namespace velkin
