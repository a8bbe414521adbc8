#include "theme/scenic_landscape_item.h"

#include "theme/scenes.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <cmath>

ScenicLandscapeItem::ScenicLandscapeItem(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    setAntialiasing(true);
}

void ScenicLandscapeItem::setThemeId(int themeId)
{
    if (_themeId == themeId)
        return;
    _themeId = themeId;
    update();
    Q_EMIT themeIdChanged();
}

ScenicThemeId ScenicLandscapeItem::scenicTheme() const
{
    return scenicThemeFromOrdinal(_themeId);
}

void ScenicLandscapeItem::setDimmed(bool dimmed)
{
    if (_dimmed == dimmed)
        return;
    _dimmed = dimmed;
    update();
    Q_EMIT dimmedChanged();
}

void ScenicLandscapeItem::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(_cornerRadius + 1.0, radius + 1.0))
        return;
    _cornerRadius = radius;
    update();
    Q_EMIT cornerRadiusChanged();
}

void ScenicLandscapeItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void ScenicLandscapeItem::paint(QPainter *painter)
{
    const QSizeF area = size();
    if (_cornerRadius > 0.0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(QPointF(0, 0), area), _cornerRadius, _cornerRadius);
        painter->setClipPath(clip);
    }
    paintScene(*painter, area, scenicTheme(), _dimmed);
}

// Called on the render thread while the GUI thread waits, only after update() or a size change.
QSGNode *ScenicLandscapeItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    // A new node owns the new texture; the old node takes the old one with it.
    delete oldNode;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (!window() || pixels.isEmpty())
        return nullptr;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, antialiasing());
        paint(&painter);
    }
    // The texture takes the image over: the software renderer shares its pixels, the others upload
    // them and let them go.
    QSGImageNode *node = window()->createImageNode();
    node->setTexture(window()->createTextureFromImage(image));
    node->setOwnsTexture(true);
    node->setFiltering(QSGTexture::Linear);
    node->setRect(boundingRect());
    return node;
}
