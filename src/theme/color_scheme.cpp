/*
 * Builds both schemes by expanding the seed into a CorePalette and reading fixed tones from its
 * palettes. The two builders assign the same roles in the same order and differ only in tone
 * numbers. A role added to ColorScheme has to be set in both, or it stays at 0, which is fully
 * transparent.
 */
#include "theme/color_scheme.h"

#include "theme/tonal_palette.h"

// The four accent groups repeat the tones 40, 100, 90 and 10, which puts a colour 60 tones from
// its on-colour and a container 80 from its own.
ColorScheme ColorScheme::light(QRgb seed)
{
    const CorePalette p = CorePalette::fromSeed(seed);
    ColorScheme s;
    s.primary = p.primary.tone(40);
    s.onPrimary = p.primary.tone(100);
    s.primaryContainer = p.primary.tone(90);
    s.onPrimaryContainer = p.primary.tone(10);
    s.secondary = p.secondary.tone(40);
    s.onSecondary = p.secondary.tone(100);
    s.secondaryContainer = p.secondary.tone(90);
    s.onSecondaryContainer = p.secondary.tone(10);
    s.tertiary = p.tertiary.tone(40);
    s.onTertiary = p.tertiary.tone(100);
    s.tertiaryContainer = p.tertiary.tone(90);
    s.onTertiaryContainer = p.tertiary.tone(10);
    s.error = p.error.tone(40);
    s.onError = p.error.tone(100);
    s.errorContainer = p.error.tone(90);
    s.onErrorContainer = p.error.tone(10);
    s.background = p.neutral.tone(99);
    s.onBackground = p.neutral.tone(10);
    s.surface = p.neutral.tone(99);
    s.onSurface = p.neutral.tone(10);
    s.surfaceVariant = p.neutralVariant.tone(90);
    s.onSurfaceVariant = p.neutralVariant.tone(30);
    s.outline = p.neutralVariant.tone(50);
    s.outlineVariant = p.neutralVariant.tone(80);
    s.shadow = p.neutral.tone(0);
    s.scrim = p.neutral.tone(0);
    s.inverseSurface = p.neutral.tone(20);
    s.onInverseSurface = p.neutral.tone(95);
    // Tone 80 is the primary of dark(), so it suits the inverse surface, which is dark here at
    // tone 20.
    s.inversePrimary = p.primary.tone(80);
    return s;
}

// The accent pattern turns into 80, 20, 30 and 90: light and dark swap places, and both pairs lie
// 60 tones apart.
ColorScheme ColorScheme::dark(QRgb seed)
{
    const CorePalette p = CorePalette::fromSeed(seed);
    ColorScheme s;
    s.primary = p.primary.tone(80);
    s.onPrimary = p.primary.tone(20);
    s.primaryContainer = p.primary.tone(30);
    s.onPrimaryContainer = p.primary.tone(90);
    s.secondary = p.secondary.tone(80);
    s.onSecondary = p.secondary.tone(20);
    s.secondaryContainer = p.secondary.tone(30);
    s.onSecondaryContainer = p.secondary.tone(90);
    s.tertiary = p.tertiary.tone(80);
    s.onTertiary = p.tertiary.tone(20);
    s.tertiaryContainer = p.tertiary.tone(30);
    s.onTertiaryContainer = p.tertiary.tone(90);
    s.error = p.error.tone(80);
    s.onError = p.error.tone(20);
    s.errorContainer = p.error.tone(30);
    s.onErrorContainer = p.error.tone(90);
    s.background = p.neutral.tone(10);
    s.onBackground = p.neutral.tone(90);
    s.surface = p.neutral.tone(10);
    s.onSurface = p.neutral.tone(90);
    s.surfaceVariant = p.neutralVariant.tone(30);
    s.onSurfaceVariant = p.neutralVariant.tone(80);
    s.outline = p.neutralVariant.tone(60);
    s.outlineVariant = p.neutralVariant.tone(30);
    s.shadow = p.neutral.tone(0);
    s.scrim = p.neutral.tone(0);
    s.inverseSurface = p.neutral.tone(90);
    s.onInverseSurface = p.neutral.tone(20);
    // The inverse surface is light here at tone 90, so the accent takes the primary tone of
    // light().
    s.inversePrimary = p.primary.tone(40);
    return s;
}
