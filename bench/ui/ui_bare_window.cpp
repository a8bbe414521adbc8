// A bare Qt Quick Controls window started the way the app starts (same style, engine and resources),
// watched like the app for the start-up benchmark's yardstick.
#include "first_frame_probe.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"VelkinBare"_s);
    QQuickStyle::setStyle(u"Material"_s);
    QQmlApplicationEngine engine;
    engine.load(QUrl(u"qrc:/bench/BareWindow.qml"_s));
    velkin::bench::markNow(u"qml_loaded"_s);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    velkin::bench::watchFirstFrames(window, u"bare"_s, [] { return true; });
    return app.exec();
}
