// The landscape seen through frosted glass: the part of a scene behind a card, blurred and cut to
// the card's rounded shape. Painted at a quarter of the size and scaled up, which looks the same as
// a full-size blur at a fraction of the cost; it paints again only when what it shows changes.
#pragma once

#include <QPointF>
#include <QQuickPaintedItem>
#include <QSizeF>

class FrostedLandscapeItem : public QQuickPaintedItem
{
    Q_OBJECT
    // The scene behind: its ScenicThemeId ordinal (others show the savanna), its dimmed flag and
    // the size it is painted at.
    Q_PROPERTY(int themeId READ themeId WRITE setThemeId NOTIFY themeIdChanged)
    Q_PROPERTY(bool dimmed READ dimmed WRITE setDimmed NOTIFY dimmedChanged)
    Q_PROPERTY(QSizeF sceneSize READ sceneSize WRITE setSceneSize NOTIFY sceneSizeChanged)
    // Where this item's top-left corner lies in the scene.
    Q_PROPERTY(QPointF sceneOffset READ sceneOffset WRITE setSceneOffset NOTIFY sceneOffsetChanged)
    // The blur's standard deviation in item pixels.
    Q_PROPERTY(qreal blurSigma READ blurSigma WRITE setBlurSigma NOTIFY blurSigmaChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)

public:
    // The factor by which the scene is scaled down before the blur.
    static constexpr int kDownscale = 4;

    explicit FrostedLandscapeItem(QQuickItem *parent = nullptr);

    int themeId() const { return _themeId; }
    void setThemeId(int themeId);
    bool dimmed() const { return _dimmed; }
    void setDimmed(bool dimmed);
    QSizeF sceneSize() const { return _sceneSize; }
    void setSceneSize(QSizeF size);
    QPointF sceneOffset() const { return _sceneOffset; }
    void setSceneOffset(QPointF offset);
    qreal blurSigma() const { return _blurSigma; }
    void setBlurSigma(qreal sigma);
    qreal cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(qreal radius);

    // The blurred backdrop at the reduced size, with a margin of `margin` small pixels on each
    // side so the blur near the card's edges draws on the scene around it.
    QImage renderBackdrop(int *margin) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void themeIdChanged();
    void dimmedChanged();
    void sceneSizeChanged();
    void sceneOffsetChanged();
    void blurSigmaChanged();
    void cornerRadiusChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    int _themeId = 0;
    bool _dimmed = false;
    QSizeF _sceneSize;
    QPointF _sceneOffset;
    qreal _blurSigma = 18.0;
    qreal _cornerRadius = 0.0;
};
