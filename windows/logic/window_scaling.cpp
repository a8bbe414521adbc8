/*
 * Converts a logical rectangle to physical pixels, each field on its own.
 */
#include "window_scaling.h"

#include <cstdint>

namespace velkin::windows {

namespace {

int scale(int value, unsigned dpi)
{
    // Widened first so the product cannot overflow; 1280 at 144 DPI gives 184320 / 96 = 1920.
    return static_cast<int>(static_cast<std::int64_t>(value) * dpi / kBaseDpi);
}

} // namespace

PixelRect scaleToDpi(const PixelRect &logical, unsigned dpi)
{
    return {scale(logical.x, dpi), scale(logical.y, dpi), scale(logical.width, dpi),
            scale(logical.height, dpi)};
}

} // namespace velkin::windows
