// The painted landscape as a Qt Quick item. It renders into a texture of its own and paints again
// only when the theme, the dimmed flag, the corner radius or its size changes; moving it or
// redrawing the window around it reuses the texture.
#pragma once

#include "models/enums.h"

#include <QQuickPaintedItem>

class ScenicLandscapeItem : public QQuickPaintedItem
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

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void themeIdChanged();
    void dimmedChanged();
    void cornerRadiusChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    int _themeId = 0;
    bool _dimmed = false;
    qreal _cornerRadius = 0.0;
};
