#pragma once
// The UI of one frame as triangles in screen pixels (origin lower left), in draw order, cut into
// batches that share one texture. Graphics add quads in their own space; the current transform
// takes them to pixels. A batch names either a texture (null: plain colour) or a font, whose glyph
// atlas the drawing side turns into a texture.
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"

namespace gp {
class Texture;
}

namespace gp::ui {

class Font;

struct UIVertex {
    Vec2 position;  // pixels
    Vec2 uv;
    Color color;
};

struct UITextureKey {
    const Texture* texture = nullptr;
    const Font* font = nullptr;
    bool operator==(const UITextureKey&) const = default;
};

struct UIBatch {
    UITextureKey key;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class UIGeometry {
public:
    void Clear();
    // From the space of the graphics added next to pixels.
    void SetTransform(const Mat4& toPixels) { m_toPixels = toPixels; }

    // Corners in order lower left, upper left, upper right, lower right (any convex quad, also
    // one with two equal corners for a triangle).
    void AddQuad(const Vec2 (&corners)[4], const Vec2 (&uvs)[4], Color color, UITextureKey key);
    // An axis-aligned rectangle with a rectangle of texture coordinates.
    void AddRect(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color, UITextureKey key);

    const std::vector<UIVertex>& Vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& Indices() const { return m_indices; }
    const std::vector<UIBatch>& Batches() const { return m_batches; }
    std::size_t QuadCount() const { return m_indices.size() / 6; }

private:
    Mat4 m_toPixels{1};
    std::vector<UIVertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    std::vector<UIBatch> m_batches;
};

}  // namespace gp::ui
