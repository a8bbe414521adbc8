// Which arrangement the home shell uses for a width, and the fixed column sizes of each one.
// Kept out of QML so the breakpoints are tested without a window.
#pragma once

#include <QObject>
#include <QQmlEngine>

namespace velkin {

enum class HomeLayoutMode { mobile, tablet, desktop };

// Below 600 mobile, from 600 up to 1024 tablet, from 1024 desktop.
HomeLayoutMode homeLayoutModeForWidth(qreal width);

// Where a task opened from a notification goes: true when it is shown in a detail column (the
// desktop, or a tablet with its sidebar closed), false when it opens in the bottom sheet.
bool pendingTaskOpensInColumn(qreal windowWidth, bool tabletSidebarOpen);

} // namespace velkin

class HomeLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal desktopSidebarWidth READ desktopSidebarWidth CONSTANT)
    Q_PROPERTY(qreal desktopDetailWidth READ desktopDetailWidth CONSTANT)
    Q_PROPERTY(qreal tabletSidebarWidth READ tabletSidebarWidth CONSTANT)
    Q_PROPERTY(qreal tabletDetailWidth READ tabletDetailWidth CONSTANT)
    Q_PROPERTY(qreal sheetHeightFraction READ sheetHeightFraction CONSTANT)

public:
    enum Mode { Mobile, Tablet, Desktop };
    Q_ENUM(Mode)

    using QObject::QObject;

    Q_INVOKABLE static int modeForWidth(qreal width);
    Q_INVOKABLE static bool pendingTaskOpensInColumn(qreal windowWidth, bool tabletSidebarOpen);

    static constexpr qreal desktopSidebarWidth() { return 272; }
    static constexpr qreal desktopDetailWidth() { return 336; }
    static constexpr qreal tabletSidebarWidth() { return 256; }
    static constexpr qreal tabletDetailWidth() { return 320; }
    static constexpr qreal sheetHeightFraction() { return 0.85; }
};
