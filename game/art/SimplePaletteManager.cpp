/*
 * Picks a level's palette from the authored list, starting over when the levels outnumber the
 * palettes.
 */
#include "game/art/SimplePaletteManager.h"

#include "engine/base/Errors.h"
#include "engine/reflect/Reflect.h"

std::shared_ptr<SimplePaletteScriptable> SimplePaletteManager::GetPaletteForLevel(int levelIndex) const {
    // Must precede the modulo, as dividing by a count of zero is undefined.
    if (m_palettes.empty()) throw gp::IndexError("SimplePaletteManager: the palette list is empty");
    const int count = static_cast<int>(m_palettes.size());
    // With 4 palettes, level 6 gets entry 2.
    return gp::At(m_palettes, levelIndex % count);
}

GP_REFLECT(SimplePaletteManager) {
    t.Base<LMCore::Utils::BaseBehaviour>();
    t.Field("m_palettes", &SimplePaletteManager::m_palettes);
}
