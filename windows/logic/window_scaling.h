// Where the top-level window opens and how logical pixels become physical ones on a monitor.
#pragma once

namespace velkin::windows {

struct PixelRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect &, const PixelRect &) = default;
};

// The DPI at which one logical pixel is one physical pixel.
inline constexpr unsigned kBaseDpi = 96;

// The window's origin and size in logical pixels.
inline constexpr PixelRect kInitialLogicalWindow {10, 10, 1280, 720};

// Scales by dpi / 96 and truncates to whole pixels; exact integer arithmetic, so 150 % gives 1.5 × exactly.
PixelRect scaleToDpi(const PixelRect &logical, unsigned dpi);

} // namespace velkin::windows
