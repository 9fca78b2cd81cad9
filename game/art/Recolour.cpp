#include "game/art/Recolour.h"

#include "engine/base/Errors.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/ProjectPaletteManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameProgressManager.h"

namespace {

// The level being played: the one the game manager asked for (after a picture that could not be
// played, ahead of the saved index), else the saved one.
int PlayedLevelIndex() {
    if (GameManager::IsInitialized()) {
        if (const GameManager* manager = GameManager::Instance();
            manager && manager->CurrentScenarioGenerated() >= 0)
            return manager->CurrentScenarioGenerated();
    }
    return GameProgressManager::Level();
}

}  // namespace

void Recolour::Awake() {
    auto* renderer = GetComponent<gp::MeshRenderer>();
    if (!renderer) throw gp::MissingReferenceError("Recolour needs a MeshRenderer on its object");
    ProjectPaletteManager* palettes = ProjectPaletteManager::Instance();
    if (!palettes) throw gp::MissingReferenceError("Recolour: the palette manager is gone");
    const gp::Color colour = palettes->GetTableColour(PlayedLevelIndex());
    // A material that did not load was reported then; the renderer draws nothing to recolour.
    if (const auto& material = renderer->GetMaterial()) material->SetColor(colour);
}

GP_REFLECT(Recolour) { t.Base<gp::Behaviour>(); }
