// The fixed colours of the sign-in screen and the shell that are no theme role, for QML.
#pragma once

#include "theme/palette.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>

// Exposes palette constants to QML as properties of one singleton, so views can bind to them by
// name. Each getter wraps its constant with QColor::fromRgba, which keeps the alpha byte of the
// 0xAARRGGBB value; constructing a QColor directly from the number would ignore that byte and give
// an opaque colour. The getters are static and hold no state, and the properties are CONSTANT, so
// bindings to them expect no change signal.
class ShellColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor googleButton READ googleButton CONSTANT)
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor logoGradientStart READ logoGradientStart CONSTANT)
    Q_PROPERTY(QColor logoGradientEnd READ logoGradientEnd CONSTANT)
    Q_PROPERTY(QColor thumbnailBorder READ thumbnailBorder CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor black READ black CONSTANT)

public:
    using QObject::QObject;

    static QColor googleButton() { return QColor::fromRgba(palette::shell::googleButton); }
    static QColor success() { return QColor::fromRgba(palette::shell::success); }
    static QColor danger() { return QColor::fromRgba(palette::danger); }
    static QColor logoGradientStart() { return QColor::fromRgba(palette::shell::logoGradientStart); }
    static QColor logoGradientEnd() { return QColor::fromRgba(palette::shell::logoGradientEnd); }
    static QColor thumbnailBorder() { return QColor::fromRgba(palette::shell::thumbnailBorder); }
    static QColor white() { return QColor::fromRgba(palette::white); }
    static QColor black() { return QColor::fromRgba(palette::black); }
};
