#include "engine/ui/UIGeometry.h"

namespace gp::ui {

void UIGeometry::Clear() {
    m_vertices.clear();
    m_indices.clear();
    m_batches.clear();
    m_toPixels = Mat4(1);
}

void UIGeometry::AddQuad(const Vec2 (&corners)[4], const Vec2 (&uvs)[4], Color color, UITextureKey key) {
    // Blended over the frame, a quad with no alpha leaves every pixel as it was (an invisible
    // image that only catches pointers, a faded-out curtain): nothing to draw.
    if (color.a <= 0) return;
    const auto first = std::uint32_t(m_vertices.size());
    for (int i = 0; i < 4; ++i) {
        const Vec4 p = m_toPixels * Vec4(corners[i], 0, 1);
        m_vertices.push_back({Vec2(p), uvs[i], color});
    }
    if (m_batches.empty() || !(m_batches.back().key == key)) {
        m_batches.push_back({key, std::uint32_t(m_indices.size()), 0});
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m_indices.push_back(first + i);
    m_batches.back().indexCount += 6;
}

void UIGeometry::AddRect(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color, UITextureKey key) {
    const Vec2 corners[4] = {min, {min.x, max.y}, max, {max.x, min.y}};
    const Vec2 uvs[4] = {uvMin, {uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}};
    AddQuad(corners, uvs, color, key);
}

}  // namespace gp::ui
