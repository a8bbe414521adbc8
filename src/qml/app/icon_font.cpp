/*
 * Registers the embedded icon font on first use and gives its family name to QML and C++.
 */
#include "qml/app/icon_font.h"

#include "qml/app/embedded_font.h"

#include <QDebug>
#include <QFontDatabase>

using namespace Qt::StringLiterals;

QString Icons::family()
{
    // A failure is kept too: the empty name is stored, so the warning appears once and loading
    // isn't retried.
    static const QString loaded = [] {
        const int id = velkin::addEmbeddedFont(u":/Velkin/fonts/MaterialIcons-Regular.ttf"_s);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            qWarning() << "Material Icons font could not be loaded; icons show as their names";
            return QString();
        }
        return families.constFirst();
    }();
    return loaded;
}
