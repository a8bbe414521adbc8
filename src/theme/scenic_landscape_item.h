// The painted landscape as a Qt Quick item. It renders into a texture of its own and paints again
// only when the theme, the dimmed flag, the corner radius, its size or the window's pixel ratio
// changes (or update() is called); moving it or redrawing the window around it reuses the
// texture. The scene is painted into an image that becomes the texture, so one copy of it is kept:
// the software renderer's painted-item node kept a second, blank one of the item's size beside it.
// Once what it shows is known (size, theme, window), the image is painted on a worker thread, so
// the scene graph's sync, which on the software renderer runs on the GUI thread, mostly takes a
// finished picture instead of painting a window-sized one itself.
#pragma once

#include "models/enums.h"

#include <QQuickItem>

#include <functional>
#include <memory>

class ScenePaintJob;
struct ScenePaintRequest;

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
    ~ScenicLandscapeItem() override;

    int themeId() const { return _themeId; }
    void setThemeId(int themeId);
    ScenicThemeId scenicTheme() const;
    void setScenicTheme(ScenicThemeId theme) { setThemeId(static_cast<int>(theme)); }

    bool dimmed() const { return _dimmed; }
    void setDimmed(bool dimmed);

    qreal cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(qreal radius);

    // Paints the item's content in item coordinates, (0, 0) to size().
    void paint(QPainter *painter) const;

Q_SIGNALS:
    void themeIdChanged();
    void dimmedChanged();
    void cornerRadiusChanged();

protected:
    using ScenePainting = std::function<void(QPainter &)>;

    // What the item shows now, as a painting that may run on another thread: it holds copies of
    // everything it draws and never touches the item.
    virtual ScenePainting currentPainting() const;
    // To be called whenever something currentPainting() draws has changed.
    void contentChanged();

    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    ScenePaintRequest currentRequest() const;
    void startPaint();
    void dropPaint();

    int _themeId = 0;
    bool _dimmed = false;
    qreal _cornerRadius = 0.0;
    // Counts the changes of what is shown; the texture shows _shownGeneration. The job, if any,
    // paints the current one.
    quint64 _generation = 0;
    quint64 _shownGeneration = ~quint64(0);
    std::shared_ptr<ScenePaintJob> _job;
};
