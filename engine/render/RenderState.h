#pragma once
// How a material's pixels combine with what is already drawn.
namespace gp {

enum class BlendMode { OPAQUE, ALPHA, ADDITIVE };
enum class CullMode { BACK, FRONT, OFF };

// Draw order groups: lower queues draw first. Blended materials default to TRANSPARENT and are
// drawn back to front.
constexpr int RENDER_QUEUE_BACKGROUND = 1000;
constexpr int RENDER_QUEUE_GEOMETRY = 2000;
constexpr int RENDER_QUEUE_TRANSPARENT = 3000;
constexpr int RENDER_QUEUE_OVERLAY = 4000;

struct RenderState {
    BlendMode blend = BlendMode::OPAQUE;
    CullMode cull = CullMode::BACK;
    bool depthWrite = true;
    bool depthTest = true;
    int queue = -1;  // -1: by blend mode
};

}  // namespace gp
