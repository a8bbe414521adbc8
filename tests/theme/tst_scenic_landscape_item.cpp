// The painted landscape item paints again only when what it shows changes.
#include "theme/scenic_landscape_item.h"

#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <semaphore>

namespace {
class CountingLandscape : public ScenicLandscapeItem
{
public:
    using ScenicLandscapeItem::ScenicLandscapeItem;
    // Holds the next paint made on a worker thread until opened, so a test can change the item
    // while that paint is on its way.
    struct Gate
    {
        std::atomic<bool> armed = false;
        std::binary_semaphore started {0};
        std::binary_semaphore open {0};
    };

    // Counts the paints made, on whichever thread makes them.
    ScenePainting currentPainting() const override
    {
        return [count = _paints, gate = _gate,
                painting = ScenicLandscapeItem::currentPainting()](QPainter &painter) {
            ++*count;
            if (QThread::currentThread() != qApp->thread() && gate->armed.exchange(false)) {
                gate->started.release();
                gate->open.acquire();
            }
            painting(painter);
        };
    }
    int paints() const { return *_paints; }
    Gate &gate() const { return *_gate; }

private:
    // Shared with the paintings, which may outlive the item on a worker thread.
    std::shared_ptr<std::atomic<int>> _paints = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<Gate> _gate = std::make_shared<Gate>();
};

} // namespace

enum class Change { none, theme, resize, dimmed, changedWhilePainting, changedWhileHidden };
Q_DECLARE_METATYPE(Change)

class TstScenicLandscapeItem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void init()
    {
        _window = std::make_unique<QQuickWindow>();
        _window->resize(400, 300);
        _item = new CountingLandscape(_window->contentItem());
        _item->setSize(QSizeF(200, 100));
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    }

    void cleanup()
    {
        _window.reset();
        _item = nullptr;
    }

    void repaintsOnlyWhenThemeDimmedOrSizeChange()
    {
        render();
        QCOMPARE(_item->paints(), 1);
        render();
        QCOMPARE(_item->paints(), 1);

        _item->setThemeId(int(ScenicThemeId::auroraNight));
        render();
        QCOMPARE(_item->paints(), 2);
        _item->setThemeId(int(ScenicThemeId::auroraNight));
        render();
        QCOMPARE(_item->paints(), 2);

        _item->setDimmed(true);
        render();
        QCOMPARE(_item->paints(), 3);
        _item->setDimmed(true);
        render();
        QCOMPARE(_item->paints(), 3);

        _item->setPosition(QPointF(30, 40));
        render();
        QCOMPARE(_item->paints(), 3);

        _item->setWidth(260);
        render();
        QCOMPARE(_item->paints(), 4);
        _item->setHeight(120);
        render();
        QCOMPARE(_item->paints(), 5);
    }

    void showsTheSceneOfItsProperties()
    {
        _item->setScenicTheme(ScenicThemeId::minimalSlate);
        const QImage plain = render().copy(0, 0, 200, 100);
        // Top-left of the slate gradient.
        QVERIFY(qAbs(qRed(plain.pixel(0, 0)) - 0x1E) <= 3);
        QVERIFY(qAbs(qBlue(plain.pixel(0, 0)) - 0x3B) <= 3);
        _item->setDimmed(true);
        const QImage dimmed = render().copy(0, 0, 200, 100);
        QVERIFY(qRed(dimmed.pixel(0, 0)) < qRed(plain.pixel(0, 0)));
        QCOMPARE(_item->scenicTheme(), ScenicThemeId::minimalSlate);
        _item->setThemeId(77);
        QCOMPARE(_item->scenicTheme(), ScenicThemeId::savanna);
    }

    void roundedCornersLeaveTheCornerClear()
    {
        _item->setCornerRadius(9);
        const QImage image = render();
        QCOMPARE(qAlpha(image.pixel(100, 50)), 255);
        // The window is cleared to white; the corner of the item shows it.
        QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
        QVERIFY(image.pixel(100, 50) != qRgb(255, 255, 255));
    }

    void showsExactlyWhatItPaints_data()
    {
        QTest::addColumn<ScenicThemeId>("theme");
        QTest::addColumn<bool>("dimmed");
        QTest::addColumn<qreal>("radius");
        QTest::newRow("savanna") << ScenicThemeId::savanna << false << 0.0;
        QTest::newRow("forest, dimmed") << ScenicThemeId::forestMist << true << 0.0;
        QTest::newRow("sand, rounded") << ScenicThemeId::warmSand << false << 9.0;
        QTest::newRow("indigo, dimmed and rounded") << ScenicThemeId::royalIndigo << true << 24.0;
    }

    // The window shows the scene pixel for pixel as paint() draws it: not scaled, shifted or
    // filtered on its way to the screen.
    void showsExactlyWhatItPaints()
    {
        QFETCH(ScenicThemeId, theme);
        QFETCH(bool, dimmed);
        QFETCH(qreal, radius);
        _item->setScenicTheme(theme);
        _item->setDimmed(dimmed);
        _item->setCornerRadius(radius);
        const int worst = differenceFromDirectPaint();
        QVERIFY2(worst <= 1, qPrintable(QStringLiteral("a channel differs by %1").arg(worst)));
    }

    void showsTheSceneOfItsLatestState_data()
    {
        QTest::addColumn<Change>("change");
        QTest::newRow("first show") << Change::none;
        QTest::newRow("theme switched") << Change::theme;
        QTest::newRow("resized") << Change::resize;
        QTest::newRow("dimmed") << Change::dimmed;
        QTest::newRow("changed while a paint is on its way") << Change::changedWhilePainting;
        QTest::newRow("changed while hidden, then shown") << Change::changedWhileHidden;
    }

    // Whatever was painted before, on a worker or not, the frame after a change shows the scene
    // as it is now: never an earlier picture, never one of another size.
    void showsTheSceneOfItsLatestState()
    {
        QFETCH(Change, change);
        render();
        switch (change) {
        case Change::none:
            break;
        case Change::theme:
            _item->setScenicTheme(ScenicThemeId::auroraNight);
            break;
        case Change::resize:
            _item->setSize(QSizeF(260, 140));
            break;
        case Change::dimmed:
            _item->setDimmed(true);
            break;
        case Change::changedWhilePainting: {
            _item->gate().armed = true;
            _item->setScenicTheme(ScenicThemeId::oceanDusk);
            QVERIFY2(_item->gate().started.try_acquire_for(std::chrono::seconds(30)),
                     "the paint did not start on a worker");
            // The frame does not wait for the paint that is out of date, nor shows it.
            _item->setScenicTheme(ScenicThemeId::forestMist);
            const int worst = differenceFromDirectPaint();
            _item->gate().open.release();
            QVERIFY2(worst <= 1, qPrintable(QStringLiteral("a channel differs by %1").arg(worst)));
            _item->setWidth(240);
            break;
        }
        case Change::changedWhileHidden: {
            _item->setVisible(false);
            const int paints = _item->paints();
            _item->setScenicTheme(ScenicThemeId::warmSand);
            render();
            QCOMPARE(_item->paints(), paints);
            _item->setVisible(true);
            break;
        }
        }
        const int worst = differenceFromDirectPaint();
        QVERIFY2(worst <= 1, qPrintable(QStringLiteral("a channel differs by %1").arg(worst)));
    }

private:
    QImage render() { return _window->grabWindow(); }

    // The largest difference of a colour channel between the item's area in the window and the
    // item painted directly onto the window's white.
    int differenceFromDirectPaint()
    {
        const QSize size = _item->size().toSize();
        const QImage shown =
            render().copy(QRect(_item->position().toPoint(), size)).convertToFormat(QImage::Format_RGB32);
        QImage painted(size, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        {
            QPainter painter(&painted);
            painter.setRenderHint(QPainter::Antialiasing);
            _item->paint(&painter);
        }
        QImage expected(size, QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter(&expected).drawImage(0, 0, painted);

        int worst = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        }
        return worst;
    }

    std::unique_ptr<QQuickWindow> _window;
    CountingLandscape *_item = nullptr;
};

QTEST_MAIN(TstScenicLandscapeItem)
#include "tst_scenic_landscape_item.moc"
