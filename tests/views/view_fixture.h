// Builds what a view test needs: a controller on a manual clock, the theme, the QML singletons
// pointing at them, and a real offscreen window showing one component of the Velkin module.
#pragma once

#include "core/manual_clock.h"
#include "state/todo_controller.h"
#include "theme/app_theme.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>

#include <memory>

namespace velkin::test {

class ViewFixture
{
public:
    // Local noon of 9 March 2025 unless the test picks another start.
    explicit ViewFixture(DateTime start = DateTime::fromLocal(2025, 3, 9, 12, 0));
    ~ViewFixture();

    ManualClock clock;
    std::unique_ptr<TodoController> controller;
    std::unique_ptr<AppTheme> theme;
    std::unique_ptr<QQmlApplicationEngine> engine;

    // Loads inline QML (with "import Velkin" etc.) whose root is a Window or an Item; an Item is
    // placed in an offscreen window of the given size. Returns the root object or nullptr (and
    // fails the test through the warnings it prints).
    QObject *load(const QByteArray &qml, QSize windowSize = QSize(1280, 720));
    // Loads qrc:/Velkin/app/Main.qml, the app's root window.
    QQuickWindow *loadMain();

    QQuickWindow *window() const { return _window; }
    // The item with this objectName anywhere under the window's content, or nullptr.
    QQuickItem *findItem(const QString &objectName) const;
    // Lets bindings, animations with a zero duration and posted events settle.
    void settle();

private:
    QQuickWindow *_window = nullptr;
    std::unique_ptr<QQuickWindow> _ownedWindow;
};

} // namespace velkin::test
