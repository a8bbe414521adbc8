/*
 * Both overloads replace a colour's alpha through one shared rounding, so 0.5 gives 128 in either.
 */
#include "theme/color_alpha.h"

#include <algorithm>
#include <cmath>

namespace {
int alphaFor(double fraction)
{
    // NaN counts as transparent rather than reaching the cast.
    const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    return int(std::round(clamped * 255.0));
}
} // namespace

QRgb withAlphaFraction(QRgb color, double fraction)
{
    return qRgba(qRed(color), qGreen(color), qBlue(color), alphaFor(fraction));
}

QColor withAlphaFraction(const QColor &color, double fraction)
{
    // A colour held in another model, such as HSV, comes back as RGB.
    QColor result = color.toRgb();
    result.setAlpha(alphaFor(fraction));
    return result;
}
