// The app exactly as main.cpp starts it, with its root window watched for the start-up benchmark.
// VELKIN_BENCH_EXPECT=signin waits for the sign-in screen, =home for the home shell (restored from
// the offline cache); see first_frame_probe.h for what is printed.
#include "first_frame_probe.h"
#include "qml/app/qml_types.h"
#include "run_velkin.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char *argv[])
{
    const QByteArray expect = qgetenv("VELKIN_BENCH_EXPECT");
    if (expect != "signin" && expect != "home") {
        std::fprintf(stderr, "ui_startup_probe: set VELKIN_BENCH_EXPECT to signin or home\n");
        return 2;
    }
    const bool wantSignIn = expect == "signin";
    velkin::PlatformHooks hooks;
    hooks.windowCreated = [wantSignIn](QWindow *window) {
        auto *quickWindow = qobject_cast<QQuickWindow *>(window);
        if (!quickWindow)
            return;
        // The QML is loaded; when the controller first has a user, the cached workspace is in.
        velkin::bench::markNow(QStringLiteral("qml_loaded"));
        if (TodoController *controller = TodoControllerForeign::instance) {
            QObject::connect(controller, &TodoController::changed, controller, [controller] {
                if (controller->hasCurrentUser())
                    velkin::bench::markNow(QStringLiteral("workspace_restored"));
            });
            auto flag = [controller](const char *name) {
                return [controller, name] {
                    return QString::number(controller->property(name).toBool() ? 1 : 0);
                };
            };
            velkin::bench::addReportField(QStringLiteral("offline"), flag("isOffline"));
            velkin::bench::addReportField(QStringLiteral("syncing"), flag("isSyncing"));
            velkin::bench::addReportField(QStringLiteral("reconnecting"), flag("isReconnecting"));
        }
        // What keeps drawing frames at idle, if anything: running animations and busy indicators.
        velkin::bench::addReportField(QStringLiteral("running"), [quickWindow] {
            QStringList running;
            for (QObject *object : quickWindow->findChildren<QObject *>()) {
                const QMetaObject *meta = object->metaObject();
                const bool animation = meta->inherits(&QQuickItem::staticMetaObject)
                    ? false
                    : QByteArray(meta->className()).contains("Animat");
                const bool spinner = QByteArray(meta->className()).contains("BusyIndicator");
                if (!(animation || spinner) || !object->property("running").toBool())
                    continue;
                if (auto *item = qobject_cast<QQuickItem *>(object); item && !item->isVisible())
                    continue;
                QString where;
                for (QObject *up = object; up && where.isEmpty(); up = up->parent())
                    where = up->objectName();
                running << QString::fromLatin1(meta->className()) + u'@' + where;
            }
            return running.isEmpty() ? QStringLiteral("none") : running.join(u',');
        });
        // The screen the root's route has loaded (none while the offline cache is read).
        auto *route = quickWindow->findChild<QObject *>(QStringLiteral("root_route"));
        // Where the start goes: the cache read, the screen's creation, its layout, its first frame.
        if (TodoController *controller = TodoControllerForeign::instance) {
            QObject::connect(controller, &TodoController::workspaceChanged, controller, [controller] {
                if (!controller->isRestoringCache())
                    velkin::bench::markNow(QStringLiteral("cache_read"));
            });
        }
        if (route) {
            QObject::connect(quickWindow, &QQuickWindow::afterAnimating, quickWindow, [route] {
                if (route->property("item").value<QObject *>())
                    velkin::bench::markNow(QStringLiteral("screen_laid_out"));
            });
        }
        const QString expected = QString::fromLatin1(wantSignIn ? "sign_in_screen" : "home_shell");
        // When the route has built the screen: the screen becomes the route's child item.
        if (auto *routeItem = qobject_cast<QQuickItem *>(route)) {
            QObject::connect(routeItem, &QQuickItem::childrenChanged, routeItem, [routeItem, expected] {
                for (QQuickItem *child : routeItem->childItems()) {
                    if (child->objectName() == expected)
                        velkin::bench::markNow(QStringLiteral("screen_built"));
                }
            });
        }
        velkin::bench::watchFirstFrames(
            quickWindow, QString::fromLatin1(wantSignIn ? "signin" : "home"), [route, expected] {
                auto *shown = route ? route->property("item").value<QObject *>() : nullptr;
                return shown && shown->objectName() == expected;
            });
    };
    return velkin::runVelkin(argc, argv, hooks);
}
