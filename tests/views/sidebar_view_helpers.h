// Small helpers of the sidebar and drawer view tests: finding items by objectName anywhere in the
// window (popups and repeater rows included) and pointing the mouse at them.
#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace velkin::test {

// Depth-first through the visual tree, so rows made by repeaters and popup contents are found.
inline QQuickItem *findVisualItem(QQuickItem *from, const QString &objectName)
{
    if (!from)
        return nullptr;
    if (from->objectName() == objectName)
        return from;
    const QList<QQuickItem *> children = from->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findVisualItem(child, objectName))
            return found;
    }
    return nullptr;
}

inline QQuickItem *findVisualItem(QQuickWindow *window, const QString &objectName)
{
    return window ? findVisualItem(window->contentItem(), objectName) : nullptr;
}

inline QPoint centerOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

inline void clickItem(QQuickWindow *window, const QQuickItem *item)
{
    QTest::mouseClick(window, Qt::LeftButton, {}, centerOf(item));
}

inline void hoverItem(QQuickWindow *window, const QQuickItem *item)
{
    QTest::mouseMove(window, centerOf(item) + QPoint(1, 0));
    QTest::mouseMove(window, centerOf(item));
}

// Drags with the left button from one point to another in small steps, as a hand would.
inline void pressAndMove(QQuickWindow *window, QPoint from, QPoint to, int steps = 12)
{
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps;
        QTest::mouseMove(window, p);
    }
}

} // namespace velkin::test

namespace velkin::test {

// Types the text into the window's focus item, one key press per character.
inline void typeText(QQuickWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace velkin::test
