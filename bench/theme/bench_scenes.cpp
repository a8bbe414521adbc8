// Cost of painting each scenic landscape at window size (1280 × 720), as a repaint after a theme,
// dark-mode or size change would.
#include "theme/scenes.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {
void paintAtWindowSize(benchmark::State &state)
{
    const auto id = static_cast<ScenicThemeId>(state.range(0));
    const bool dimmed = state.range(1) != 0;
    const QSize size(1280, 720);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        paintScene(painter, QSizeF(size), id, dimmed);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(std::string(scenicThemeName(id).toStdString()) + (dimmed ? " dimmed" : ""));
}

void previewTiles(benchmark::State &state)
{
    // The theme picker shows all eight tiles at once.
    QImage image(QSize(56, 56), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (ScenicThemeId id : kAllScenicThemes) {
            QPainter painter(&image);
            paintScene(painter, QSizeF(56, 56), id, false);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
} // namespace

BENCHMARK(paintAtWindowSize)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(previewTiles)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
