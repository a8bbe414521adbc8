// HCT: hue and chroma from CAM16, tone from CIE L*. Tone differences predict contrast, so a palette
// of tones of one hue and chroma gives colours that read well on each other.
#pragma once

#include <QRgb>

class Hct
{
public:
    // The sRGB colour closest to the request: hue and tone as asked, chroma as asked or the most
    // the gamut allows at that hue and tone.
    static Hct from(double hue, double chroma, double tone);
    static Hct fromArgb(QRgb argb);

    double hue() const { return _hue; }
    double chroma() const { return _chroma; }
    double tone() const { return _tone; }
    QRgb toArgb() const { return _argb; }

private:
    explicit Hct(QRgb argb);
    double _hue = 0.0;
    double _chroma = 0.0;
    double _tone = 0.0;
    QRgb _argb = 0;
};

// The solver behind Hct::from(), under the standard viewing conditions.
QRgb solveHct(double hueDegrees, double chroma, double tone);
