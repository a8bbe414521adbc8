// The landscape painter, checked at pixels whose colour the scene descriptions determine.
#include "theme/scenes.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <vector>

namespace {

// Renders each landscape into an image in memory and compares single pixels with colours worked
// out independently from gradient stops and overlay opacities. An expected colour is built in
// painting order: gradientAt gives the background at the pixel's centre, over lays each
// translucent layer on it, and VERIFY_PIXEL compares the result with a small tolerance. Some tests
// compare whole images or neighbouring pixels instead, where an exact match or a contrast says
// more than a computed colour. Every test renders its own images, so the tests share no state and
// do not depend on their order.
QImage render(ScenicThemeId id, QSize size, bool dimmed = false)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. Starting from transparent also makes any spot the
    // scene leaves unpainted show up as alpha below 255.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintScene(painter, QSizeF(size), id, dimmed);
    // Painting has to be finished before the image is handed out, as the painter would otherwise
    // still be active on it.
    painter.end();
    return image;
}

// Channels on the 0 to 255 scale, kept as doubles so that stacking several layers does not add a
// rounding error at each step.
struct Rgb
{
    double r, g, b;
};

Rgb rgb(QRgb c)
{
    return {double(qRed(c)), double(qGreen(c)), double(qBlue(c))};
}

Rgb mix(Rgb a, Rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// src laid at a fraction of opacity over an opaque dst, with the alpha rounded to 8 bits as the
// painter's colours are.
Rgb over(Rgb dst, QRgb src, double fraction)
{
    // The alpha byte of src is ignored; fraction alone sets the opacity. For example 0.28 · 255 =
    // 71.4 becomes 71, so the layer counts with 71/255 = 0.2784.
    return mix(dst, rgb(src), std::round(fraction * 255.0) / 255.0);
}

// A gradient's colour at t for colours at the given stops.
Rgb gradientAt(const std::vector<std::pair<double, QRgb>> &stops, double t)
{
    // Outside the stops the end colours continue. The list must not be empty and its positions
    // must ascend.
    if (t <= stops.front().first)
        return rgb(stops.front().second);
    // The first segment ending at or after t is the right one, since t is already known to lie
    // past its start. That also keeps the division below from being by zero when two stops
    // coincide. In the savanna sky, row 240 gives t = 240.5 / 800 = 0.3006 and so falls just
    // inside the segment from 0.3 to 0.56.
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        const auto &[t0, c0] = stops[i];
        const auto &[t1, c1] = stops[i + 1];
        if (t <= t1)
            return mix(rgb(c0), rgb(c1), (t - t0) / (t1 - t0));
    }
    return rgb(stops.back().second);
}

// Needs at least two colours, because positions are divided by the count less one. Four colours
// land at 0, 1/3, 2/3 and 1.
std::vector<std::pair<double, QRgb>> evenly(std::initializer_list<QRgb> colors)
{
    std::vector<std::pair<double, QRgb>> stops;
    const double last = double(colors.size() - 1);
    int i = 0;
    for (QRgb c : colors)
        stops.emplace_back(i++ / last, c);
    return stops;
}

// Parameter of the pixel centre (x, y) on the top-left to bottom-right diagonal of a w × h area.
double diagonalT(int x, int y, double w, double h)
{
    // Projects the pixel centre onto the vector (w, h) and divides by its squared length, giving 0
    // at the top-left corner and 1 at the bottom-right. For pixel (912, 352) of 1200 × 800 it is
    // (912.5 · 1200 + 352.5 · 800) / 2080000 = 0.662.
    return ((x + 0.5) * w + (y + 0.5) * h) / (w * w + h * h);
}

QByteArray describe(QRgb actual, Rgb expected)
{
    return QByteArray("actual ") + QByteArray::number(qRed(actual)) + "," + QByteArray::number(qGreen(actual))
        + "," + QByteArray::number(qBlue(actual)) + " expected " + QByteArray::number(expected.r, 'f', 1)
        + "," + QByteArray::number(expected.g, 'f', 1) + "," + QByteArray::number(expected.b, 'f', 1);
}

// The tolerance applies to each channel separately and absorbs rounding in gradients and blending.
// Alpha is not looked at here; VERIFY_PIXEL checks it first.
bool near(QRgb actual, Rgb expected, double tolerance = 3.0)
{
    return std::abs(qRed(actual) - expected.r) <= tolerance
        && std::abs(qGreen(actual) - expected.g) <= tolerance
        && std::abs(qBlue(actual) - expected.b) <= tolerance;
}

// A macro because QVERIFY2 returns from the function it stands in; inside a helper function a
// failure would not stop the test itself. The expected expression appears twice, so it must have
// no side effects.
#define VERIFY_PIXEL(image, x, y, expected)                                                                  \
    do {                                                                                                     \
        const QRgb actual_ = (image).pixel((x), (y));                                                        \
        QVERIFY2(qAlpha(actual_) == 255, "pixel not opaque");                                                \
        QVERIFY2(near(actual_, (expected)), describe(actual_, (expected)).constData());                      \
    } while (false)

struct Star
{
    QPointF centre;
    double radius;
};

std::vector<Star> starsFor(QSizeF size)
{
    std::vector<Star> stars;
    for (int i = 0; i < 24; ++i) {
        const double sx = std::abs(std::sin(i * 12.9898) * 43758.5453);
        const double sy = std::abs(std::cos(i * 78.233) * 19341.231);
        stars.push_back(
            {QPointF((sx - std::floor(sx)) * size.width(), (sy - std::floor(sy)) * size.height() * 0.55),
             i % 3 == 0 ? 1.5 : 0.9});
    }
    return stars;
}

// The weights add up to 1, so the result stays between 0 and 255. They are applied to the stored
// channel values directly, which is enough for comparing neighbouring pixels.
double luminance(QRgb c)
{
    return 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c);
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row.
class TstScenes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everySceneIsDeterministicAndItsOwn_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("preview tile") << QSize(56, 56);
        QTest::newRow("pane") << QSize(1200, 800);
    }

    void everySceneIsDeterministicAndItsOwn()
    {
        QFETCH(QSize, size);
        std::vector<QImage> images;
        for (ScenicThemeId id : kAllScenicThemes) {
            const QImage first = render(id, size);
            // A second rendering must match bit for bit, so nothing in a scene may depend on time,
            // unseeded randomness or earlier calls.
            QCOMPARE(render(id, size), first);
            for (const QImage &other : images)
                QVERIFY(first != other);
            // Added only after the comparison, so that an image is never compared with itself and
            // each pair is checked once.
            images.push_back(first);
            // The scene covers the whole area.
            for (QPoint p : {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
                             QPoint(size.width() - 1, size.height() - 1)})
                QCOMPARE(qAlpha(first.pixel(p)), 255);
        }
        // An id outside the list has to fall back to the first theme's scene instead of leaving
        // the image empty.
        QCOMPARE(render(static_cast<ScenicThemeId>(99), size), images.front());
    }

    void paintsOnlyInsideItsArea()
    {
        // The aurora band and the stars would reach past the area's edges.
        for (ScenicThemeId id : kAllScenicThemes) {
            QImage image(QSize(100, 100), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.translate(20, 20);
            // The 56-pixel area now covers 20 to 75 in both directions, so 19 and 76 are the first
            // pixels outside it. Dimming is on so that the veil is held to the same bounds.
            paintScene(painter, QSizeF(56, 56), id, true);
            painter.end();
            for (int i = 0; i < 100; ++i) {
                for (QPoint p : {QPoint(i, 19), QPoint(i, 76), QPoint(19, i), QPoint(76, i)})
                    QCOMPARE(qAlpha(image.pixel(p)), 0);
            }
            QCOMPARE(qAlpha(image.pixel(20, 20)), 255);
            QCOMPARE(qAlpha(image.pixel(75, 75)), 255);
        }
    }

    void topAndBottomColours_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QPointF>("top");
        QTest::addColumn<uint>("topColor");
        QTest::addColumn<QPointF>("bottom");
        QTest::addColumn<uint>("bottomColor");
        auto row = [](const char *name, ScenicThemeId id, QPointF top, uint topColor, QPointF bottom,
                      uint bottomColor) {
            QTest::newRow(name) << int(id) << top << topColor << bottom << bottomColor;
        };
        row("alpineDawn", ScenicThemeId::alpineDawn, {0, 0}, 0xFF28436A, {1, 1}, 0xFF243A55);
        row("oceanDusk", ScenicThemeId::oceanDusk, {0.5, 0}, 0xFF2B3563, {0.1, 1}, 0xFF1A1E38);
        row("auroraNight", ScenicThemeId::auroraNight, {0.5, 0}, 0xFF0A1026, {0.5, 1}, 0xFF0A1424);
        // The bottom colour need not belong to the background gradient: here and for warmSand it
        // is the opaque front hill, whose outline smoothHillCrests checks.
        row("forestMist", ScenicThemeId::forestMist, {0.5, 0}, 0xFF1F4E5F, {0.5, 1}, 0xFF13333A);
        row("warmSand", ScenicThemeId::warmSand, {0.5, 0}, 0xFF8B5742, {0.5, 1}, 0xFF703B20);
        row("royalIndigo", ScenicThemeId::royalIndigo, {0, 0}, 0xFF312E81, {1, 1}, 0xFF7C3AED);
        row("minimalSlate", ScenicThemeId::minimalSlate, {0, 0}, 0xFF1E293B, {1, 1}, 0xFF475569);
    }

    void topAndBottomColours()
    {
        QFETCH(int, theme);
        QFETCH(QPointF, top);
        QFETCH(uint, topColor);
        QFETCH(QPointF, bottom);
        QFETCH(uint, bottomColor);
        const QSize size(1200, 800);
        const QImage image = render(static_cast<ScenicThemeId>(theme), size);
        // A fraction of 1 would give column 1200 or row 800, one past the image, so it is pulled
        // back to the last pixel.
        auto at = [&](QPointF f) {
            return QPoint(std::min(int(f.x() * size.width()), size.width() - 1),
                          std::min(int(f.y() * size.height()), size.height() - 1));
        };
        // Guards the choice of the sample point: a star over it would change its colour. The
        // bottom points need no such check, since stars stay in the upper 55 % of the height.
        for (const Star &star : starsFor(QSizeF(size)))
            QVERIFY(QLineF(star.centre, QPointF(at(top))).length() > 4.0);
        VERIFY_PIXEL(image, at(top).x(), at(top).y(), rgb(topColor));
        VERIFY_PIXEL(image, at(bottom).x(), at(bottom).y(), rgb(bottomColor));
    }

    void savannaLayers()
    {
        const double w = 1200, h = 800;
        const QImage image = render(ScenicThemeId::savanna, QSize(1200, 800));
        const std::vector<std::pair<double, QRgb>> sky {
            {0.0, 0xFF3F5B97}, {0.3, 0xFF6B85BA}, {0.56, 0xFFCBD6E6}, {0.64, 0xFFE7DFD0}};
        // All rows lie above the hills, which begin at 0.58 · 800 = 464. Row 448 gives 0.5606,
        // just past the third stop, and so tests the start of the last segment.
        for (int y : {0, 240, 400, 448})
            VERIFY_PIXEL(image, 600, y, gradientAt(sky, (y + 0.5) / h));
        // Distant hills over the sky where the plain does not reach (y between 0.58 and 0.61).
        VERIFY_PIXEL(image, 600, 476, over(gradientAt(sky, 476.5 / h), 0xFF7E8DA8, 0.65));
        // The plain, its gradient over its own band; at the left edge below the swell's start.
        const auto plain = evenly({0xFFE0C89B, 0xFFCFA86B, 0xFFA97B44, 0xFF7E572C});
        // The plain's gradient starts at 0.61 · 800 = 488 and spans 312 pixels, so row 560 is at
        // 72.5 / 312 = 0.232, within the first third.
        VERIFY_PIXEL(image, 60, 560, gradientAt(plain, (560.5 - 0.61 * h) / (0.39 * h)));
        // Bottom left: the plain's last colour under the swell.
        VERIFY_PIXEL(image, 60, 799,
                     over(gradientAt(plain, (799.5 - 0.61 * h) / (0.39 * h)), 0xFF8C6233, 0.28));
        // The trail's middle at the bottom: plain, trail, swell.
        VERIFY_PIXEL(image, 636, 799,
                     over(over(gradientAt(plain, (799.5 - 0.61 * h) / (0.39 * h)), 0xFF7B542E, 0.36),
                          0xFF8C6233, 0.28));
        Q_UNUSED(w);
    }

    void acaciaKeepsItsMinimumSizeInATile()
    {
        // At 56 pixels the first tree would be 1.8 pixels; it is drawn at 8 instead: base (10.64, 34.44),
        // trunk up to y = 28.84, canopy 12 pixels wide around (10.64, 28.44).
        const QImage image = render(ScenicThemeId::savanna, QSize(56, 56));
        // The tree is translucent, so its expected colour needs the background. That is read from
        // column 30 of the same row, which relies on the scene there looking as it does behind the
        // tree.
        const QRgb acacia = 0xFF5D4C38;
        // Trunk over the sky (row 30 is sky away from the tree).
        VERIFY_PIXEL(image, 10, 30, over(rgb(image.pixel(30, 30)), acacia, 0.55));
        // Canopy ends, 5 pixels either side of the trunk.
        VERIFY_PIXEL(image, 5, 28, over(rgb(image.pixel(30, 28)), acacia, 0.55));
        VERIFY_PIXEL(image, 15, 28, over(rgb(image.pixel(30, 28)), acacia, 0.55));
        // Outside the 8-pixel canopy the sky shows.
        VERIFY_PIXEL(image, 2, 28, rgb(image.pixel(30, 28)));
    }

    void acaciaStopsGrowingOnWidePanes()
    {
        // 4000 pixels wide would make the first tree 128 pixels; it stops at 26: base (760, 369),
        // canopy 39 pixels wide around (760, 349.5).
        const QImage image = render(ScenicThemeId::savanna, QSize(4000, 600));
        const QRgb acacia = 0xFF5D4C38;
        const Rgb hills = rgb(image.pixel(900, 349));
        // The canopy spans 740.5 to 779.5, so 745 and 775 are inside it while 735 and 785 are
        // clear of it. Row 349 already shows the hills, which start at 0.58 · 600 = 348.
        VERIFY_PIXEL(image, 775, 349, over(hills, acacia, 0.55));
        VERIFY_PIXEL(image, 745, 349, over(hills, acacia, 0.55));
        VERIFY_PIXEL(image, 785, 349, hills);
        VERIFY_PIXEL(image, 735, 349, hills);
        // Nothing of the tree far above the canopy, where a 128-pixel tree would still stand.
        VERIFY_PIXEL(image, 760, 300, rgb(image.pixel(900, 300)));
    }

    void alpineSunGlow()
    {
        const double w = 1200, h = 800;
        const QImage image = render(ScenicThemeId::alpineDawn, QSize(1200, 800));
        const auto sky = evenly({0xFF28436A, 0xFF5A7CA5, 0xFFD69F8A});
        const int cx = int(0.76 * w), cy = int(0.44 * h);
        // The glow has its full opacity only at its centre, pixel (912, 352), where the sky is at
        // 0.662 of the diagonal.
        VERIFY_PIXEL(image, cx, cy, over(gradientAt(sky, diagonalT(cx, cy, w, h)), 0xFFFFE5B4, 0.65));
        // Past the glow's radius (0.22 · 800 = 176) only the sky remains.
        const int outside = cx - 190;
        VERIFY_PIXEL(image, outside, cy, gradientAt(sky, diagonalT(outside, cy, w, h)));
        // Far range in front of the sky near its top, at (0.58, 0.46) going down.
        const int fx = int(0.58 * w), fy = int(0.5 * h);
        // Row 400 is 32 pixels below the range's top at 0.46 · 800 = 368. The column is 216 pixels
        // from the sun, outside the glow's 176, so only sky and range mix here.
        VERIFY_PIXEL(image, fx, fy, over(gradientAt(sky, diagonalT(fx, fy, w, h)), 0xFF3E597A, 0.72));
    }

    void oceanSeaAndReflection()
    {
        const double h = 800;
        const QImage image = render(ScenicThemeId::oceanDusk, QSize(1200, 800));
        const auto sea = evenly({0xFF563D67, 0xFF292B50, 0xFF1A1E38});
        // The sea begins at 0.68 · 800 = 544 and is 256 pixels deep, so row 546 is at 2.5 / 256,
        // about 0.01.
        auto seaAt = [&](int y) { return gradientAt(sea, (y + 0.5 - 0.68 * h) / (0.32 * h)); };
        VERIFY_PIXEL(image, 60, 546, seaAt(546));
        VERIFY_PIXEL(image, 624, 568, over(seaAt(568), 0xFFFFCFA8, 0.25));
        // The reflection is 0.45 · w wide (from x = 354) and 0.06 · h high.
        VERIFY_PIXEL(image, 360, 568, over(seaAt(568), 0xFFFFCFA8, 0.25));
        // Inside the reflection's bounding box but outside its ellipse: (263.5 / 270)² + (19.5 /
        // 24)² = 1.61, more than 1. A rectangle would fail here.
        VERIFY_PIXEL(image, 360, 548, seaAt(548));
        VERIFY_PIXEL(image, 340, 568, seaAt(568));
        // The last stop, at row 560, lies below the horizon at 544, so the sky never quite reaches
        // that colour before the sea covers it.
        const std::vector<std::pair<double, QRgb>> sky {
            {0.0, 0xFF2B3563}, {0.38, 0xFF7B4C76}, {0.64, 0xFFDD8573}, {0.7, 0xFFF3B88C}};
        VERIFY_PIXEL(image, 60, 400, gradientAt(sky, 400.5 / h));
    }

    void auroraStarsAndBand()
    {
        const QSize size(1200, 800);
        const QImage image = render(ScenicThemeId::auroraNight, size);
        int checked = 0;
        for (const Star &star : starsFor(QSizeF(size))) {
            const QPoint c = star.centre.toPoint();
            // Leaves out the small stars and those so near a side that the samples 7 pixels away
            // would fall outside the image. Star 0, at x = 0, is one of these.
            if (star.radius < 1.0 || c.x() < 8 || c.x() > size.width() - 9)
                continue;
            // Averaging both sides evens out a steady change of brightness across the star, such
            // as within the band.
            const double around =
                (luminance(image.pixel(c.x() - 7, c.y())) + luminance(image.pixel(c.x() + 7, c.y()))) / 2;
            QVERIFY2(luminance(image.pixel(c)) > around + 40.0, qPrintable(QString::number(c.x())));
            QVERIFY(star.centre.y() < 0.55 * size.height());
            ++checked;
        }
        // Without a minimum the test would pass even if the loop had skipped every star.
        QVERIFY(checked >= 5);

        // The band runs past both side edges: a pixel inside it at each edge is lighter than the sky.
        const auto sky = evenly({0xFF0A1026, 0xFF122645, 0xFF102A3A});
        VERIFY_PIXEL(image, 0, 400, over(gradientAt(sky, 400.5 / 800), 0xFF2DD4BF, 0.15));
        VERIFY_PIXEL(image, 1199, 280, over(gradientAt(sky, 280.5 / 800), 0xFF818CF8, 0.16));
    }

    void minimalGradientCircles()
    {
        const double w = 1200, h = 800;
        const QImage image = render(ScenicThemeId::royalIndigo, QSize(1200, 800));
        const auto diagonal = evenly({0xFF312E81, 0xFF4F46E5, 0xFF7C3AED});
        const int ux = int(0.88 * w), uy = int(0.16 * h);
        VERIFY_PIXEL(image, ux, uy, over(gradientAt(diagonal, diagonalT(ux, uy, w, h)), 0xFFFFFFFF, 0.06));
        const int lx = int(0.14 * w), ly = int(0.88 * h);
        // Red shows the circle best: the gradient has about 71 here, and white at 13/255 adds
        // about 9, well over the tolerance of 3. Blue, at about 203, rises by less than 3.
        VERIFY_PIXEL(image, lx, ly, over(gradientAt(diagonal, diagonalT(lx, ly, w, h)), 0xFFFFFFFF, 0.05));
        // Radius 0.34 · 800 = 272: just past it, the plain gradient.
        VERIFY_PIXEL(image, lx + 280, ly, gradientAt(diagonal, diagonalT(lx + 280, ly, w, h)));
    }

    // The front hill is opaque: its crest passes through (0, a), (0.68, a − 0.7·b) and (1, a + 0.3·b).
    void smoothHillCrests_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("bend");
        QTest::addColumn<uint>("color");
        QTest::newRow("forest") << int(ScenicThemeId::forestMist) << 0.86 << 0.04 << 0xFF13333Au;
        // The negative bend turns the curve over: the crest goes through rows 712, 734 and 702,
        // dipping where the forest's rises from 688 to 665.
        QTest::newRow("dunes") << int(ScenicThemeId::warmSand) << 0.89 << -0.04 << 0xFF703B20u;
    }

    void smoothHillCrests()
    {
        QFETCH(int, theme);
        QFETCH(double, level);
        QFETCH(double, bend);
        QFETCH(uint, color);
        const QSize size(1200, 800);
        const QImage image = render(static_cast<ScenicThemeId>(theme), size);
        const std::pair<int, double> crest[] = {{0, level},
                                                {int(0.68 * size.width()), level - 0.7 * bend},
                                                {size.width() - 1, level + 0.3 * bend}};
        for (const auto &[x, y] : crest) {
            // Rounding down puts the row at most one pixel above the crest, so the samples 3
            // pixels either way stay clear of its smoothed edge.
            const int row = int(y * size.height());
            VERIFY_PIXEL(image, x, row + 3, rgb(color));
            const QRgb above = image.pixel(x, row - 3);
            // A colour within tolerance of the hill could differ by 3 in each channel, 9 in sum;
            // more than 12 means it really is another layer.
            QVERIFY2(std::abs(qRed(above) - qRed(color)) + std::abs(qGreen(above) - qGreen(color))
                             + std::abs(qBlue(above) - qBlue(color))
                         > 12,
                     qPrintable(QString::number(x)));
        }
    }

    void dimmingOnlyAddsTheVeil_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QSize>("size");
        for (ScenicThemeId id : kAllScenicThemes) {
            QTest::addRow("%d tile", int(id)) << int(id) << QSize(56, 56);
            QTest::addRow("%d pane", int(id)) << int(id) << QSize(600, 400);
        }
    }

    void dimmingOnlyAddsTheVeil()
    {
        QFETCH(int, theme);
        QFETCH(QSize, size);
        const auto id = static_cast<ScenicThemeId>(theme);
        const QImage plain = render(id, size);
        const QImage dimmed = render(id, size, true);
        for (QPoint p : {QPoint(0, 0), QPoint(size.width() / 2, size.height() / 3),
                         QPoint(size.width() - 1, size.height() - 1)})
            VERIFY_PIXEL(dimmed, p.x(), p.y(), over(rgb(plain.pixel(p)), 0xFF0B1020, 0.32));
        // The copy shares its pixels with plain until the painter writes to it, so plain itself
        // stays undimmed.
        QImage veiled = plain;
        QPainter painter(&veiled);
        // The alpha 82 is 0.32 · 255 = 81.6 rounded. The comparison after it has no tolerance, so
        // dimming must amount to exactly one such fill over the finished scene.
        painter.fillRect(veiled.rect(), QColor::fromRgba(qRgba(0x0B, 0x10, 0x20, 82)));
        painter.end();
        QCOMPARE(dimmed, veiled);
    }
};

// The test class is defined in a source file, so the moc output has to be included after it for
// its slots to be found.
QTEST_MAIN(TstScenes)
#include "tst_scenes.moc"
