// sRGB transfer curves and CIE lightness: the small conversions the colour-appearance code builds on.
// Linear channels and Y use a 0 to 100 scale throughout.
#pragma once

#include <QRgb>

#include <array>

namespace colormath {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

inline constexpr double kPi = 3.14159265358979323846;
// D65 reference white, Y normalised to 100.
inline constexpr Vec3 kWhitePointD65 {95.047, 100.0, 108.883};
// Relative luminance weights of linear sRGB.
inline constexpr Vec3 kYFromLinearRgb {0.2126, 0.7152, 0.0722};

// 8-bit channel to linear 0..100.
double linearized(int channel);
// Linear 0..100 to a channel on the 0..255 scale, not rounded or clamped.
double delinearizedExact(double linear);
// Linear 0..100 to the nearest 8-bit channel, clamped.
int delinearized(double linear);

QRgb argbFromRgb(int red, int green, int blue);
QRgb argbFromLinearRgb(const Vec3 &linear);
Vec3 linearRgbFromArgb(QRgb argb);
Vec3 xyzFromArgb(QRgb argb);

double yFromLstar(double lstar);
double lstarFromY(double y);
double lstarFromArgb(QRgb argb);
// The grey of the given lightness.
QRgb argbFromLstar(double lstar);

// Degrees in [0, 360).
double sanitizeDegrees(double degrees);

Vec3 multiply(const Mat3 &m, const Vec3 &v);
Mat3 multiply(const Mat3 &a, const Mat3 &b);
Mat3 inverse(const Mat3 &m);

} // namespace colormath
