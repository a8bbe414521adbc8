// Tonal palettes: one hue and chroma at every tone from 0 (black) to 100 (white), and the set of
// palettes a colour scheme is drawn from, all derived from one seed colour.
#pragma once

#include <QRgb>

class TonalPalette
{
public:
    TonalPalette() = default;
    TonalPalette(double hue, double chroma) : _hue(hue), _chroma(chroma) { }
    static TonalPalette fromArgb(QRgb argb);

    double hue() const { return _hue; }
    double chroma() const { return _chroma; }
    // The colour of this hue and chroma at the given tone (0 to 100), chroma reduced where sRGB
    // cannot show it.
    QRgb tone(double tone) const;

private:
    double _hue = 0.0;
    double _chroma = 0.0;
};

// The six palettes of a scheme: the seed's hue at a strong chroma for primary, muted for secondary,
// shifted by 60 degrees for tertiary, near-grey neutrals, and a fixed red for errors.
struct CorePalette
{
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette neutral;
    TonalPalette neutralVariant;
    TonalPalette error;

    static CorePalette fromSeed(QRgb seed);
};
