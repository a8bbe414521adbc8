// CAM16 colour appearance model: the hue and chroma half of HCT. A colour's appearance depends on
// the viewing conditions; the app uses one standard set (an average surround, a mid-grey background
// at L* 50, a dim display of about 11.7 cd/m² adapting luminance under D65).
#pragma once

#include "theme/color_math.h"

#include <QRgb>

struct ViewingConditions
{
    double adaptingLuminance = 0.0;
    double backgroundLstar = 0.0;
    double surround = 0.0;
    double backgroundYToWhiteY = 0.0; // n
    double aw = 0.0;
    double nbb = 0.0;
    double ncb = 0.0;
    double c = 0.0;
    double nc = 0.0;
    double fl = 0.0;
    double flRoot = 0.0;
    double z = 0.0;
    colormath::Vec3 rgbD {};

    // whitePoint in XYZ (Y = 100); surround 0 (dark) to 2 (average).
    static ViewingConditions make(const colormath::Vec3 &whitePoint, double adaptingLuminance,
                                  double backgroundLstar, double surround, bool discountingIlluminant);
    static const ViewingConditions &standard();
};

struct Cam16
{
    double hue = 0.0; // degrees, [0, 360)
    double chroma = 0.0;
    double j = 0.0; // lightness
    double q = 0.0; // brightness
    double m = 0.0; // colourfulness
    double s = 0.0; // saturation

    static Cam16 fromArgb(QRgb argb, const ViewingConditions &vc = ViewingConditions::standard());
    static Cam16 fromJch(double j, double chroma, double hue,
                         const ViewingConditions &vc = ViewingConditions::standard());
    // Back to sRGB; out-of-gamut channels are clamped.
    QRgb toArgb(const ViewingConditions &vc = ViewingConditions::standard()) const;
};

namespace cam16detail {
// The CAM16 cone space (M16) from XYZ.
inline constexpr colormath::Mat3 kConeFromXyz {{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}};
// Post-adaptation non-linear response of one cone channel (signed).
double adapt(double component);
// Inverse of adapt(), returning fl·|component|/100 with its sign.
double unadapt(double adapted);
} // namespace cam16detail
