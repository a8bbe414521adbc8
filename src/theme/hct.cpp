#include "theme/hct.h"

#include "theme/cam16.h"
#include "theme/color_math.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using namespace colormath;

namespace {

// Linear sRGB (0..100) to the adapted cone responses' inputs, fl·D·cone/100, for the standard
// viewing conditions; and back.
struct SolverMatrices
{
    Mat3 scaledDiscountFromLinearRgb {};
    Mat3 linearRgbFromScaledDiscount {};
};

const SolverMatrices &solverMatrices()
{
    static const SolverMatrices matrices = [] {
        constexpr Mat3 xyzFromLinearRgb {{
            {0.41233895, 0.35762064, 0.18051042},
            {0.2126, 0.7152, 0.0722},
            {0.01932141, 0.11916382, 0.95034478},
        }};
        const ViewingConditions &vc = ViewingConditions::standard();
        Mat3 discount {};
        for (int i = 0; i < 3; ++i)
            discount[i][i] = vc.rgbD[i] * vc.fl / 100.0;
        SolverMatrices m;
        m.scaledDiscountFromLinearRgb =
            multiply(discount, multiply(cam16detail::kConeFromXyz, xyzFromLinearRgb));
        m.linearRgbFromScaledDiscount = inverse(m.scaledDiscountFromLinearRgb);
        return m;
    }();
    return matrices;
}

// Linear values at which an 8-bit channel rounds to the next integer: plane i lies where the
// encoded channel is i + 0.5. Bisecting between neighbouring planes is as fine as 8 bits can show.
const std::array<double, 255> &criticalPlanes()
{
    static const std::array<double, 255> planes = [] {
        std::array<double, 255> p {};
        for (int i = 0; i < 255; ++i) {
            const double normalized = (i + 0.5) / 255.0;
            p[i] = normalized <= 0.040449936 ? normalized / 12.92 * 100.0
                                             : std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
        }
        return p;
    }();
    return planes;
}

double sanitizeRadians(double angle)
{
    return std::fmod(angle + kPi * 8.0, kPi * 2.0);
}

// CAM16 hue of a linear sRGB colour, in radians.
double hueOf(const Vec3 &linear)
{
    const Vec3 scaled = multiply(solverMatrices().scaledDiscountFromLinearRgb, linear);
    const double ra = cam16detail::adapt(scaled[0]);
    const double ga = cam16detail::adapt(scaled[1]);
    const double ba = cam16detail::adapt(scaled[2]);
    return std::atan2((ra + ga - 2.0 * ba) / 9.0, (11.0 * ra - 12.0 * ga + ba) / 11.0);
}

// True when, walking round the circle from a, b comes before c.
bool inCyclicOrder(double a, double b, double c)
{
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

Vec3 lerp(const Vec3 &from, double t, const Vec3 &to)
{
    return {from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t,
            from[2] + (to[2] - from[2]) * t};
}

// The point of segment from-to whose coordinate on axis equals value.
Vec3 pointAtCoordinate(const Vec3 &from, double value, const Vec3 &to, int axis)
{
    return lerp(from, (value - from[axis]) / (to[axis] - from[axis]), to);
}

// Corners of the polygon where the plane of luminance y cuts the linear RGB cube: each cube edge
// runs along one axis with the other two at 0 or 100.
std::vector<Vec3> sliceVertices(double y)
{
    std::vector<Vec3> vertices;
    for (int axis = 0; axis < 3; ++axis) {
        const int first = (axis + 1) % 3;
        const int second = (axis + 2) % 3;
        for (double a : {0.0, 100.0}) {
            for (double b : {0.0, 100.0}) {
                Vec3 v {};
                v[first] = a;
                v[second] = b;
                v[axis] =
                    (y - a * kYFromLinearRgb[first] - b * kYFromLinearRgb[second]) / kYFromLinearRgb[axis];
                if (v[axis] >= 0.0 && v[axis] <= 100.0)
                    vertices.push_back(v);
            }
        }
    }
    return vertices;
}

// The most chromatic in-gamut colour of luminance y and the given hue: it lies on the boundary of
// the slice polygon, on the edge whose corner hues bracket the target.
Vec3 gamutBoundary(double y, double targetHue)
{
    std::vector<Vec3> vertices = sliceVertices(y);
    std::vector<std::pair<double, Vec3>> byHue;
    byHue.reserve(vertices.size());
    for (const Vec3 &v : vertices)
        byHue.emplace_back(sanitizeRadians(hueOf(v)), v);
    std::sort(byHue.begin(), byHue.end(), [](const auto &l, const auto &r) { return l.first < r.first; });

    const double target = sanitizeRadians(targetHue);
    Vec3 left = byHue.back().second;
    Vec3 right = byHue.front().second;
    for (std::size_t i = 0; i + 1 < byHue.size(); ++i) {
        if (byHue[i].first <= target && target < byHue[i + 1].first) {
            left = byHue[i].second;
            right = byHue[i + 1].second;
            break;
        }
    }

    double leftHue = hueOf(left);
    const auto &planes = criticalPlanes();
    for (int axis = 0; axis < 3; ++axis) {
        if (left[axis] == right[axis])
            continue;
        int leftPlane = 0;
        int rightPlane = 0;
        if (left[axis] < right[axis]) {
            leftPlane = int(std::floor(delinearizedExact(left[axis]) - 0.5));
            rightPlane = int(std::ceil(delinearizedExact(right[axis]) - 0.5));
        } else {
            leftPlane = int(std::ceil(delinearizedExact(left[axis]) - 0.5));
            rightPlane = int(std::floor(delinearizedExact(right[axis]) - 0.5));
        }
        for (int round = 0; round < 8 && std::abs(rightPlane - leftPlane) > 1; ++round) {
            const int midPlane = int(std::floor((leftPlane + rightPlane) / 2.0));
            const Vec3 mid = pointAtCoordinate(left, planes[std::clamp(midPlane, 0, 254)], right, axis);
            const double midHue = hueOf(mid);
            if (inCyclicOrder(leftHue, target, midHue)) {
                right = mid;
                rightPlane = midPlane;
            } else {
                left = mid;
                leftHue = midHue;
                leftPlane = midPlane;
            }
        }
    }
    return lerp(left, 0.5, right);
}

// Solves J for the requested hue and chroma so that the colour's luminance is y (Newton's method,
// taking 2·Y/J as the slope of Y(J)). Empty when the colour lies outside the sRGB cube.
std::optional<QRgb> solveByLightness(double hueRadians, double chroma, double y)
{
    const ViewingConditions &vc = ViewingConditions::standard();
    const double tInnerCoeff = 1.0 / std::pow(1.64 - std::pow(0.29, vc.backgroundYToWhiteY), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);

    double j = std::sqrt(y) * 11.0;
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        const double jNormalized = j / 100.0;
        const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        const Vec3 scaled {cam16detail::unadapt((460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0),
                           cam16detail::unadapt((460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0),
                           cam16detail::unadapt((460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0)};
        const Vec3 linear = multiply(solverMatrices().linearRgbFromScaledDiscount, scaled);
        if (linear[0] < 0.0 || linear[1] < 0.0 || linear[2] < 0.0)
            return std::nullopt;
        const double fnj =
            kYFromLinearRgb[0] * linear[0] + kYFromLinearRgb[1] * linear[1] + kYFromLinearRgb[2] * linear[2];
        if (fnj <= 0.0)
            return std::nullopt;
        if (round == kRounds - 1 || std::abs(fnj - y) < 0.002) {
            if (linear[0] > 100.01 || linear[1] > 100.01 || linear[2] > 100.01)
                return std::nullopt;
            return argbFromLinearRgb(linear);
        }
        j -= (fnj - y) * j / (2.0 * fnj);
    }
    return std::nullopt;
}

} // namespace

QRgb solveHct(double hueDegrees, double chroma, double tone)
{
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999)
        return argbFromLstar(tone);
    const double hueRadians = sanitizeDegrees(hueDegrees) / 180.0 * kPi;
    const double y = yFromLstar(tone);
    if (const auto exact = solveByLightness(hueRadians, chroma, y))
        return *exact;
    return argbFromLinearRgb(gamutBoundary(y, hueRadians));
}

Hct::Hct(QRgb argb) : _argb(qRgb(qRed(argb), qGreen(argb), qBlue(argb)))
{
    const Cam16 cam = Cam16::fromArgb(_argb);
    _hue = cam.hue;
    _chroma = cam.chroma;
    _tone = lstarFromArgb(_argb);
}

Hct Hct::from(double hue, double chroma, double tone)
{
    return Hct(solveHct(hue, chroma, tone));
}

Hct Hct::fromArgb(QRgb argb)
{
    return Hct(argb);
}
