// The app's light and dark themes: a colour scheme generated from each theme's seed, with the
// surface, screen, divider and input-field settings the app chooses on top.
#pragma once

#include "theme/color_scheme.h"

#include <QRgb>

struct ThemeData
{
    bool dark = false;
    QRgb seed = 0;
    // Generated from seed; surface replaced by the theme's own.
    ColorScheme scheme;
    QRgb screenBackground = 0;
    QRgb divider = 0;
    QRgb danger = 0;

    // Input fields: filled, outlined with a rounded border that thickens and takes the focus colour.
    QRgb inputFill = 0;
    QRgb inputBorder = 0;
    QRgb inputFocusBorder = 0;
    double inputRadius = 8.0;
    double inputBorderWidth = 1.0;
    double inputFocusBorderWidth = 1.5;
    int inputPaddingHorizontal = 12;
    int inputPaddingVertical = 10;
};

namespace AppThemes {
const ThemeData &lightTheme();
const ThemeData &darkTheme();
} // namespace AppThemes
