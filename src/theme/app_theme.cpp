/*
 * Picks the light or dark theme by one flag and looks up scenic labels and accents by number.
 */
#include "theme/app_theme.h"

#include "theme/color_alpha.h"
#include "theme/scenic_theme.h"

void AppTheme::setDark(bool dark)
{
    if (_dark == dark)
        return;
    _dark = dark;
    Q_EMIT changed();
}

const ThemeData &AppTheme::current() const
{
    return _dark ? AppThemes::darkTheme() : AppThemes::lightTheme();
}

QColor AppTheme::withAlphaFraction(const QColor &color, qreal fraction) const
{
    // Without the leading :: the name would find this member and the call would recurse without
    // end.
    return ::withAlphaFraction(color, fraction);
}

QString AppTheme::scenicThemeLabel(int themeId) const
{
    return AppThemes::specFor(static_cast<ScenicThemeId>(themeId)).label;
}

QColor AppTheme::scenicThemeAccent(int themeId) const
{
    return QColor::fromRgba(AppThemes::specFor(static_cast<ScenicThemeId>(themeId)).accent);
}
