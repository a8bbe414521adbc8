// The landscape seen through frosted glass: the part of a scene behind a card, blurred and cut to
// the card's rounded shape. Painted at a quarter of the size and scaled up, which looks the same as
// a full-size blur at a fraction of the cost; it paints again only when what it shows changes.
// The theme, dimmed flag and corner radius are the landscape's own.
#pragma once

#include "theme/scenic_landscape_item.h"

#include <QPointF>
#include <QSizeF>

class FrostedLandscapeItem : public ScenicLandscapeItem
{
    Q_OBJECT
    // The size the scene behind is painted at.
    Q_PROPERTY(QSizeF sceneSize READ sceneSize WRITE setSceneSize NOTIFY sceneSizeChanged)
    // Where this item's top-left corner lies in the scene.
    Q_PROPERTY(QPointF sceneOffset READ sceneOffset WRITE setSceneOffset NOTIFY sceneOffsetChanged)
    // The blur's standard deviation in item pixels.
    Q_PROPERTY(qreal blurSigma READ blurSigma WRITE setBlurSigma NOTIFY blurSigmaChanged)

public:
    // The factor by which the scene is scaled down before the blur.
    static constexpr int kDownscale = 4;

    using ScenicLandscapeItem::ScenicLandscapeItem;

    QSizeF sceneSize() const { return _sceneSize; }
    void setSceneSize(QSizeF size);
    QPointF sceneOffset() const { return _sceneOffset; }
    void setSceneOffset(QPointF offset);
    qreal blurSigma() const { return _blurSigma; }
    void setBlurSigma(qreal sigma);

    // The blurred backdrop at the reduced size, with a margin of `margin` small pixels on each
    // side so the blur near the card's edges draws on the scene around it.
    QImage renderBackdrop(int *margin) const;

Q_SIGNALS:
    void sceneSizeChanged();
    void sceneOffsetChanged();
    void blurSigmaChanged();

protected:
    ScenePainting currentPainting() const override;

private:
    QSizeF _sceneSize;
    QPointF _sceneOffset;
    qreal _blurSigma = 18.0;
};
