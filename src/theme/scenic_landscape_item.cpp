#include "theme/scenic_landscape_item.h"

#include "theme/scene_paint_job.h"
#include "theme/scenes.h"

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

ScenicLandscapeItem::~ScenicLandscapeItem()
{
    dropPaint();
}

void ScenicLandscapeItem::setThemeId(int themeId)
{
    if (_themeId == themeId)
        return;
    _themeId = themeId;
    contentChanged();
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
    contentChanged();
    Q_EMIT dimmedChanged();
}

void ScenicLandscapeItem::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(_cornerRadius + 1.0, radius + 1.0))
        return;
    _cornerRadius = radius;
    contentChanged();
    Q_EMIT cornerRadiusChanged();
}

void ScenicLandscapeItem::paint(QPainter *painter) const
{
    currentPainting()(*painter);
}

ScenicLandscapeItem::ScenePainting ScenicLandscapeItem::currentPainting() const
{
    return
        [area = size(), radius = _cornerRadius, theme = scenicTheme(), dimmed = _dimmed](QPainter &painter) {
            if (radius > 0.0) {
                QPainterPath clip;
                clip.addRoundedRect(QRectF(QPointF(0, 0), area), radius, radius);
                painter.setClipPath(clip);
            }
            paintScene(painter, area, theme, dimmed);
        };
}

void ScenicLandscapeItem::contentChanged()
{
    ++_generation;
    dropPaint();
    startPaint();
    update();
}

void ScenicLandscapeItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        contentChanged();
}

void ScenicLandscapeItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    switch (change) {
    case ItemSceneChange:
    case ItemDevicePixelRatioHasChanged:
    case ItemAntialiasingHasChanged:
        contentChanged();
        break;
    case ItemVisibleHasChanged:
        // A hidden item paints nothing and keeps no image it is not showing; what changed
        // meanwhile is painted when it shows again.
        if (!value.boolValue) {
            dropPaint();
        } else if (_shownGeneration != _generation) {
            startPaint();
            update();
        }
        break;
    default:
        break;
    }
}

ScenePaintRequest ScenicLandscapeItem::currentRequest() const
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    return {.pixels = QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))),
            .ratio = ratio,
            .antialiased = antialiasing(),
            .paint = currentPainting()};
}

// Starts painting what the item shows now, unless it is shown already or cannot be shown yet.
// Painting starts at the change itself: at start the size comes at the end of the shell's
// creation, which the frame follows without the GUI thread returning to its event loop first.
void ScenicLandscapeItem::startPaint()
{
    if (_job || _shownGeneration == _generation || !window() || !isVisible())
        return;
    ScenePaintRequest request = currentRequest();
    if (request.pixels.isEmpty())
        return;
    _job = ScenePaintJob::start(std::move(request));
}

void ScenicLandscapeItem::dropPaint()
{
    if (_job)
        _job->cancel();
    _job.reset();
}

// Called on the render thread while the GUI thread waits, only after update() or a change of what
// is shown (Qt calls it for hidden items too).
QSGNode *ScenicLandscapeItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    // A new node owns the new texture; the old node takes the old one with it.
    delete oldNode;
    ScenePaintRequest request = currentRequest();
    if (!window() || !isVisible() || request.pixels.isEmpty()) {
        dropPaint();
        return nullptr;
    }
    // A job always paints the current generation (a change drops it); only the window's pixel ratio
    // may have moved under it.
    QImage image;
    if (_job && _job->pixels() == request.pixels && _job->ratio() == request.ratio)
        image = _job->take();
    dropPaint();
    if (image.isNull())
        image = paintSceneImage(request);
    _shownGeneration = _generation;
    // The texture takes the image over: the software renderer shares its pixels, the others upload
    // them and let them go.
    QSGImageNode *node = window()->createImageNode();
    node->setTexture(window()->createTextureFromImage(image));
    node->setOwnsTexture(true);
    node->setFiltering(QSGTexture::Linear);
    node->setRect(boundingRect());
    return node;
}
