// Every colour literal of the app, as ARGB (alpha first, like Qt's "#AARRGGBB" strings), so a value
// reads the same here and in QML. Roles and translucency are derived elsewhere (app_theme.h,
// withAlphaFraction); nothing outside this header spells a colour.
#pragma once

#include <QRgb>

#include <array>

namespace palette {

// The one red for destructive actions and errors shown by the task views.
inline constexpr QRgb danger = 0xFFD93848;

// Sync and connection states in the sidebar and the settings drawer.
namespace status {
inline constexpr QRgb offline = 0xFFD97706; // amber: offline, saved locally
inline constexpr QRgb pendingDot = 0xFFF59E0B; // amber dot: changes waiting to sync
inline constexpr QRgb synced = 0xFF15803D; // green: in sync with the backend
} // namespace status

inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb black = 0xFF000000;

namespace light {
inline constexpr QRgb seed = 0xFF3B66B0;
inline constexpr QRgb surface = 0xFFF5F6F8;
inline constexpr QRgb screenBackground = 0xFFF3F4F6;
inline constexpr QRgb divider = 0xFFE3E5EA;
inline constexpr QRgb inputFill = 0xFFFFFFFF;
inline constexpr QRgb inputBorder = 0xFFD8DCE3;
inline constexpr QRgb inputFocusBorder = 0xFF3B66B0;
} // namespace light

namespace dark {
inline constexpr QRgb seed = 0xFF60A5FA;
inline constexpr QRgb surface = 0xFF181A20;
inline constexpr QRgb screenBackground = 0xFF13151A;
inline constexpr QRgb divider = 0xFF2B2F3A;
inline constexpr QRgb inputFill = 0xFF20232C;
inline constexpr QRgb inputBorder = 0xFF343946;
inline constexpr QRgb inputFocusBorder = 0xFF60A5FA;
} // namespace dark

// Check badge of a selected preview tile, one per scenic theme.
namespace accent {
inline constexpr QRgb savanna = 0xFF3A5F9E;
inline constexpr QRgb alpineDawn = 0xFF3E638D;
inline constexpr QRgb oceanDusk = 0xFF8C4669;
inline constexpr QRgb auroraNight = 0xFF38BDF8;
inline constexpr QRgb forestMist = 0xFF2B7A78;
inline constexpr QRgb warmSand = 0xFFB45309;
inline constexpr QRgb royalIndigo = 0xFF4F46E5;
inline constexpr QRgb minimalSlate = 0xFF475569;
} // namespace accent

// Colours of the painted landscapes, grouped by scene and shape, in painting order.
namespace scene {
inline constexpr QRgb dimVeil = 0xFF0B1020;
inline constexpr QRgb acacia = 0xFF5D4C38;

inline constexpr std::array<QRgb, 4> savannaSky {0xFF3F5B97, 0xFF6B85BA, 0xFFCBD6E6, 0xFFE7DFD0};
inline constexpr QRgb savannaDistantHills = 0xFF7E8DA8;
inline constexpr std::array<QRgb, 4> savannaPlain {0xFFE0C89B, 0xFFCFA86B, 0xFFA97B44, 0xFF7E572C};
inline constexpr QRgb savannaTrail = 0xFF7B542E;
inline constexpr QRgb savannaSwell = 0xFF8C6233;

inline constexpr std::array<QRgb, 3> alpineSky {0xFF28436A, 0xFF5A7CA5, 0xFFD69F8A};
inline constexpr QRgb alpineSunGlow = 0xFFFFE5B4;
inline constexpr QRgb alpineFarRange = 0xFF3E597A;
inline constexpr QRgb alpineNearRange = 0xFF243A55;

inline constexpr std::array<QRgb, 4> oceanSky {0xFF2B3563, 0xFF7B4C76, 0xFFDD8573, 0xFFF3B88C};
inline constexpr std::array<QRgb, 3> oceanSea {0xFF563D67, 0xFF292B50, 0xFF1A1E38};
inline constexpr QRgb oceanSunReflection = 0xFFFFCFA8;

inline constexpr std::array<QRgb, 3> auroraSky {0xFF0A1026, 0xFF122645, 0xFF102A3A};
inline constexpr std::array<QRgb, 4> auroraBand {0xFF2DD4BF, 0xFF34D399, 0xFF38BDF8, 0xFF818CF8};
inline constexpr QRgb auroraStar = 0xFFFFFFFF;
inline constexpr QRgb auroraRidge = 0xFF0A1424;

inline constexpr std::array<QRgb, 3> forestSky {0xFF1F4E5F, 0xFF477E85, 0xFF9AC0B5};
inline constexpr std::array<QRgb, 3> forestHills {0xFF2E636B, 0xFF1D4851, 0xFF13333A};

inline constexpr std::array<QRgb, 3> sandSky {0xFF8B5742, 0xFFC88A65, 0xFFE7BF98};
inline constexpr std::array<QRgb, 3> sandDunes {0xFFB57249, 0xFF965633, 0xFF703B20};

inline constexpr std::array<QRgb, 3> royalIndigo {0xFF312E81, 0xFF4F46E5, 0xFF7C3AED};
inline constexpr std::array<QRgb, 3> minimalSlate {0xFF1E293B, 0xFF334155, 0xFF475569};
inline constexpr QRgb minimalGlow = 0xFFFFFFFF;
} // namespace scene

// The sign-in screen and shell chrome: the Google button, a successful connection test, the logo
// square's gradient and the resting border of a scenic preview tile.
namespace shell {
inline constexpr QRgb googleButton = 0xFF3A5F9E;
inline constexpr QRgb success = 0xFF15803D;
inline constexpr QRgb logoGradientStart = 0xFF2563EB;
inline constexpr QRgb logoGradientEnd = 0xFF14B8A6;
inline constexpr QRgb thumbnailBorder = 0xFF9E9E9E;
} // namespace shell

// The task views: card and drag-feedback surfaces in dark mode, the detail pane's background and
// its boxes (fill and border) in light and dark mode.
namespace tasks {
inline constexpr QRgb cardSurfaceDark = 0xFF1F232D;
inline constexpr QRgb dragFeedbackDark = 0xFF232834;
inline constexpr QRgb detailBackgroundLight = 0xFFF6F7F9;
inline constexpr QRgb detailBackgroundDark = 0xFF1B1E26;
inline constexpr QRgb detailBoxLight = 0xFFFFFFFF;
inline constexpr QRgb detailBoxBorderLight = 0xFFE3E6EC;
inline constexpr QRgb detailBoxDark = 0xFF232732;
inline constexpr QRgb detailBoxBorderDark = 0xFF2E3342;
} // namespace tasks

} // namespace palette
