// A Material colour scheme: named colour roles picked as fixed tones of the seed's palettes,
// one set for light backgrounds and one for dark.
#pragma once

#include <QRgb>

struct ColorScheme
{
    QRgb primary = 0;
    QRgb onPrimary = 0;
    QRgb primaryContainer = 0;
    QRgb onPrimaryContainer = 0;
    QRgb secondary = 0;
    QRgb onSecondary = 0;
    QRgb secondaryContainer = 0;
    QRgb onSecondaryContainer = 0;
    QRgb tertiary = 0;
    QRgb onTertiary = 0;
    QRgb tertiaryContainer = 0;
    QRgb onTertiaryContainer = 0;
    QRgb error = 0;
    QRgb onError = 0;
    QRgb errorContainer = 0;
    QRgb onErrorContainer = 0;
    QRgb background = 0;
    QRgb onBackground = 0;
    QRgb surface = 0;
    QRgb onSurface = 0;
    QRgb surfaceVariant = 0;
    QRgb onSurfaceVariant = 0;
    QRgb outline = 0;
    QRgb outlineVariant = 0;
    QRgb shadow = 0;
    QRgb scrim = 0;
    QRgb inverseSurface = 0;
    QRgb onInverseSurface = 0;
    QRgb inversePrimary = 0;

    // Primary at tone 40, its containers at 90, surfaces at 99, text on them at 10 ...
    static ColorScheme light(QRgb seed);
    // Primary at tone 80, containers at 30, surfaces at 10, text on them at 90 ...
    static ColorScheme dark(QRgb seed);

    bool operator==(const ColorScheme &) const = default;
};
