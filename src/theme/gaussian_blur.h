// A Gaussian blur of an image on the CPU, for the small frosted backdrops painted behind cards.
#pragma once

#include <QImage>
#include <QList>

// The normalised weights of a Gaussian of the given sigma, from -radius to +radius with radius
// ceil(3 sigma); one weight of 1 for a sigma at or below zero.
QList<float> gaussianKernel(qreal sigma);

// The image blurred with the given sigma in pixels, in premultiplied ARGB32. Pixels beyond the
// border repeat the nearest edge pixel, so a uniform image stays uniform.
QImage gaussianBlurred(const QImage &image, qreal sigma);
