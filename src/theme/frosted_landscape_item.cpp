/*
 * Paints the blurred piece of scene behind a card. The item's properties are copied into a Frost,
 * which draws the scene into a small padded image, blurs it and stretches it back under a rounded
 * clip. The setters store a value, report changed content and then emit their signal, in that
 * order, so listeners already read the new value.
 */
#include "theme/frosted_landscape_item.h"

#include "theme/gaussian_blur.h"
#include "theme/scenes.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Everything the frosted picture is made of, copied so that it paints on any thread.
struct Frost
{
    QSizeF size;
    QSizeF sceneSize;
    QPointF sceneOffset;
    qreal blurSigma = 0.0;
    qreal cornerRadius = 0.0;
    ScenicThemeId theme = ScenicThemeId::savanna;
    bool dimmed = false;

    QImage backdrop(int *margin) const
    {
        const int k = FrostedLandscapeItem::kDownscale;
        const qreal smallSigma = std::max(0.0, blurSigma) / k;
        // Three sigmas is the kernel's reach: the default 18 becomes 4.5 small pixels and a pad of
        // 14, so the blur at the card's edge still finds real scene pixels.
        const int pad = int(std::ceil(3.0 * smallSigma));
        // Rounding up covers a width that is no multiple of 4, and the minimum of 1 keeps the
        // image valid for an empty item.
        const QSize inner(std::max(1, int(std::ceil(size.width() / k))),
                          std::max(1, int(std::ceil(size.height() / k))));
        QImage image(inner + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
        // Beyond the scene's edges there is nothing to see through.
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is read for the blur.
            QPainter painter(&image);
            // The shift comes before the scaling, so it is in small pixels: scene point
            // sceneOffset lands on (pad, pad).
            painter.translate(pad - sceneOffset.x() / k, pad - sceneOffset.y() / k);
            painter.scale(1.0 / k, 1.0 / k);
            paintScene(painter, sceneSize, theme, dimmed);
        }
        if (margin)
            *margin = pad;
        return gaussianBlurred(image, smallSigma);
    }

    void paint(QPainter &painter) const
    {
        if (size.width() <= 0 || size.height() <= 0)
            return;
        const int k = FrostedLandscapeItem::kDownscale;
        int pad = 0;
        const QImage blurred = backdrop(&pad);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), size), cornerRadius, cornerRadius);
        painter.setClipPath(shape);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The margin falls outside the item, where the clip cuts it off. At width 200 and pad 14
        // the 78 pixel image spans -56 to 256.
        const QRectF target(-pad * k, -pad * k, blurred.width() * k, blurred.height() * k);
        painter.drawImage(target, blurred);
    }
};

Frost frostOf(const FrostedLandscapeItem &item)
{
    return {.size = item.size(),
            .sceneSize = item.sceneSize(),
            .sceneOffset = item.sceneOffset(),
            .blurSigma = item.blurSigma(),
            .cornerRadius = item.cornerRadius(),
            .theme = item.scenicTheme(),
            .dimmed = item.dimmed()};
}

} // namespace

void FrostedLandscapeItem::setSceneSize(QSizeF size)
{
    // QSizeF compares with a tolerance, so a minute difference counts as no change.
    if (_sceneSize == size)
        return;
    _sceneSize = size;
    contentChanged();
    Q_EMIT sceneSizeChanged();
}

void FrostedLandscapeItem::setSceneOffset(QPointF offset)
{
    if (_sceneOffset == offset)
        return;
    _sceneOffset = offset;
    contentChanged();
    Q_EMIT sceneOffsetChanged();
}

void FrostedLandscapeItem::setBlurSigma(qreal sigma)
{
    if (_blurSigma == sigma)
        return;
    _blurSigma = sigma;
    contentChanged();
    Q_EMIT blurSigmaChanged();
}

QImage FrostedLandscapeItem::renderBackdrop(int *margin) const
{
    return frostOf(*this).backdrop(margin);
}

FrostedLandscapeItem::ScenePainting FrostedLandscapeItem::currentPainting() const
{
    // The closure owns its Frost and holds no pointer to the item, so later property changes do
    // not reach a painting already handed out.
    return [frost = frostOf(*this)](QPainter &painter) { frost.paint(painter); };
}
