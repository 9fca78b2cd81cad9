#include "game/art/ArtLayer.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "game/art/Level.h"

namespace {

// A picture's cells: small enough to follow its shapes, large enough to keep the mesh to a few
// hundred quads; the margin is what bilinear and mipmap filtering reach.
constexpr int PICTURE_CELL_TEXELS = 16;
constexpr int PICTURE_CELL_MARGIN = 4;

}  // namespace

void ArtLayer::Awake() {
    m_level = GetComponentInParent<Level>();
    m_level->RegisterLayer(this);
    // The outline and the layers are blended pictures on whole-paper quads, mostly transparent:
    // drawn only where they have alpha, since a software renderer pays for every pixel covered.
    for (gp::MeshRenderer* renderer : GetGameObject()->GetComponentsInChildren<gp::MeshRenderer>(true)) {
        const std::shared_ptr<gp::Material>& material = renderer->GetSharedMaterial();
        if (renderer->GetMesh() != gp::MeshPrimitives::Quad() || !material ||
            material->GetBlendMode() != gp::BlendMode::ALPHA) {
            continue;
        }
        const std::shared_ptr<gp::Texture> picture = material->GetTexture("_MainTex");
        if (!picture || picture->Pixels().Empty()) continue;
        // The pictures are baked at about the size they show on screen, so bilinear filtering
        // looks as mipmapped filtering does, and a software renderer samples it far more cheaply.
        picture->SetFilter(gp::Texture::Filter::LINEAR);
        renderer->SetMesh(gp::MeshPrimitives::CreateQuadOverAlpha(picture->Pixels(), PICTURE_CELL_TEXELS,
                                                                  PICTURE_CELL_MARGIN));
    }
}

GP_REFLECT(ArtLayer) { t.Base<gp::Behaviour>(); }
