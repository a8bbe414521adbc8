/*
 * Loads the app's main window through a fixture that each test builds for itself, then checks the
 * window's title and default size and that the routed content covers it at two sizes.
 */
#include "view_fixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TstRootView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mainWindowOpensTitledAtItsDefaultSize()
    {
        velkin::test::ViewFixture fixture;
        QQuickWindow *window = fixture.loadMain();
        QVERIFY(window);
        QCOMPARE(window->title(), u"Velkin"_s);
        QCOMPARE(window->size(), QSize(1280, 720));
    }

    // In its only mode the device frame adds nothing: the route below it fills the window, also
    // after a resize.
    void deviceFrameShowsTheRouteFillingTheWindow()
    {
        velkin::test::ViewFixture fixture;
        QQuickWindow *window = fixture.loadMain();
        QVERIFY(window);
        QQuickItem *route = fixture.findItem(u"root_route"_s);
        QVERIFY(route);
        QVERIFY(fixture.findItem(u"device_preview_frame"_s)->isAncestorOf(route));
        // 1280x720 is the size the window already opens with, so the step to 420x800 is the real
        // resize. settle() has to run before the geometry is read.
        for (const QSize size : {QSize(1280, 720), QSize(420, 800)}) {
            window->resize(size);
            fixture.settle();
            QCOMPARE(route->mapRectToScene(route->boundingRect()), QRectF(QPointF(0, 0), QSizeF(size)));
            QVERIFY(route->isVisible());
        }
    }
};

QTEST_MAIN(TstRootView)
#include "tst_root_view.moc"
