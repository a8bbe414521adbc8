/*
 * Maps a window width to a layout mode and derives from it where a pending task opens. The QML
 * singleton only forwards to the free functions, so the breakpoints live in one place.
 */
#include "qml/shell/home_layout.h"

namespace velkin {

HomeLayoutMode homeLayoutModeForWidth(qreal width)
{
    // Both bounds are exclusive: 599.5 is still mobile, 600 is already tablet.
    if (width < 600)
        return HomeLayoutMode::mobile;
    if (width < 1024)
        return HomeLayoutMode::tablet;
    return HomeLayoutMode::desktop;
}

bool pendingTaskOpensInColumn(qreal windowWidth, bool tabletSidebarOpen)
{
    switch (homeLayoutModeForWidth(windowWidth)) {
    case HomeLayoutMode::desktop:
        return true;
    case HomeLayoutMode::tablet:
        return !tabletSidebarOpen;
    case HomeLayoutMode::mobile:
        break;
    }
    return false;
}

} // namespace velkin

int HomeLayout::modeForWidth(qreal width)
{
    // Converted case by case, so the two enums need not share an order.
    switch (velkin::homeLayoutModeForWidth(width)) {
    case velkin::HomeLayoutMode::mobile:
        return Mobile;
    case velkin::HomeLayoutMode::tablet:
        return Tablet;
    case velkin::HomeLayoutMode::desktop:
        break;
    }
    return Desktop;
}

bool HomeLayout::pendingTaskOpensInColumn(qreal windowWidth, bool tabletSidebarOpen)
{
    return velkin::pendingTaskOpensInColumn(windowWidth, tabletSidebarOpen);
}
