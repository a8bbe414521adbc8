/*
 * Holds the fixed table of scenic themes and finds an entry by its id. The table is built on the
 * first call and lives until the program ends, so references into it stay valid.
 */
#include "theme/scenic_theme.h"

#include "theme/palette.h"

using namespace Qt::StringLiterals;

const std::array<ScenicThemeSpec, 8> &AppThemes::scenicThemes()
{
    static const std::array<ScenicThemeSpec, 8> table {{
        {ScenicThemeId::savanna, u"Savanna Horizon"_s, palette::accent::savanna},
        {ScenicThemeId::alpineDawn, u"Alpine Dawn"_s, palette::accent::alpineDawn},
        {ScenicThemeId::oceanDusk, u"Ocean Dusk"_s, palette::accent::oceanDusk},
        {ScenicThemeId::auroraNight, u"Aurora Night"_s, palette::accent::auroraNight},
        {ScenicThemeId::forestMist, u"Forest Mist"_s, palette::accent::forestMist},
        {ScenicThemeId::warmSand, u"Desert Dunes"_s, palette::accent::warmSand},
        {ScenicThemeId::royalIndigo, u"Royal Indigo"_s, palette::accent::royalIndigo},
        {ScenicThemeId::minimalSlate, u"Minimal Slate"_s, palette::accent::minimalSlate},
    }};
    return table;
}

const ScenicThemeSpec &AppThemes::specFor(ScenicThemeId id)
{
    // Searches by id instead of indexing with it, so an unknown value cannot reach past the table;
    // it falls through to the first entry.
    for (const ScenicThemeSpec &spec : scenicThemes()) {
        if (spec.id == id)
            return spec;
    }
    return scenicThemes().front();
}
