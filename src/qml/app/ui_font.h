// The face of the app's text. Qt's default family on a system without the platform's UI font is a
// serif one (Wine has no Segoe UI), so the app asks for a sans-serif face by name: the platform's
// UI font when the system has it, otherwise Inter, embedded in the app.
#pragma once

#include <QString>
#include <QStringList>

namespace velkin {

// The family to use: `preferred` when it is among `installed` (compared without case), else `bundled`.
QString chooseUiFontFamily(const QString &preferred, const QStringList &installed, const QString &bundled);

// Loads the embedded Inter faces once more (Qt keeps one copy); returns their family, "" when they failed.
QString loadBundledUiFont();

// Makes the chosen family the application font, loading the embedded Inter faces only when they are
// the choice. Call after the QGuiApplication exists and before the QML engine loads the style.
// Returns the family set.
QString applyUiFont();

} // namespace velkin
