#include "theme/frosted_landscape_item.h"

#include "theme/gaussian_blur.h"
#include "theme/scenes.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

template<typename Value, typename Signal>
void assign(FrostedLandscapeItem *item, Value &field, const Value &value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    item->update();
    Q_EMIT(item->*changed)();
}

} // namespace

void FrostedLandscapeItem::setSceneSize(QSizeF size)
{
    assign(this, _sceneSize, size, &FrostedLandscapeItem::sceneSizeChanged);
}

void FrostedLandscapeItem::setSceneOffset(QPointF offset)
{
    assign(this, _sceneOffset, offset, &FrostedLandscapeItem::sceneOffsetChanged);
}

void FrostedLandscapeItem::setBlurSigma(qreal sigma)
{
    assign(this, _blurSigma, sigma, &FrostedLandscapeItem::blurSigmaChanged);
}

QImage FrostedLandscapeItem::renderBackdrop(int *margin) const
{
    const qreal smallSigma = std::max(0.0, _blurSigma) / kDownscale;
    const int pad = int(std::ceil(3.0 * smallSigma));
    const QSize inner(std::max(1, int(std::ceil(width() / kDownscale))),
                      std::max(1, int(std::ceil(height() / kDownscale))));
    QImage backdrop(inner + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
    // Beyond the scene's edges there is nothing to see through.
    backdrop.fill(Qt::transparent);
    {
        QPainter painter(&backdrop);
        painter.translate(pad - _sceneOffset.x() / kDownscale, pad - _sceneOffset.y() / kDownscale);
        painter.scale(1.0 / kDownscale, 1.0 / kDownscale);
        paintScene(painter, _sceneSize, scenicTheme(), dimmed());
    }
    if (margin)
        *margin = pad;
    return gaussianBlurred(backdrop, smallSigma);
}

void FrostedLandscapeItem::paint(QPainter *painter)
{
    if (width() <= 0 || height() <= 0)
        return;
    int pad = 0;
    const QImage backdrop = renderBackdrop(&pad);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), size()), cornerRadius(), cornerRadius());
    painter->setClipPath(shape);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRectF target(-pad * kDownscale, -pad * kDownscale, backdrop.width() * kDownscale,
                        backdrop.height() * kDownscale);
    painter->drawImage(target, backdrop);
}
