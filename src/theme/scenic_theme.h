// The fixed table of scenic list themes: the label shown in the theme picker and the accent of a
// selected preview tile, one entry per ScenicThemeId in enumeration order.
#pragma once

#include "models/enums.h"

#include <QRgb>
#include <QString>

#include <array>

struct ScenicThemeSpec
{
    ScenicThemeId id = ScenicThemeId::savanna;
    QString label;
    QRgb accent = 0;
};

namespace AppThemes {
// All entries, in the order of the enumeration (and of the picker).
const std::array<ScenicThemeSpec, 8> &scenicThemes();
// The entry of id; the savanna entry for a value outside the enumeration.
const ScenicThemeSpec &specFor(ScenicThemeId id);
} // namespace AppThemes
