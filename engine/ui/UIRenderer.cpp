/*
 * Turns the frame's UI geometry into one mesh and one material per batch and submits them in a
 * single render call. Draw runs layout and geometry building first, then copies each batch into a
 * pooled mesh while MaterialFor finds or creates the material for its key. Meshes, materials and
 * atlas textures live in one State that survives between frames. A Draw that reaches the batches
 * also erases materials and atlases whose texture or font no batch named, so these caches follow
 * what is on screen.
 */
#include "engine/ui/UIRenderer.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/CameraView.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/Font.h"
#include "engine/ui/StatsOverlay.h"
#include "engine/ui/UIGeometry.h"

namespace gp::ui {
namespace {

struct AtlasTexture {
    // The map is keyed by address, and a new font can be allocated where an old one was, so the
    // serial is compared as well.
    std::uint64_t serial = 0;
    std::uint64_t revision = ~0ull;
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Material> material;
};

struct State {
    std::shared_ptr<Material> base;  // the UI shader's material; batches use clones
    // Set when the material could not be created, so the error is logged once and not every frame;
    // Release clears it.
    bool shaderMissing = false;
    UIGeometry geometry;
    // Mesh k holds batch k; the pool grows to the largest batch count seen and shrinks only in
    // Release.
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::unordered_map<const Texture*, std::shared_ptr<Material>> spriteMaterials;
    std::unordered_map<const Font*, AtlasTexture> atlases;
};

State& S() {
    static State state;
    return state;
}

Image AtlasImage(const Font& font) {
    Image image(font.AtlasWidth(), font.AtlasHeight(), Color(1, 1, 1, 0));
    const std::vector<std::uint8_t>& coverage = font.AtlasPixels();
    // Only the alpha byte of each four-byte pixel is written: coverage[2] goes to byte 11. The
    // colour stays white, so multiplying by the vertex colour gives the text its colour.
    for (std::size_t i = 0; i < coverage.size(); ++i) image.pixels[i * 4 + 3] = coverage[i];
    return image;
}

// Needs State's base material to exist, since new entries are clones of it. The returned pointer
// is borrowed from the caches, and marking the key in used is what keeps its entry through this
// frame's cleanup.
const Material* MaterialFor(const UITextureKey& key, std::unordered_map<const void*, bool>& used) {
    State& s = S();
    if (key.font) {
        used[key.font] = true;
        AtlasTexture& a = s.atlases[key.font];
        if (a.serial != key.font->Serial() || !a.texture) {
            a = AtlasTexture{};
            a.serial = key.font->Serial();
            a.texture = std::make_shared<Texture>(AtlasImage(*key.font), key.font->Name() + " atlas");
            a.texture->SetFilter(Texture::Filter::LINEAR);
            a.texture->SetWrap(Texture::Wrap::CLAMP);
            a.material = s.base->Clone();
            a.material->SetTexture("_MainTex", a.texture);
            a.revision = key.font->AtlasRevision();
        } else if (a.revision != key.font->AtlasRevision()) {
            // Same font, newer glyphs: the texture object is refilled in place, so the material
            // that refers to it needs no change.
            a.texture->SetPixels(AtlasImage(*key.font));
            a.revision = key.font->AtlasRevision();
        }
        return a.material.get();
    }
    if (!key.texture) return s.base.get();
    used[key.texture] = true;
    std::shared_ptr<Material>& m = s.spriteMaterials[key.texture];
    if (!m) {
        m = s.base->Clone();
        // Not owning: the image that draws the texture keeps it alive, and the entry goes when no
        // image draws it in a frame.
        m->SetTexture("_MainTex",
                      std::shared_ptr<Texture>(std::shared_ptr<void>(), const_cast<Texture*>(key.texture)));
    }
    return m.get();
}

}  // namespace

void UIRenderer::Draw(RenderTarget& target) {
    State& s = S();
    const int w = target.Width(), h = target.Height();
    if (w <= 0 || h <= 0) return;
    CanvasUpdate::Run(Vec2(float(w), float(h)));
    CanvasUpdate::BuildGeometry(s.geometry);
    // Appended after the canvases, so the overlay is later in draw order and lands on top of them.
    StatsOverlay::Append(s.geometry, Vec2(float(w), float(h)));
    const UIGeometry& g = s.geometry;
    if (g.Batches().empty()) return;
    if (!s.base) {
        if (s.shaderMissing) return;
        s.base = Material::Create("UI", "UI");
        if (!s.base) {
            s.shaderMissing = true;
            Log::Error("the UI shader (shaders/UI.glsl) is missing, so no UI is drawn");
            return;
        }
    }

    std::unordered_map<const void*, bool> used;
    RenderQueue queue;
    while (s.meshes.size() < g.Batches().size()) s.meshes.push_back(std::make_unique<Mesh>("UI batch"));
    const std::size_t count = g.Batches().size();
    for (std::size_t k = 0; k < count; ++k) {
        const UIBatch& batch = g.Batches()[k];
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
        vertices.reserve(batch.indexCount / 6 * 4);
        indices.reserve(batch.indexCount);
        // Batches hold whole quads, four vertices each, in order.
        const std::uint32_t firstVertex = g.Indices()[batch.firstIndex];
        // Three quads have 18 indices and so 12 vertices. Starting at the batch's first index
        // works because AddQuad emits a quad's lowest vertex first.
        const std::uint32_t vertexCount = batch.indexCount / 6 * 4;
        for (std::uint32_t v = firstVertex; v < firstVertex + vertexCount; ++v) {
            const UIVertex& u = g.Vertices()[v];
            Vertex out;
            out.position = Vec3(u.position, 0);
            out.uv = u.uv;
            // The vertex colour travels in the tangent slot.
            out.tangent = u.color.ToVec4();
            vertices.push_back(out);
        }
        for (std::uint32_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; ++i) {
            // Indices become relative to this mesh: in a batch starting at vertex 12, index 14
            // turns into 2.
            indices.push_back(g.Indices()[i] - firstVertex);
        }
        s.meshes[k]->SetGeometry(std::move(vertices), std::move(indices));
        // Equal depths keep the queue's order; the small steps make the order explicit as well.
        const Mat4 model = glm::translate(Mat4(1), Vec3(0, 0, float(count - k) * 1e-3f));
        queue.Add(*s.meshes[k], *MaterialFor(batch.key, used), model);
    }
    // Runs after all batches are queued, so only entries without a queued draw go and the queued
    // materials live until the render call.
    std::erase_if(s.spriteMaterials, [&](const auto& e) { return !used.count(e.first); });
    std::erase_if(s.atlases, [&](const auto& e) { return !used.count(e.first); });

    CameraView camera;
    camera.orthographic = true;
    // Half the height, centred on the target: at 800 by 600 the size is 300 around (400, 300), so
    // y runs from 0 to 600 and one unit is one pixel.
    camera.orthographicSize = float(h) * 0.5f;
    camera.position = Vec3(float(w) * 0.5f, float(h) * 0.5f, -10);
    camera.nearClip = 0.1f;
    camera.farClip = 100;
    // The scene is already in the target and has to stay visible under the UI.
    camera.clear = ClearMode::NOTHING;
    Renderer::Render(camera, queue, target);
}

void UIRenderer::Release() {
    S() = State{};
    StatsOverlay::Release();
}

}  // namespace gp::ui
