// Every dialog, menu, picker, sheet and drawer of the app, opened in turn in the app's window on a
// real X display, drawn by the renderer named on the command line: "software" is what the app
// picks on its own on a display without direct rendering (this test's Xvfb), "opengl" is what
// QSG_RHI_BACKEND=opengl gives there (Mesa). From the grabbed pixels: the popup's body shows its
// own surface colour, not the screen behind, and the keyboard-focus highlight of a control in it
// is drawn inside that control (and is drawn at all).
#include "qml/app/renderer_choice.h"
#include "view_fixture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;
using velkin::test::ViewFixture;

namespace {

QSGRendererInterface::GraphicsApi expectedApi = QSGRendererInterface::Software;

bool sameColour(QColor a, QColor b)
{
    constexpr int tolerance = 6;
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Device-pixel rectangle of an item in a grab of its window.
QRect rectInGrab(QQuickItem *item, const QImage &grab)
{
    const qreal ratio = grab.devicePixelRatio();
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRectF(scene.topLeft() * ratio, scene.size() * ratio).toAlignedRect();
}

// Bounding box of the pixels that differ between two grabs of the same size.
QRect changedPixels(const QImage &before, const QImage &after)
{
    const QImage a = before.convertToFormat(QImage::Format_RGB32);
    const QImage b = after.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (!sameColour(QColor(ra[x]), QColor(rb[x])))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

void collect(QQuickItem *item, const char *className, QList<QQuickItem *> &out)
{
    if (item->inherits(className) && item->isVisible() && item->isEnabled() && item->width() > 0)
        out << item;
    for (QQuickItem *child : item->childItems())
        if (child->isVisible())
            collect(child, className, out);
}

} // namespace

class TstPopupSurfaces : public QObject
{
    Q_OBJECT

    std::unique_ptr<ViewFixture> f;
    QQuickWindow *window = nullptr;
    QStringList checked;

    void start(QSize size)
    {
        f.reset(); // the old fixture's teardown clears the singletons the new one sets
        f = std::make_unique<ViewFixture>();
        window = f->loadMain();
        QVERIFY(window);
        window->setProperty("themeAnimationDuration", 0);
        window->resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->rendererInterface()->graphicsApi(), expectedApi);
    }

    // Every popup object in the window: the ones built on demand are built first.
    QList<QObject *> popups()
    {
        // The screen the route left is deleted later; its popups are not on show any more.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QObject *> objects = window->findChildren<QObject *>();
        for (QObject *holder : objects) {
            if (QByteArray(holder->metaObject()->className()).startsWith("LazyPopup"))
                QMetaObject::invokeMethod(holder, "get");
        }
        QList<QObject *> found;
        for (QObject *object : window->findChildren<QObject *>()) {
            if (!object->inherits("QQuickPopup") || object->inherits("QQuickToolTip"))
                continue;
            // A combo box's list opens from its field, inside its dialog (checked there).
            if (object->parent() && object->parent()->inherits("QQuickComboBox"))
                continue;
            found << object;
        }
        return found;
    }

    QImage grab()
    {
        f->settle();
        QTest::qWait(0);
        return window->grabWindow();
    }

    // A grab once the screen has stopped changing (a list chosen a moment ago still slides its
    // marker in).
    QImage steadyGrab()
    {
        QImage last = grab();
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(25);
            QImage next = grab();
            if (next == last)
                return next;
            last = next;
        }
        return last;
    }

    void openPopup(QObject *popup)
    {
        // No scale or fade on the way in or out: the grab shows the popup as it rests.
        popup->setProperty("enter", QVariant::fromValue<QObject *>(nullptr));
        popup->setProperty("exit", QVariant::fromValue<QObject *>(nullptr));
        QMetaObject::invokeMethod(popup, "open");
        QTRY_VERIFY(popup->property("opened").toBool());
    }

    void closePopup(QObject *popup)
    {
        QMetaObject::invokeMethod(popup, "close");
        QTRY_VERIFY(!popup->property("visible").toBool());
        f->settle();
    }

    void checkSurface(QObject *popup, const QString &name)
    {
        auto *background = popup->property("background").value<QQuickItem *>();
        QVERIFY2(background, qPrintable(name + u": no background"_s));
        const QColor surface = background->property("color").value<QColor>();
        QVERIFY2(surface.isValid() && surface.alpha() == 255,
                 qPrintable(name + u": no opaque surface colour"_s));
        const QImage image = grab();
        const QRect body = rectInGrab(background, image);
        // Points just inside the left and right edges at half height, clear of the content.
        for (const QPoint point :
             {QPoint(body.left() + 4, body.center().y()), QPoint(body.right() - 4, body.center().y())}) {
            QVERIFY2(image.rect().contains(point), qPrintable(name + u": body outside the window"_s));
            const QColor seen = image.pixelColor(point);
            QVERIFY2(sameColour(seen, surface),
                     qPrintable(u"%1: body at (%2, %3) is %4, its surface is %5"_s.arg(name)
                                    .arg(point.x())
                                    .arg(point.y())
                                    .arg(seen.name(), surface.name())));
        }
    }

    // Each button-like control of the popup in turn takes keyboard focus: what changes on screen
    // must be inside it, and something must change.
    void checkFocusHighlight(QObject *popup, const QString &name)
    {
        auto *background = popup->property("background").value<QQuickItem *>();
        QQuickItem *popupItem = background->parentItem();
        QList<QQuickItem *> controls;
        collect(popupItem, "QQuickAbstractButton", controls);
        for (QQuickItem *control : std::as_const(controls)) {
            if (!(control->property("focusPolicy").toInt() & Qt::TabFocus))
                continue;
            // Rows scrolled out of a list's view are clipped away: nothing of them shows.
            const auto sceneRect = [](QQuickItem *item) {
                return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            };
            if (!sceneRect(background).contains(sceneRect(control)))
                continue;
            checkFocusOf(popup, control, background, name);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void checkFocusOf(QObject *popup, QQuickItem *control, QQuickItem *background, const QString &name)
    {
        background->forceActiveFocus();
        // A menu keeps its current entry highlighted until another takes focus: start from none.
        if (popup->inherits("QQuickMenu"))
            popup->setProperty("currentIndex", -1);
        const QImage before = grab();
        control->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY2(control->property("visualFocus").toBool(), qPrintable(name + u": no keyboard focus"_s));
        const QImage after = grab();
        const QRect changed = changedPixels(before, after);
        const QRect inside = rectInGrab(control, after).adjusted(-1, -1, 1, 1);
        const QString what = name + u" / "_s + control->metaObject()->className() + u" \""_s
            + control->property("text").toString() + u"\""_s;
        QVERIFY2(!changed.isEmpty(), qPrintable(what + u": keyboard focus draws nothing"_s));
        QVERIFY2(
            inside.contains(changed),
            qPrintable(u"%1: focus drawn at (%2, %3) %4 x %5, the control is at (%6, %7) %8 x %9"_s.arg(what)
                           .arg(changed.x())
                           .arg(changed.y())
                           .arg(changed.width())
                           .arg(changed.height())
                           .arg(inside.x())
                           .arg(inside.y())
                           .arg(inside.width())
                           .arg(inside.height())));
    }

    void checkAllPopups(const QString &screen)
    {
        const QList<QObject *> all = popups();
        QVERIFY(!all.isEmpty());
        for (QObject *popup : all) {
            const QString name = screen + u": "_s
                + (popup->objectName().isEmpty() ? QString::fromLatin1(popup->metaObject()->className())
                                                 : popup->objectName());
            openPopup(popup);
            checkSurface(popup, name);
            if (QTest::currentTestFailed())
                return;
            checkFocusHighlight(popup, name);
            if (QTest::currentTestFailed())
                return;
            closePopup(popup);
            checked << name;
        }
    }

private Q_SLOTS:
    void signInScreenPopups()
    {
        start(QSize(1280, 720));
        if (!QTest::currentTestFailed())
            checkAllPopups(u"sign-in"_s);
    }

    void homeShellPopups_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void homeShellPopups()
    {
        QFETCH(bool, dark);
        start(QSize(1280, 720));
        if (QTest::currentTestFailed())
            return;
        f->controller->enterDemoMode();
        if (dark)
            f->controller->toggleDarkMode();
        // A custom list with a task open in the detail pane: its sheets and pickers exist too.
        const QString listId = f->controller->lists().last().id();
        f->controller->selectList(listId);
        f->controller->selectTask(f->controller->allTasks().constFirst().id());
        f->settle();
        checkAllPopups(dark ? u"home (dark)"_s : u"home"_s);
    }

    void folderDropDownOfTheNewListDialog()
    {
        start(QSize(1280, 720));
        if (QTest::currentTestFailed())
            return;
        f->controller->enterDemoMode();
        f->settle();
        QObject *dialog = nullptr;
        for (QObject *popup : popups())
            if (popup->objectName() == u"create_list_dialog"_s)
                dialog = popup;
        QVERIFY(dialog);
        openPopup(dialog);
        auto *combo = window->findChild<QQuickItem *>(u"create_list_folder_box"_s);
        QVERIFY(combo);
        auto *list = combo->property("popup").value<QObject *>();
        QVERIFY(list);
        openPopup(list);
        checkSurface(list, u"folder drop-down"_s);
        checkFocusHighlight(list, u"folder drop-down"_s);
    }

    // The one focus ring of the window on the screen's own controls, reached with Tab as a
    // keyboard user reaches them: a button whose background is its own, a sidebar list row, a
    // task row and a header button. Each shows the ring inside itself, in the accent colour.
    void screenControlsShowTheFocusRing_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screenControlsShowTheFocusRing()
    {
        QFETCH(bool, dark);
        start(QSize(1280, 720));
        if (QTest::currentTestFailed())
            return;
        f->controller->enterDemoMode();
        if (dark)
            f->controller->toggleDarkMode();
        QString customListId;
        for (const TodoList &list : f->controller->lists())
            if (!list.isSmart())
                customListId = list.id();
        f->controller->selectList(customListId);
        f->settle();
        const QColor accent = f->theme->primary();
        using Match = std::function<bool(QQuickItem *)>;
        const QList<std::pair<QString, Match>> targets {
            {u"new list button"_s,
             [](QQuickItem *i) { return i->objectName() == u"sidebar_new_list_btn"_s; }},
            {u"list row"_s, [&](QQuickItem *i) { return i->objectName() == u"list_"_s + customListId; }},
            {u"task row"_s,
             [](QQuickItem *i) { return !i->property("keyboardTaskId").toString().isEmpty(); }},
            {u"header button"_s, [](QQuickItem *i) { return i->objectName() == u"themeButton"_s; }},
        };
        QQuickItem *resting = nullptr;
        for (QQuickItem *item : window->findChildren<QQuickItem *>())
            if (item->objectName() == u"task_list_pane"_s)
                resting = item;
        QVERIFY(resting);
        for (const auto &[what, matches] : targets) {
            // The focus on a plain item that draws no ring, as after a click beside the controls.
            resting->forceActiveFocus();
            const QImage before = steadyGrab();
            QQuickItem *target = nullptr;
            for (int i = 0; i < 80 && !target; ++i) {
                QTest::keyClick(window, Qt::Key_Tab);
                f->settle();
                QQuickItem *focused = window->activeFocusItem();
                if (focused && matches(focused))
                    target = focused;
            }
            QVERIFY2(target, qPrintable(what + u": not reached with Tab"_s));
            const QImage after = grab();
            const QRect changed = changedPixels(before, after);
            const QRect inside = rectInGrab(target, after).adjusted(-1, -1, 1, 1);
            QVERIFY2(!changed.isEmpty(), qPrintable(what + u": keyboard focus draws nothing"_s));
            QVERIFY2(
                inside.contains(changed),
                qPrintable(u"%1: focus drawn at (%2, %3) %4 x %5, the item is at (%6, %7) %8 x %9"_s.arg(what)
                               .arg(changed.x())
                               .arg(changed.y())
                               .arg(changed.width())
                               .arg(changed.height())
                               .arg(inside.x())
                               .arg(inside.y())
                               .arg(inside.width())
                               .arg(inside.height())));
            const QRect body = rectInGrab(target, after);
            const QColor edge = after.pixelColor(body.left() + 1, body.center().y());
            QVERIFY2(
                sameColour(edge, accent),
                qPrintable(u"%1: ring edge is %2, the accent is %3"_s.arg(what, edge.name(), accent.name())));
            checked << what + (dark ? u" (dark)"_s : QString());
        }
    }

    void cleanupTestCase() { qInfo().noquote() << "checked:" << checked.join(u", "_s); }
};

int main(int argc, char *argv[])
{
    // The renderer: argv[1] "software" (the app's own choice here) or "opengl".
    const bool opengl = argc > 1 && std::strcmp(argv[1], "opengl") == 0;
    if (argc > 1) {
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
    }
    // -displayfd 1: Xvfb picks a free display and writes its number to standard output.
    QProcess xvfb;
    xvfb.start(u"Xvfb"_s,
               {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1600x1000x24"_s, u"-nolisten"_s, u"tcp"_s});
    if (!xvfb.waitForStarted(10000) || !xvfb.waitForReadyRead(10000)) {
        std::fprintf(stderr, "tst_popup_surfaces: Xvfb did not start\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", (":" + xvfb.readLine().trimmed()));
    qunsetenv("QT_QUICK_BACKEND");
    if (opengl)
        qputenv("QSG_RHI_BACKEND", "opengl");
    else
        qunsetenv("QSG_RHI_BACKEND");
    expectedApi = opengl ? QSGRendererInterface::OpenGL : QSGRendererInterface::Software;
    int result = 0;
    {
        QGuiApplication app(argc, argv);
        // As the app starts: the renderer is chosen before the first window.
        velkin::chooseRenderer();
        TstPopupSurfaces test;
        result = QTest::qExec(&test, argc, argv);
    }
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return result;
}

#include "tst_popup_surfaces.moc"
