/*
 * Registers a ProjectPalette factory during static initialisation, so that a palette file's "type"
 * can select it, and reflects tableColour as its field.
 */
#include "game/art/ProjectPalette.h"

#include "engine/reflect/Reflect.h"

namespace {
const bool s_kind = SimplePaletteScriptable::RegisterKind("ProjectPalette",
                                                          [] { return std::make_shared<ProjectPalette>(); });
}

GP_REFLECT(ProjectPalette) {
    t.Base<SimplePaletteScriptable>();
    t.Field("tableColour", &ProjectPalette::tableColour);
}
