#include "theme/scenic_landscape_item.h"

#include "theme/scenes.h"

#include <QPainter>
#include <QPainterPath>

ScenicLandscapeItem::ScenicLandscapeItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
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
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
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
