/*
 * Runs QML views against a controller and theme that share one test-driven clock. The constructor
 * publishes these objects through static pointers before the engine exists, and the destructor
 * clears them once the engine is gone. Because the pointers are shared by the whole process, two
 * fixtures alive at once would overwrite each other's. load() and loadMain() both set _window,
 * wait for it to be exposed and settle it, and findItem() then searches that window.
 */
#include "view_fixture.h"

#include "qml/app/controls_style.h"
#include "qml/app/qml_types.h"
#include "qml/tasks/task_view_clock.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QTest>

using namespace Qt::StringLiterals;

namespace velkin::test {

ViewFixture::ViewFixture(DateTime start) : clock(start)
{
    useControlsStyle();
    controller = std::make_unique<TodoController>(ControllerServices {.clock = &clock, .timers = &clock});
    theme = std::make_unique<AppTheme>();
    TodoControllerForeign::instance = controller.get();
    AppThemeForeign::instance = theme.get();
    // The views' date labels read the same clock as the controller.
    TaskViewClock::setClock(&clock);
    engine = std::make_unique<QQmlApplicationEngine>();
    // Qt 6.4 does not look for modules in the resources; "import Velkin" needs qrc:/Velkin/qmldir.
    engine->addImportPath(u"qrc:/"_s);
}

ViewFixture::~ViewFixture()
{
    // The window and its items go before the engine that runs their bindings, and both go while
    // the controller and theme still exist.
    _ownedWindow.reset();
    engine.reset();
    TodoControllerForeign::instance = nullptr;
    AppThemeForeign::instance = nullptr;
    TaskViewClock::setClock(nullptr);
}

QObject *ViewFixture::load(const QByteArray &qml, QSize windowSize)
{
    QQmlComponent component(engine.get());
    component.setData(qml, QUrl(u"qrc:/velkin_view_test.qml"_s));
    QObject *root = component.create();
    if (!root) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    if (auto *window = qobject_cast<QQuickWindow *>(root)) {
        _window = window;
        // create() returns an object without a parent, so the fixture must own it. A window from
        // loadMain() stays with the engine instead.
        _ownedWindow.reset(window);
    } else if (auto *item = qobject_cast<QQuickItem *>(root)) {
        _ownedWindow = std::make_unique<QQuickWindow>();
        _window = _ownedWindow.get();
        _window->resize(windowSize);
        item->setParentItem(_window->contentItem());
        // setParentItem() only makes the item visible in the scene; this QObject parent deletes it
        // with the window.
        item->setParent(_window);
        // An item of 300 by 0 keeps its size, since both sides must be unset.
        if (item->width() <= 0 && item->height() <= 0) {
            item->setWidth(windowSize.width());
            item->setHeight(windowSize.height());
        }
    }
    _window->show();
    if (!QTest::qWaitForWindowExposed(_window))
        qWarning() << "window not exposed";
    settle();
    return root;
}

QQuickWindow *ViewFixture::loadMain()
{
    engine->load(QUrl(u"qrc:/Velkin/app/Main.qml"_s));
    if (engine->rootObjects().isEmpty())
        return nullptr;
    _window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
    if (_window && !QTest::qWaitForWindowExposed(_window))
        qWarning() << "window not exposed";
    settle();
    return _window;
}

QQuickItem *ViewFixture::findItem(const QString &objectName) const
{
    if (!_window)
        return nullptr;
    if (_window->contentItem()->objectName() == objectName)
        return _window->contentItem();
    // Items declared in the window are QObject children of the window, not of its content item.
    if (auto *found = _window->findChild<QQuickItem *>(objectName))
        return found;
    return _window->contentItem()->findChild<QQuickItem *>(objectName);
}

void ViewFixture::settle()
{
    // Handling one event can post others, hence several rounds.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace velkin::test
