// The frosted backdrop: the blur itself, the part of the scene it shows, and when it paints again.
#include "theme/frosted_landscape_item.h"
#include "theme/gaussian_blur.h"
#include "theme/scenes.h"

#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <atomic>
#include <cmath>
#include <memory>
#include <numeric>

namespace {

class CountingFrost : public FrostedLandscapeItem
{
public:
    using FrostedLandscapeItem::FrostedLandscapeItem;
    // Counts the paints made, on whichever thread makes them.
    ScenePainting currentPainting() const override
    {
        return [count = _paints, painting = FrostedLandscapeItem::currentPainting()](QPainter &painter) {
            ++*count;
            painting(painter);
        };
    }
    int paints() const { return *_paints; }

private:
    // Shared with the paintings, which may outlive the item on a worker thread.
    std::shared_ptr<std::atomic<int>> _paints = std::make_shared<std::atomic<int>>(0);
};

QImage filled(QSize size, QRgb color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The whole scene at a quarter of its size, as the backdrop paints it.
QImage quarterScene(QSizeF sceneSize, ScenicThemeId theme)
{
    const int k = FrostedLandscapeItem::kDownscale;
    QImage image(QSize(int(sceneSize.width()) / k, int(sceneSize.height()) / k),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(1.0 / k, 1.0 / k);
    paintScene(painter, sceneSize, theme, false);
    return image;
}

} // namespace

class TstFrostedLandscape : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void kernelIsNormalisedAndSymmetric_data()
    {
        QTest::addColumn<qreal>("sigma");
        QTest::addColumn<int>("size");
        QTest::newRow("none") << 0.0 << 1;
        QTest::newRow("negative") << -2.0 << 1;
        QTest::newRow("small") << 0.5 << 5;
        QTest::newRow("card blur at a quarter") << 4.5 << 29;
        QTest::newRow("full size") << 18.0 << 109;
    }
    void kernelIsNormalisedAndSymmetric()
    {
        QFETCH(qreal, sigma);
        QFETCH(int, size);
        const QList<float> kernel = gaussianKernel(sigma);
        QCOMPARE(kernel.size(), size);
        QVERIFY(std::abs(std::accumulate(kernel.begin(), kernel.end(), 0.0) - 1.0) < 1e-5);
        for (qsizetype i = 0; i < kernel.size() / 2; ++i) {
            QCOMPARE(kernel[i], kernel[kernel.size() - 1 - i]);
            QVERIFY(kernel[i] <= kernel[i + 1]);
        }
    }

    void blurKeepsUniformImagesAndSpreadsAPointEvenly()
    {
        const QImage uniform = gaussianBlurred(filled(QSize(24, 16), qRgba(40, 80, 120, 255)), 3.0);
        for (int y = 0; y < uniform.height(); ++y) {
            for (int x = 0; x < uniform.width(); ++x)
                QCOMPARE(uniform.pixel(x, y), qRgba(40, 80, 120, 255));
        }

        QImage point = filled(QSize(41, 41), qRgba(0, 0, 0, 0));
        point.setPixel(20, 20, qRgba(255, 255, 255, 255));
        const QImage spread = gaussianBlurred(point, 2.0);
        const int centre = qAlpha(spread.pixel(20, 20));
        QVERIFY(centre > 0 && centre < 255);
        for (const QPoint offset : {QPoint(3, 0), QPoint(2, 5), QPoint(6, 6)}) {
            const int a = qAlpha(spread.pixel(20 + offset.x(), 20 + offset.y()));
            QCOMPARE(qAlpha(spread.pixel(20 - offset.x(), 20 - offset.y())), a);
            QCOMPARE(qAlpha(spread.pixel(20 + offset.y(), 20 + offset.x())), a);
            QVERIFY(a < centre);
        }
        // Nothing reaches past three sigma.
        QCOMPARE(qAlpha(spread.pixel(20 + 7, 20)), 0);
        // Premultiplied: no colour channel exceeds its alpha.
        for (int x = 0; x < spread.width(); ++x)
            QVERIFY(qRed(spread.pixel(x, 20)) <= qAlpha(spread.pixel(x, 20)));
    }

    void backdropShowsThePartOfTheSceneBehindTheItem()
    {
        // Unblurred, the backdrop is exactly the scene's region at a quarter of the size.
        const QSizeF sceneSize(1280, 720);
        FrostedLandscapeItem item;
        item.setSize(QSizeF(420, 480));
        item.setSceneSize(sceneSize);
        item.setThemeId(int(ScenicThemeId::alpineDawn));
        item.setBlurSigma(0);
        item.setSceneOffset(QPointF(400, 120));
        int margin = -1;
        const QImage backdrop = item.renderBackdrop(&margin);
        QCOMPARE(margin, 0);
        QCOMPARE(backdrop.size(), QSize(105, 120));
        const QImage expected = quarterScene(sceneSize, ScenicThemeId::alpineDawn).copy(100, 30, 105, 120);
        int worst = 0;
        for (int y = 0; y < backdrop.height(); ++y) {
            for (int x = 0; x < backdrop.width(); ++x) {
                const QRgb a = backdrop.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        }
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));

        // Blurred, the margin of three sigma (at a quarter) surrounds it; past the scene is clear.
        item.setBlurSigma(18);
        item.setSceneOffset(QPointF(-40, 0));
        const QImage blurred = item.renderBackdrop(&margin);
        QCOMPARE(margin, 14);
        QCOMPARE(blurred.size(), QSize(105 + 28, 120 + 28));
        QCOMPARE(qAlpha(blurred.pixel(0, 60)), 0);
        QCOMPARE(qAlpha(blurred.pixel(blurred.width() - 1, 60)), 255);
    }

    void paintsAgainOnlyWhenWhatItShowsChanges()
    {
        QQuickWindow window;
        window.resize(300, 300);
        // Set up before it joins the window, so that one paint starts: in a window each change
        // starts a paint on a worker, and one already begun when the next change drops it would
        // count too.
        auto *item = new CountingFrost;
        item->setSize(QSizeF(200, 160));
        item->setSceneSize(QSizeF(300, 300));
        item->setParent(window.contentItem());
        item->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto paintsAfter = [&](auto change) {
            change();
            window.grabWindow();
            return item->paints();
        };
        QCOMPARE(paintsAfter([] {}), 1);
        QCOMPARE(paintsAfter([&] { item->setSceneOffset(QPointF()); }), 1);
        QCOMPARE(paintsAfter([&] { item->setPosition(QPointF(20, 20)); }), 1);
        QCOMPARE(paintsAfter([&] { item->setSceneOffset(QPointF(0, 12)); }), 2);
        QCOMPARE(paintsAfter([&] { item->setDimmed(true); }), 3);
        QCOMPARE(paintsAfter([&] { item->setThemeId(3); }), 4);
        QCOMPARE(paintsAfter([&] { item->setSceneSize(QSizeF(300, 200)); }), 5);
        QCOMPARE(paintsAfter([&] { item->setBlurSigma(10); }), 6);
        QCOMPARE(paintsAfter([&] { item->setHeight(100); }), 7);
    }
};

QTEST_MAIN(TstFrostedLandscape)
#include "tst_frosted_landscape.moc"
