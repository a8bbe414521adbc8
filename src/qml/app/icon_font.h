// The Material Icons font, embedded in the app. QML writes an icon as its ligature name in this
// font family ("check", "dark_mode"); the font turns the name into the glyph.
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

class Icons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
    Q_PROPERTY(bool available READ available CONSTANT)

public:
    using QObject::QObject;

    // Loads the embedded font once; later calls return the same family ("" when it failed).
    static QString family();
    static bool available() { return !family().isEmpty(); }
};
