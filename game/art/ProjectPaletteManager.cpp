/*
 * Narrows the base manager's palettes to ProjectPalette and reads the table colour from them.
 */
#include "game/art/ProjectPaletteManager.h"

#include "engine/base/Errors.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"

ProjectPaletteManager* ProjectPaletteManager::Instance() { return GetTypedInstance<ProjectPaletteManager>(); }

std::shared_ptr<ProjectPalette> ProjectPaletteManager::GetPalette(int index) const {
    return std::dynamic_pointer_cast<ProjectPalette>(GetPaletteForLevel(index));
}

gp::Color ProjectPaletteManager::GetTableColour(int index) const {
    const std::shared_ptr<ProjectPalette> palette = GetPalette(index);
    // Null stands for an empty list entry as well as a palette of another class. An index error
    // from GetPaletteForLevel passes through unchanged.
    if (!palette)
        throw gp::MissingReferenceError(gp::Str("the palette for level ", index, " has no table colour"));
    return palette->tableColour;
}

GP_REFLECT(ProjectPaletteManager) { t.Base<SimplePaletteManager>(); }
