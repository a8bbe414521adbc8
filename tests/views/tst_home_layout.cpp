// The home shell's breakpoints and where a task opened from a notification goes.
#include "qml/shell/home_layout.h"

#include <QTest>

using velkin::HomeLayoutMode;

class TstHomeLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each lower bound belongs to the wider mode: 600 is tablet and 1024 is desktop. The
    // fractional rows guard against rounding, as 599.5 rounded to 600 would wrongly give tablet.
    void modeForWidth_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<HomeLayoutMode>("mode");
        QTest::newRow("0") << 0.0 << HomeLayoutMode::mobile;
        QTest::newRow("599") << 599.0 << HomeLayoutMode::mobile;
        QTest::newRow("599.5") << 599.5 << HomeLayoutMode::mobile;
        QTest::newRow("600") << 600.0 << HomeLayoutMode::tablet;
        QTest::newRow("1023") << 1023.0 << HomeLayoutMode::tablet;
        QTest::newRow("1023.9") << 1023.9 << HomeLayoutMode::tablet;
        QTest::newRow("1024") << 1024.0 << HomeLayoutMode::desktop;
        QTest::newRow("2560") << 2560.0 << HomeLayoutMode::desktop;
    }

    void modeForWidth()
    {
        QFETCH(qreal, width);
        QFETCH(HomeLayoutMode, mode);
        QCOMPARE(velkin::homeLayoutModeForWidth(width), mode);
        // Maps the modes by name, so the test does not depend on the two enums having equal
        // numbers. Both functions must agree on every row.
        const int expected = mode == HomeLayoutMode::mobile ? HomeLayout::Mobile
            : mode == HomeLayoutMode::tablet                ? HomeLayout::Tablet
                                                            : HomeLayout::Desktop;
        QCOMPARE(HomeLayout::modeForWidth(width), expected);
    }

    // The sidebar flag matters only for tablet widths, where an open sidebar keeps the task out of
    // the column. Mobile gives false and desktop true; 599 and 600 with the sidebar closed show
    // the switch.
    void pendingTaskPlacement_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("sidebarOpen");
        QTest::addColumn<bool>("inColumn");
        QTest::newRow("desktop, sidebar flag ignored") << 1024.0 << true << true;
        QTest::newRow("tablet, sidebar closed") << 800.0 << false << true;
        QTest::newRow("tablet, sidebar open") << 800.0 << true << false;
        QTest::newRow("tablet edge, sidebar closed") << 600.0 << false << true;
        QTest::newRow("mobile, sidebar closed") << 599.0 << false << false;
        QTest::newRow("mobile, sidebar open") << 400.0 << true << false;
    }

    void pendingTaskPlacement()
    {
        QFETCH(qreal, width);
        QFETCH(bool, sidebarOpen);
        QFETCH(bool, inColumn);
        QCOMPARE(velkin::pendingTaskOpensInColumn(width, sidebarOpen), inColumn);
    }
};

// The tested functions need no window or event loop, so no application object is created.
QTEST_APPLESS_MAIN(TstHomeLayout)
#include "tst_home_layout.moc"
