// The painted landscape as a Qt Quick item. It renders into a texture of its own and paints again
// only when the theme, the dimmed flag, the corner radius or its size changes (or update() is
// called); moving it or redrawing the window around it reuses the texture. The scene is painted
// into an image that becomes the texture, so one copy of it is kept: the software renderer's
// painted-item node kept a second, blank one of the item's size beside the one it draws.
#pragma once

#include "models/enums.h"

#include <QQuickItem>

class ScenicLandscapeItem : public QQuickItem
{
    Q_OBJECT
    // The ScenicThemeId ordinal; values outside the enumeration show the savanna.
    Q_PROPERTY(int themeId READ themeId WRITE setThemeId NOTIFY themeIdChanged)
    Q_PROPERTY(bool dimmed READ dimmed WRITE setDimmed NOTIFY dimmedChanged)
    // Rounds the corners of the scene (preview tiles); 0 paints a plain rectangle.
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)

public:
    explicit ScenicLandscapeItem(QQuickItem *parent = nullptr);

    int themeId() const { return _themeId; }
    void setThemeId(int themeId);
    ScenicThemeId scenicTheme() const;
    void setScenicTheme(ScenicThemeId theme) { setThemeId(static_cast<int>(theme)); }

    bool dimmed() const { return _dimmed; }
    void setDimmed(bool dimmed);

    qreal cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(qreal radius);

    // Paints the item's content in item coordinates, (0, 0) to size().
    virtual void paint(QPainter *painter);

Q_SIGNALS:
    void themeIdChanged();
    void dimmedChanged();
    void cornerRadiusChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    int _themeId = 0;
    bool _dimmed = false;
    qreal _cornerRadius = 0.0;
};
