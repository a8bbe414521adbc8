/*
 * Converts colours between 8-bit sRGB, linear light, CIE XYZ and L*, with the 3x3 matrix
 * arithmetic this needs. A colour is decoded channel by channel, weighted into XYZ, and its Y
 * alone gives the lightness. The way back from L* yields greys only, so it needs no matrix. The
 * functions keep no state.
 */
#include "theme/color_math.h"

#include <algorithm>
#include <cmath>

namespace colormath {

namespace {
// sRGB (D65) to CIE XYZ.
constexpr Mat3 kXyzFromLinearRgb {{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};
// The two constants meet at kKappa * kEpsilon = 216 / 27 = 8, the L* at which both lightness
// functions switch between line and cube.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;
} // namespace

double linearized(int channel)
{
    const double normalized = channel / 255.0;
    // Dark channels lie on a straight line: 10 / 255 = 0.0392 gives about 0.30, while 11 / 255 =
    // 0.0431 already takes the power curve.
    if (normalized <= 0.040449936)
        return normalized / 12.92 * 100.0;
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

double delinearizedExact(double linear)
{
    const double normalized = linear / 100.0;
    // Negative input takes the linear branch, so std::pow gets no negative base, which would give
    // NaN.
    const double encoded =
        normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return encoded * 255.0;
}

int delinearized(double linear)
{
    return std::clamp(int(std::round(delinearizedExact(linear))), 0, 255);
}

QRgb argbFromRgb(int red, int green, int blue)
{
    // The mask wraps instead of clamping, so 256 becomes 0; delinearized() clamps before its
    // results get here.
    return qRgb(red & 0xff, green & 0xff, blue & 0xff);
}

QRgb argbFromLinearRgb(const Vec3 &linear)
{
    return argbFromRgb(delinearized(linear[0]), delinearized(linear[1]), delinearized(linear[2]));
}

Vec3 linearRgbFromArgb(QRgb argb)
{
    return {linearized(qRed(argb)), linearized(qGreen(argb)), linearized(qBlue(argb))};
}

Vec3 xyzFromArgb(QRgb argb)
{
    return multiply(kXyzFromLinearRgb, linearRgbFromArgb(argb));
}

double yFromLstar(double lstar)
{
    if (lstar > 8.0) {
        const double root = (lstar + 16.0) / 116.0;
        return root * root * root * 100.0;
    }
    return lstar / kKappa * 100.0;
}

double lstarFromY(double y)
{
    const double normalized = y / 100.0;
    if (normalized <= kEpsilon)
        return kKappa * normalized;
    return 116.0 * std::cbrt(normalized) - 16.0;
}

double lstarFromArgb(QRgb argb)
{
    return lstarFromY(xyzFromArgb(argb)[1]);
}

QRgb argbFromLstar(double lstar)
{
    // The luminance weights add up to 1, so three equal channels have the Y of one: L* 50 gives Y
    // 18.4 and channel 119.
    const int channel = delinearized(yFromLstar(lstar));
    return argbFromRgb(channel, channel, channel);
}

double sanitizeDegrees(double degrees)
{
    // fmod keeps the sign, so -30 needs the added turn to become 330. A tiny negative value plus
    // 360 can round to exactly 360, hence the last check.
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0)
        d += 360.0;
    return d >= 360.0 ? 0.0 : d;
}

Vec3 multiply(const Mat3 &m, const Vec3 &v)
{
    Vec3 out {};
    for (int row = 0; row < 3; ++row)
        out[row] = m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2];
    return out;
}

Mat3 multiply(const Mat3 &a, const Mat3 &b)
{
    Mat3 out {};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out[row][col] = a[row][0] * b[0][col] + a[row][1] * b[1][col] + a[row][2] * b[2][col];
    return out;
}

Mat3 inverse(const Mat3 &m)
{
    // Adjugate over determinant; m must be invertible, since det divides each entry.
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
        + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Mat3 out {};
    out[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    out[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    out[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    out[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    out[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    out[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    out[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return out;
}

} // namespace colormath
