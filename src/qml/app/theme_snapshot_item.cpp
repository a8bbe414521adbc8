#include "qml/app/theme_snapshot_item.h"

#include "qml/app/qml_types.h"
#include "state/todo_controller.h"

#include <QPainter>
#include <QQuickWindow>

ThemeSnapshotItem::ThemeSnapshotItem(QQuickItem *parent)
    : QQuickPaintedItem(parent), _controller(TodoControllerForeign::instance)
{
    // Without a frame there is nothing to draw: no window-sized canvas is kept for it.
    setFlag(ItemHasContents, false);
    if (!_controller)
        return;
    _lastDark = _controller->isDarkMode();
    // Connected while the root is being created, so ahead of every binding of the views below.
    connect(_controller, &TodoController::workspaceChanged, this, &ThemeSnapshotItem::_onControllerChanged);
}

void ThemeSnapshotItem::_onControllerChanged()
{
    const bool dark = _controller->isDarkMode();
    if (dark == _lastDark)
        return;
    QQuickWindow *win = window();
    const bool shown = win && win->isExposed() && win->width() > 0 && win->height() > 0;
    if (shown)
        _frame = win->grabWindow();
    // The theme changes only now, after the old look was taken.
    _lastDark = dark;
    emit darkChanged();
    if (!shown)
        return;
    setFlag(ItemHasContents, true);
    update();
    emit frameChanged();
    emit captured();
}

void ThemeSnapshotItem::clear()
{
    if (_frame.isNull())
        return;
    _frame = QImage();
    setFlag(ItemHasContents, false);
    update();
    emit frameChanged();
}

void ThemeSnapshotItem::paint(QPainter *painter)
{
    if (!_frame.isNull())
        painter->drawImage(boundingRect(), _frame);
}
