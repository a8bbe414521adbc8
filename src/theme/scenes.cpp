/*
 * Paints one of eight landscapes or gradients with a painter, back to front, from coordinates
 * given as fractions of the area. paintScene() saves the painter, sets hints and clip, and hands
 * over to a Scene that lives for that one call. Scene picks the drawing by theme id, and the
 * drawings build on shared helpers that turn fractions into pixels and fill closed shapes. Later
 * fills lie over earlier ones, so the order of calls within a scene matters.
 */
#include "theme/scenes.h"

#include "theme/color_alpha.h"
#include "theme/palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>
#include <vector>

namespace {

namespace scene = palette::scene;

// The colour at a fraction of full opacity.
QColor at(QRgb color, double fraction)
{
    return QColor::fromRgba(withAlphaFraction(color, fraction));
}

// Keeps the alpha that the colour itself carries, so the result is fully opaque only for a colour
// whose alpha is 255.
QColor opaque(QRgb color)
{
    return QColor::fromRgba(color);
}

// Gradient colours spread evenly from the first stop (0) to the last (1).
template<typename Gradient> void spreadEvenly(Gradient &gradient, std::span<const QRgb> colors)
{
    // Needs at least two colours, since this is the divisor below. Four colours land at 0, 1/3,
    // 2/3 and 1.
    const auto last = double(colors.size() - 1);
    for (std::size_t i = 0; i < colors.size(); ++i)
        gradient.setColorAt(double(i) / last, opaque(colors[i]));
}

class Scene
{
public:
    Scene(QPainter &painter, QSizeF size)
        : _p(painter), _w(size.width()), _h(size.height()), _m(std::min(size.width(), size.height()))
    { }

    void paint(ScenicThemeId id, bool dimmed)
    {
        switch (id) {
        case ScenicThemeId::alpineDawn:
            alpineDawn();
            break;
        case ScenicThemeId::oceanDusk:
            oceanDusk();
            break;
        case ScenicThemeId::auroraNight:
            auroraNight();
            break;
        case ScenicThemeId::forestMist:
            forestMist();
            break;
        case ScenicThemeId::warmSand:
            warmSand();
            break;
        case ScenicThemeId::royalIndigo:
            minimalGradient(scene::royalIndigo);
            break;
        case ScenicThemeId::minimalSlate:
            minimalGradient(scene::minimalSlate);
            break;
        case ScenicThemeId::savanna:
        // Shares the savanna branch, so a value outside the enumeration still paints a scene.
        default:
            savanna();
            break;
        }
        // The veil comes last so that it darkens the whole finished scene evenly.
        if (dimmed)
            _p.fillRect(area(), at(scene::dimVeil, 0.32));
    }

private:
    QPointF pt(double x, double y) const { return {x * _w, y * _h}; }
    QRectF area() const { return {0.0, 0.0, _w, _h}; }
    // Full-width band from y = top to the bottom edge.
    QRectF bandFrom(double top) const { return QRectF(QPointF(0.0, top * _h), QPointF(_w, _h)); }

    QLinearGradient vertical(std::span<const QRgb> colors) const
    {
        QLinearGradient g(0.0, 0.0, 0.0, _h);
        spreadEvenly(g, colors);
        return g;
    }

    QLinearGradient diagonal(std::span<const QRgb> colors) const
    {
        QLinearGradient g(0.0, 0.0, _w, _h);
        spreadEvenly(g, colors);
        return g;
    }

    void fill(const QPainterPath &path, const QBrush &brush) { _p.fillPath(path, brush); }

    void fillPolygon(std::initializer_list<QPointF> fractions, const QBrush &brush)
    {
        QPolygonF polygon;
        for (const QPointF &f : fractions)
            polygon << pt(f.x(), f.y());
        QPainterPath path;
        path.addPolygon(polygon);
        path.closeSubpath();
        fill(path, brush);
    }

    // Polygon from (0, baseline) through the points, then along the bottom edge.
    void mountainRange(const QColor &color, std::initializer_list<QPointF> points, double baseline)
    {
        // Where the first point has x = 0, as in the ranges below, the step from the baseline runs
        // along the left edge and the visible skyline starts at that point: at 0.7, not 0.58, for
        // the far alpine range.
        QPainterPath path(pt(0.0, baseline));
        for (const QPointF &f : points)
            path.lineTo(pt(f.x(), f.y()));
        path.lineTo(pt(1.0, 1.0));
        path.lineTo(pt(0.0, 1.0));
        path.closeSubpath();
        fill(path, color);
    }

    // A rolling crest at level a whose two curves bend by b, filled down to the bottom edge.
    void smoothHill(const QColor &color, double a, double b)
    {
        // y grows downwards, so a positive b dips first and then rises, and a negative b does the
        // reverse. With a = 0.62 and b = 0.06 the first curve bends towards 0.68 and ends at
        // 0.578; the second bends towards 0.554 and ends at 0.638.
        QPainterPath path(pt(0.0, a));
        path.quadTo(pt(0.35, a + b), pt(0.68, a - 0.7 * b));
        path.quadTo(pt(0.86, a - 1.1 * b), pt(1.0, a + 0.3 * b));
        path.lineTo(pt(1.0, 1.0));
        path.lineTo(pt(0.0, 1.0));
        path.closeSubpath();
        fill(path, color);
    }

    // Base point and size in pixels; the size stays between 8 and 26 pixels so the trees stay
    // visible in a preview tile and do not swell on wide panes.
    void acacia(double x, double y, double size)
    {
        const double s = std::clamp(size, 8.0, 26.0);
        const QColor color = at(scene::acacia, 0.55);
        // The trunk ends 0.7 s above the base, inside the canopy, which spans 0.56 s to 0.94 s, so
        // no gap shows between them. At s = 20 the trunk is 14 pixels high and the canopy 30 wide.
        _p.fillRect(QRectF(QPointF(x - 0.08 * s, y - 0.7 * s), QPointF(x + 0.08 * s, y)), color);
        QPainterPath canopy;
        canopy.addEllipse(QPointF(x, y - 0.75 * s), 0.75 * s, 0.19 * s);
        fill(canopy, color);
    }

    void savanna()
    {
        QLinearGradient sky(0.0, 0.0, 0.0, _h);
        const double skyStops[] = {0.0, 0.3, 0.56, 0.64};
        for (int i = 0; i < 4; ++i)
            sky.setColorAt(skyStops[i], opaque(scene::savannaSky[i]));
        _p.fillRect(area(), sky);

        fillPolygon({{0.0, 0.62},
                     {0.14, 0.57},
                     {0.36, 0.56},
                     {0.68, 0.575},
                     {0.88, 0.565},
                     {1.0, 0.59},
                     {1.0, 0.68},
                     {0.0, 0.68}},
                    at(scene::savannaDistantHills, 0.65));

        // Starts above the hills' lower edge at 0.68 and is painted after them, so it covers their
        // flat base. It also covers the sky from 0.61 down, just before the last sky stop at 0.64.
        const QRectF plain = bandFrom(0.61);
        QLinearGradient plainGradient(plain.topLeft(), plain.bottomLeft());
        spreadEvenly(plainGradient, scene::savannaPlain);
        _p.fillRect(plain, plainGradient);

        // Narrow at the horizon, 0.025 of the width, and 0.22 at the bottom edge, which makes the
        // trail seem to recede.
        QPainterPath trail(pt(0.56, 0.615));
        trail.quadTo(pt(0.52, 0.78), pt(0.42, 1.0));
        trail.lineTo(pt(0.64, 1.0));
        trail.quadTo(pt(0.57, 0.78), pt(0.585, 0.615));
        trail.closeSubpath();
        fill(trail, at(scene::savannaTrail, 0.36));

        QPainterPath swell(pt(0.0, 0.78));
        swell.quadTo(pt(0.25, 0.72), pt(0.52, 0.8));
        swell.quadTo(pt(0.78, 0.86), pt(1.0, 0.77));
        swell.lineTo(pt(1.0, 1.0));
        swell.lineTo(pt(0.0, 1.0));
        swell.closeSubpath();
        fill(swell, at(scene::savannaSwell, 0.28));

        // acacia() takes pixels, not fractions, hence the scaling here. This tree's size follows
        // the width between 250 and about 812 pixels; outside that range the clamp holds it.
        acacia(0.19 * _w, 0.615 * _h, 0.032 * _w);
        acacia(0.81 * _w, 0.618 * _h, 0.026 * _w);
    }

    void alpineDawn()
    {
        _p.fillRect(area(), diagonal(scene::alpineSky));

        const QPointF sun = pt(0.76, 0.44);
        // Taken from the smaller side so the glow stays a circle in any shape of area: 132 pixels
        // in an 800 by 600 one. The gradient fades to zero at this same radius, so the disc shows
        // no rim.
        const double radius = 0.22 * _m;
        QRadialGradient glow(sun, radius);
        glow.setColorAt(0.0, at(scene::alpineSunGlow, 0.65));
        glow.setColorAt(1.0, at(scene::alpineSunGlow, 0.0));
        QPainterPath disc;
        disc.addEllipse(sun, radius, radius);
        fill(disc, glow);

        mountainRange(at(scene::alpineFarRange, 0.72),
                      {{0.0, 0.7}, {0.18, 0.52}, {0.36, 0.64}, {0.58, 0.46}, {0.8, 0.6}, {1.0, 0.53}}, 0.58);
        mountainRange(opaque(scene::alpineNearRange),
                      {{0.0, 0.74}, {0.24, 0.63}, {0.46, 0.76}, {0.7, 0.6}, {0.92, 0.72}, {1.0, 0.68}}, 0.74);
    }

    void oceanDusk()
    {
        QLinearGradient sky(0.0, 0.0, 0.0, _h);
        const double skyStops[] = {0.0, 0.38, 0.64, 0.7};
        for (int i = 0; i < 4; ++i)
            sky.setColorAt(skyStops[i], opaque(scene::oceanSky[i]));
        _p.fillRect(area(), sky);

        // Begins at 0.68, a little above the last sky stop at 0.7, and is painted over the sky.
        const QRectF sea = bandFrom(0.68);
        QLinearGradient seaGradient(sea.topLeft(), sea.bottomLeft());
        spreadEvenly(seaGradient, scene::oceanSea);
        _p.fillRect(sea, seaGradient);

        QPainterPath reflection;
        // Centred at 0.71 with a half-height of 0.03, the ellipse spans 0.68 to 0.74, so its top
        // just touches the sea's upper edge.
        reflection.addEllipse(pt(0.52, 0.71), 0.225 * _w, 0.03 * _h);
        fill(reflection, at(scene::oceanSunReflection, 0.25));
    }

    void auroraNight()
    {
        _p.fillRect(area(), vertical(scene::auroraSky));

        // Starts left of the area and turns right of it, so neither end of the band shows.
        QPainterPath band(pt(-0.1, 0.45));
        band.cubicTo(pt(0.22, 0.18), pt(0.58, 0.58), pt(1.1, 0.22));
        band.lineTo(pt(1.1, 0.48));
        // Runs back from right to left along the lower edge, so the control points come in the
        // opposite order to the upper curve.
        band.cubicTo(pt(0.58, 0.74), pt(0.22, 0.36), pt(-0.1, 0.62));
        band.closeSubpath();
        QLinearGradient bandGradient(0.0, 0.0, _w, 0.0);
        const double bandAlpha[] = {0.15, 0.38, 0.32, 0.16};
        for (int i = 0; i < 4; ++i)
            bandGradient.setColorAt(i / 3.0, at(scene::auroraBand[i], bandAlpha[i]));
        fill(band, bandGradient);

        // Positions come from the index alone, so every paint puts the stars in the same place.
        QPainterPath stars;
        for (int i = 0; i < 24; ++i) {
            // The fraction left of a large sine or cosine product scatters the stars without a
            // random generator. For i = 0, sx is 0 and sy is 19341.231, so that star sits on the
            // left edge at 0.231 * 0.55, about 0.127 of the height.
            const double sx = std::abs(std::sin(i * 12.9898) * 43758.5453);
            const double sy = std::abs(std::cos(i * 78.233) * 19341.231);
            const double fx = sx - std::floor(sx);
            const double fy = sy - std::floor(sy);
            // Radii are in the painter's units and do not scale with the area. Every third star is
            // the larger kind, 8 of the 24.
            const double r = i % 3 == 0 ? 1.5 : 0.9;
            QPainterPath star;
            // The factor 0.55 keeps star centres in the upper part of the sky, above the ridge's
            // highest peak at 0.64.
            star.addEllipse(QPointF(fx * _w, fy * _h * 0.55), r, r);
            fill(star, at(scene::auroraStar, 0.55));
        }

        mountainRange(opaque(scene::auroraRidge),
                      {{0.0, 0.8}, {0.22, 0.68}, {0.48, 0.79}, {0.75, 0.64}, {1.0, 0.75}}, 0.78);
    }

    void forestMist()
    {
        _p.fillRect(area(), vertical(scene::forestSky));
        // From far to near the hills sit lower and grow more solid, which gives the depth of mist.
        // The bend changes sign each time so that neighbouring crests do not run parallel.
        smoothHill(at(scene::forestHills[0], 0.55), 0.62, 0.06);
        smoothHill(at(scene::forestHills[1], 0.78), 0.74, -0.05);
        smoothHill(opaque(scene::forestHills[2]), 0.86, 0.04);
    }

    void warmSand()
    {
        _p.fillRect(area(), vertical(scene::sandSky));
        smoothHill(at(scene::sandDunes[0], 0.65), 0.64, -0.07);
        smoothHill(at(scene::sandDunes[1], 0.82), 0.77, 0.08);
        smoothHill(opaque(scene::sandDunes[2]), 0.89, -0.04);
    }

    void minimalGradient(std::span<const QRgb> colors)
    {
        _p.fillRect(area(), diagonal(colors));
        QPainterPath upper;
        // The radius comes from the smaller side, so the glow is round; it reaches past the area
        // near its corner, and the clip set in paintScene() cuts it there.
        upper.addEllipse(pt(0.88, 0.16), 0.38 * _m, 0.38 * _m);
        fill(upper, at(scene::minimalGlow, 0.06));
        QPainterPath lower;
        lower.addEllipse(pt(0.14, 0.88), 0.34 * _m, 0.34 * _m);
        fill(lower, at(scene::minimalGlow, 0.05));
    }

    QPainter &_p;
    double _w;
    double _h;
    // The smaller of width and height, for shapes that must stay circular.
    double _m;
};

} // namespace

void paintScene(QPainter &painter, QSizeF size, ScenicThemeId themeId, bool dimmed)
{
    // Returns before save(), so the painter is untouched when either side is zero or negative.
    // Otherwise the clip is intersected with the caller's, so rounded corners set beforehand still
    // hold.
    if (size.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    // The aurora band and edge stars reach past the area; nothing may spill onto neighbours.
    painter.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    Scene(painter, size).paint(themeId, dimmed);
    painter.restore();
}
