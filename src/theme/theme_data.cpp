/*
 * Builds the light and dark themes from palette constants and hands out one shared, constant
 * instance of each. Each is made on the first call for it and kept until the program ends, so
 * callers may hold the reference.
 */
#include "theme/theme_data.h"

#include "theme/palette.h"

namespace {
ThemeData makeLight()
{
    ThemeData t;
    t.dark = false;
    t.seed = palette::light::seed;
    t.scheme = ColorScheme::light(t.seed);
    // Must follow the generated scheme, whose assignment would otherwise overwrite this surface.
    t.scheme.surface = palette::light::surface;
    t.screenBackground = palette::light::screenBackground;
    t.divider = palette::light::divider;
    t.danger = palette::danger;
    t.inputFill = palette::light::inputFill;
    t.inputBorder = palette::light::inputBorder;
    t.inputFocusBorder = palette::light::inputFocusBorder;
    return t;
}

ThemeData makeDark()
{
    ThemeData t;
    t.dark = true;
    t.seed = palette::dark::seed;
    t.scheme = ColorScheme::dark(t.seed);
    // As in the light theme, replaces the generated surface after the scheme is assigned.
    t.scheme.surface = palette::dark::surface;
    t.screenBackground = palette::dark::screenBackground;
    t.divider = palette::dark::divider;
    t.danger = palette::danger;
    t.inputFill = palette::dark::inputFill;
    t.inputBorder = palette::dark::inputBorder;
    t.inputFocusBorder = palette::dark::inputFocusBorder;
    return t;
}
} // namespace

const ThemeData &AppThemes::lightTheme()
{
    static const ThemeData theme = makeLight();
    return theme;
}

const ThemeData &AppThemes::darkTheme()
{
    static const ThemeData theme = makeDark();
    return theme;
}
