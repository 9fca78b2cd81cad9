#include "game/art/Recolour.h"

#include "engine/base/Errors.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/ProjectPaletteManager.h"
#include "game/flow/GameProgressManager.h"

void Recolour::Awake() {
    auto* renderer = GetComponent<gp::MeshRenderer>();
    if (!renderer) throw gp::MissingReferenceError("Recolour needs a MeshRenderer on its object");
    ProjectPaletteManager* palettes = ProjectPaletteManager::Instance();
    if (!palettes) throw gp::MissingReferenceError("Recolour: the palette manager is gone");
    const gp::Color colour = palettes->GetTableColour(GameProgressManager::Level());
    // A material that did not load was reported then; the renderer draws nothing to recolour.
    if (const auto& material = renderer->GetMaterial()) material->SetColor(colour);
}

GP_REFLECT(Recolour) { t.Base<gp::Behaviour>(); }
