/*
 * Blurs in two one-dimensional passes, rows into a second buffer and then columns back, which
 * gives the two-dimensional Gaussian far more cheaply. With sigma 4.5 the kernel has 29 weights,
 * so a pixel costs 58 products per channel instead of 841. Working on premultiplied colour keeps
 * transparent pixels from tinting their neighbours.
 */
#include "theme/gaussian_blur.h"

#include <algorithm>
#include <array>
#include <cmath>

QList<float> gaussianKernel(qreal sigma)
{
    // Written as a negation so that NaN also ends here, before it can reach the radius.
    if (!(sigma > 0.0))
        return {1.0f};
    const int radius = int(std::ceil(3.0 * sigma));
    QList<float> weights(2 * radius + 1);
    double sum = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        const double weight = std::exp(-double(i) * i / (2.0 * sigma * sigma));
        weights[i + radius] = float(weight);
        sum += weight;
    }
    // Dividing by the sum makes up for the cut-off tails and keeps brightness unchanged. For sigma
    // 1 the seven raw weights add up to about 2.506, so the centre becomes 0.399.
    for (float &weight : weights)
        weight = float(weight / sum);
    return weights;
}

namespace {

// One pass along rows (horizontal) or columns; `from` and `to` have the same size.
void blurPass(const QImage &from, QImage &to, const QList<float> &kernel, bool horizontal)
{
    const int radius = int(kernel.size() / 2);
    const int width = from.width();
    const int height = from.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    // Holds one row or column as floats in the order alpha, red, green, blue; channel(0) below
    // relies on alpha being first.
    QList<std::array<float, 4>> line(length);
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < length; ++i) {
            const int x = horizontal ? i : l;
            const int y = horizontal ? l : i;
            // The cast needs 32-bit pixels, which is why gaussianBlurred() converts the format
            // first.
            const QRgb pixel = reinterpret_cast<const QRgb *>(from.constScanLine(y))[x];
            line[i] = {float(qAlpha(pixel)), float(qRed(pixel)), float(qGreen(pixel)), float(qBlue(pixel))};
        }
        for (int i = 0; i < length; ++i) {
            std::array<float, 4> sum {};
            for (int k = -radius; k <= radius; ++k) {
                // At i = 0 with radius 3, offsets -3 to 0 all read pixel 0, so the weights still
                // add up to 1.
                const std::array<float, 4> &source = line[std::clamp(i + k, 0, length - 1)];
                const float weight = kernel[k + radius];
                for (int c = 0; c < 4; ++c)
                    sum[c] += source[c] * weight;
            }
            auto channel = [&sum](int c) { return int(std::lround(std::clamp(sum[c], 0.0f, 255.0f))); };
            const int x = horizontal ? i : l;
            const int y = horizontal ? l : i;
            // Premultiplied input gives premultiplied sums; rounding must not lift a colour over alpha.
            const int alpha = channel(0);
            reinterpret_cast<QRgb *>(to.scanLine(y))[x] = qRgba(
                std::min(channel(1), alpha), std::min(channel(2), alpha), std::min(channel(3), alpha), alpha);
        }
    }
}

} // namespace

QImage gaussianBlurred(const QImage &image, qreal sigma)
{
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A null image leaves before any buffer is made.
    if (source.isNull() || !(sigma > 0.0))
        return source;
    const QList<float> kernel = gaussianKernel(sigma);
    QImage between(source.size(), QImage::Format_ARGB32_Premultiplied);
    blurPass(source, between, kernel, true);
    // source is reused as the output, since the first pass has already moved its content into
    // between. If it still shares pixels with the caller's image, scanLine() detaches it before
    // writing.
    blurPass(between, source, kernel, false);
    return source;
}
