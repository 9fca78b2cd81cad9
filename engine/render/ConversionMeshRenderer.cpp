// A mesh renderer becomes the entity's shared render data: its mesh and its shared material (not a
// per-renderer copy), so every entity made from the same authored material is drawn, and
// recoloured, together. A switched-off renderer gives none.
#include "engine/ecs/ConversionSystem.h"
#include "engine/ecs/EntityStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderMesh.h"

namespace gp {

GP_ECS_CONVERTER(MeshRenderer, [](MeshRenderer& renderer, Entity e, EntityStore& store, ConversionContext&) {
    if (!renderer.IsEnabled()) return;  // a switched-off renderer draws nothing
    store.AddComponent(
        e, RenderMesh{renderer.GetMesh(), renderer.GetSharedMaterial(), renderer.GetRenderLayer()});
});

}  // namespace gp
