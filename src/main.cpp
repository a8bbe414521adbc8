// Entry of the app: starts the Qt Quick engine and loads the root view.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"Velkin"_s);
    QGuiApplication::setOrganizationName(QString());
    QQuickStyle::setStyle(u"Material"_s);

    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(u"qrc:/Velkin/Main.qml"_s));
    return app.exec();
}
