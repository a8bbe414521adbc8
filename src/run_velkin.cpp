#include "run_velkin.h"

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

    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [&hooks](QObject *object, const QUrl &) {
        if (auto *window = qobject_cast<QWindow *>(object); window && hooks.windowCreated)
            hooks.windowCreated(window);
    });
    engine.load(QUrl(u"qrc:/Velkin/Main.qml"_s));
    return app.exec();
}

} // namespace velkin
