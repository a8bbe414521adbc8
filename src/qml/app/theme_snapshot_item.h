// The last frame shown before the dark-mode switch, laid over the window while the new theme fades
// in. The frame is taken the moment the controller reports the switch, and only then does `dark`
// follow the controller: the root's theme is bound to it, so the frame always shows the old look
// whatever order the controller's listeners run in.
#pragma once

#include <QImage>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickPaintedItem>

class TodoController;

class ThemeSnapshotItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ThemeSnapshot)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY frameChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)

public:
    explicit ThemeSnapshotItem(QQuickItem *parent = nullptr);

    bool hasFrame() const { return !_frame.isNull(); }
    bool dark() const { return _lastDark; }
    Q_INVOKABLE void clear();
    void paint(QPainter *painter) override;

Q_SIGNALS:
    // A frame of the old theme was taken; the root starts its fade.
    void captured();
    void frameChanged();
    void darkChanged();

private:
    void _onControllerChanged();

    QPointer<TodoController> _controller;
    bool _lastDark = false;
    QImage _frame;
};
