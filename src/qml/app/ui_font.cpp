#include "qml/app/ui_font.h"

#include "qml/app/embedded_font.h"

#include <QDebug>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace velkin {

namespace {

// The desktop's UI family: Segoe UI on Windows; elsewhere the face the platform theme's general font
// resolves to (the desktop's configured font, or what fontconfig gives for its "Sans Serif" alias).
QString platformUiFamily()
{
#if defined(Q_OS_WIN)
    return u"Segoe UI"_s;
#else
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
#endif
}

} // namespace

QString loadBundledUiFont()
{
    QString family;
    for (const auto &face : {u"Regular"_s, u"Medium"_s, u"SemiBold"_s, u"Bold"_s}) {
        const int id = addEmbeddedFont(u":/Velkin/fonts/Inter-"_s + face + u".otf"_s);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            qWarning() << "Inter" << face << "could not be loaded";
        else if (family.isEmpty())
            family = families.constFirst();
    }
    return family;
}

QString chooseUiFontFamily(const QString &preferred, const QStringList &installed, const QString &bundled)
{
    if (!preferred.isEmpty() && installed.contains(preferred, Qt::CaseInsensitive))
        return preferred;
    return bundled;
}

QString applyUiFont()
{
    // Read before Inter is added, so the bundled face never counts as the system's own. Inter is
    // added only when it is the face chosen: a system with its own UI font never pages it in.
    const QStringList installed = QFontDatabase::families();
    QString family = chooseUiFontFamily(platformUiFamily(), installed, QString());
    if (family.isEmpty())
        family = loadBundledUiFont();
    if (family.isEmpty())
        return QGuiApplication::font().family();
    QFont font = QGuiApplication::font();
    font.setFamilies({family});
    font.setStyleHint(QFont::SansSerif);
    QGuiApplication::setFont(font);
    return family;
}

} // namespace velkin
