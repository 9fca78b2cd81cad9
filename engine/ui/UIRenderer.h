#pragma once
// Draws the canvases over the frame, after the 3D scene: the layout pass for the frame's size,
// the geometry, then one draw call per batch through an orthographic camera in pixels with the
// "UI" shader (vertex colour times texture, blended, no depth). Glyph atlases become textures,
// uploaded again when they have grown. Main thread, inside a frame pass.
namespace gp {
class RenderTarget;
}

namespace gp::ui {

class UIRenderer {
public:
    // After any scene pass.
    static constexpr int FRAME_PASS_ORDER = 1000;

    static void Draw(RenderTarget& target);
    // Forgets meshes, materials and atlas textures (engine stop).
    static void Release();
};

}  // namespace gp::ui
