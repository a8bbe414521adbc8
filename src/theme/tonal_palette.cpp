/*
 * Reduces a colour to its CAM16 hue and chroma, then solves for a colour of that hue and chroma at
 * any tone asked for.
 */
#include "theme/tonal_palette.h"

#include "theme/cam16.h"
#include "theme/hct.h"

#include <algorithm>

TonalPalette TonalPalette::fromArgb(QRgb argb)
{
    const Cam16 cam = Cam16::fromArgb(argb);
    return TonalPalette(cam.hue, cam.chroma);
}

QRgb TonalPalette::tone(double tone) const
{
    return solveHct(_hue, _chroma, tone);
}

CorePalette CorePalette::fromSeed(QRgb seed)
{
    const Cam16 cam = Cam16::fromArgb(seed);
    // Primary chroma has a floor of 48: a seed of chroma 30 is raised to 48, one of 60 keeps 60.
    return CorePalette {
        .primary = TonalPalette(cam.hue, std::max(48.0, cam.chroma)),
        .secondary = TonalPalette(cam.hue, 16.0),
        .tertiary = TonalPalette(cam.hue + 60.0, 24.0),
        .neutral = TonalPalette(cam.hue, 4.0),
        .neutralVariant = TonalPalette(cam.hue, 8.0),
        .error = TonalPalette(25.0, 84.0),
    };
}
