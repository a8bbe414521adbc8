/*
 * Converts colours between sRGB and the CAM16 appearance values. make() works out the constants of
 * a viewing condition once; fromArgb() then goes from cone responses through the adaptation curve
 * to hue, lightness and chroma, and toArgb() runs the same steps backwards. Both directions have
 * to be given the same conditions, or the colour does not come back.
 */
#include "theme/cam16.h"

#include <algorithm>
#include <cmath>

using namespace colormath;

namespace {
double lerp(double from, double to, double amount)
{
    return (1.0 - amount) * from + amount * to;
}

double signum(double x)
{
    return x < 0.0 ? -1.0 : (x > 0.0 ? 1.0 : 0.0);
}
} // namespace

double cam16detail::adapt(double component)
{
    // The power is taken of the absolute value, because pow() of a negative base with a fractional
    // exponent is NaN; the sign returns afterwards. A component of 1 gives 400 / 28.13, about
    // 14.22, and large ones level off towards 400.
    const double af = std::pow(std::abs(component), 0.42);
    return signum(component) * 400.0 * af / (af + 27.13);
}

double cam16detail::unadapt(double adapted)
{
    const double a = std::abs(adapted);
    // Solves adapt() for its input: 14.22 gives 27.13 · 14.22 / 385.78, about 1. Past 400 the
    // quotient turns negative and max() makes it 0, so pow() does not return NaN.
    const double base = std::max(0.0, 27.13 * a / (400.0 - a));
    return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

ViewingConditions ViewingConditions::make(const Vec3 &whitePoint, double adaptingLuminance,
                                          double backgroundLstar, double surround, bool discountingIlluminant)
{
    ViewingConditions vc;
    vc.adaptingLuminance = adaptingLuminance;
    // Very dark backgrounds would make every colour look vivid; the model is clamped at L* 30.
    vc.backgroundLstar = std::max(30.0, backgroundLstar);
    vc.surround = surround;

    const Vec3 rgbW = multiply(cam16detail::kConeFromXyz, whitePoint);
    const double f = 0.8 + surround / 10.0;
    // Surround 0, 1 and 2 give f = 0.8, 0.9 and 1.0 and so c = 0.525, 0.59 and 0.69; values
    // between them are interpolated.
    vc.c = f >= 0.9 ? lerp(0.59, 0.69, (f - 0.9) * 10.0) : lerp(0.525, 0.59, (f - 0.8) * 10.0);
    double d =
        discountingIlluminant ? 1.0 : f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    d = std::clamp(d, 0.0, 1.0);
    vc.nc = f;
    // Gain per channel towards white: with d = 1 the white point lands on 100 in each channel,
    // with d = 0 the gain is 1 and nothing is adapted.
    for (int i = 0; i < 3; ++i)
        vc.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;

    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4f = 1.0 - k4;
    vc.fl = k4 * adaptingLuminance + 0.1 * k4f * k4f * std::cbrt(5.0 * adaptingLuminance);
    vc.flRoot = std::pow(vc.fl, 0.25);
    vc.backgroundYToWhiteY = yFromLstar(vc.backgroundLstar) / whitePoint[1];
    vc.z = 1.48 + std::sqrt(vc.backgroundYToWhiteY);
    vc.nbb = 0.725 / std::pow(vc.backgroundYToWhiteY, 0.2);
    vc.ncb = vc.nbb;

    Vec3 rgbA {};
    for (int i = 0; i < 3; ++i) {
        const double factor = std::pow(vc.fl * vc.rgbD[i] * rgbW[i] / 100.0, 0.42);
        rgbA[i] = 400.0 * factor / (factor + 27.13);
    }
    // The weights match those of p2 in fromArgb(), so white itself gets ac = aw and lightness 100.
    vc.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * vc.nbb;
    return vc;
}

const ViewingConditions &ViewingConditions::standard()
{
    static const ViewingConditions vc =
        make(kWhitePointD65, 200.0 / kPi * yFromLstar(50.0) / 100.0, 50.0, 2.0, false);
    return vc;
}

Cam16 Cam16::fromArgb(QRgb argb, const ViewingConditions &vc)
{
    const Vec3 cone = multiply(cam16detail::kConeFromXyz, xyzFromArgb(argb));
    Vec3 adapted {};
    for (int i = 0; i < 3; ++i)
        adapted[i] = cam16detail::adapt(vc.fl * vc.rgbD[i] * cone[i] / 100.0);
    const double ra = adapted[0], ga = adapted[1], ba = adapted[2];

    const double a = (11.0 * ra - 12.0 * ga + ba) / 11.0; // redness-greenness
    const double b = (ra + ga - 2.0 * ba) / 9.0; // yellowness-blueness
    const double u = (20.0 * ra + 20.0 * ga + 21.0 * ba) / 20.0;
    const double p2 = (40.0 * ra + 20.0 * ga + ba) / 20.0;

    Cam16 cam;
    cam.hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / kPi);
    const double ac = p2 * vc.nbb;
    cam.j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    cam.q = (4.0 / vc.c) * std::sqrt(cam.j / 100.0) * (vc.aw + 4.0) * vc.flRoot;
    // A full turn does not change the cosine below, which is why toArgb() can use the hue as it
    // is.
    const double huePrime = cam.hue < 20.14 ? cam.hue + 360.0 : cam.hue;
    const double eHue = 0.25 * (std::cos(huePrime * kPi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    // The 0.305 keeps the divisor above zero for black, where the three responses are 0.
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.backgroundYToWhiteY), 0.73);
    cam.chroma = alpha * std::sqrt(cam.j / 100.0);
    cam.m = cam.chroma * vc.flRoot;
    cam.s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));
    return cam;
}

Cam16 Cam16::fromJch(double j, double chroma, double hue, const ViewingConditions &vc)
{
    Cam16 cam;
    cam.j = j;
    cam.chroma = chroma;
    cam.hue = hue;
    cam.q = (4.0 / vc.c) * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.flRoot;
    cam.m = chroma * vc.flRoot;
    // Black would divide by zero here; alpha 0 makes its saturation 0 instead.
    const double alpha = j == 0.0 ? 0.0 : chroma / std::sqrt(j / 100.0);
    cam.s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));
    return cam;
}

// Reads hue, chroma and j only; changing q, m or s on a Cam16 has no effect here.
QRgb Cam16::toArgb(const ViewingConditions &vc) const
{
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t =
        std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.backgroundYToWhiteY), 0.73), 1.0 / 0.9);
    const double hRad = hue * kPi / 180.0;
    const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double hSin = std::sin(hRad);
    const double hCos = std::cos(hRad);
    // Finds how far the colour lies from grey along its hue direction. Chroma 0 gives t = 0, so a
    // and b are 0 and the three adapted channels come out equal.
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const Vec3 adapted {(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                        (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                        (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    Vec3 cone {};
    // Undoes the fl and rgbD scaling that fromArgb() applies before adapt().
    for (int i = 0; i < 3; ++i)
        cone[i] = cam16detail::unadapt(adapted[i]) * 100.0 / vc.fl / vc.rgbD[i];
    static const Mat3 xyzFromCone = inverse(cam16detail::kConeFromXyz);
    static const Mat3 linearRgbFromXyz {{
        {3.2406, -1.5372, -0.4986},
        {-0.9689, 1.8758, 0.0415},
        {0.0557, -0.2040, 1.0570},
    }};
    return argbFromLinearRgb(multiply(linearRgbFromXyz, multiply(xyzFromCone, cone)));
}
