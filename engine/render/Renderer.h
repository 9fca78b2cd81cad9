#pragma once
// Draws render queues through cameras into render targets, and runs the frame: clear the frame
// target black, let each frame pass draw, copy the result to the window. Items are sorted by
// render queue; opaque ones by shader, material and mesh to save state changes, blended ones back
// to front. Every single item is one draw call and every instanced batch is one draw call.
// Main thread only, like the GL context.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/Math.h"

namespace gp {

struct CameraView;
class RenderQueue;
class RenderTarget;

struct RenderStats {
    int drawCalls = 0;
    long long instances = 0;  // objects drawn, singles and instances alike
    long long triangles = 0;
    int culled = 0;  // single draws left out because they lie outside the view
};

// The one directional light of the scene.
struct MainLight {
    Vec3 direction = glm::normalize(Vec3(0.3f, -1.0f, 0.45f));  // the way the light travels
    // A surface facing the light sums to about 1, so authored colours show as authored.
    Color color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 0.68f;
    Color ambient{0.4f, 0.4f, 0.43f, 1.0f};
};

class Renderer {
public:
    static void Render(const CameraView& camera, const RenderQueue& queue, RenderTarget& target);

    // The frame: BeginFrame sizes the frame target to the window's drawable (or the given size)
    // and has it cleared black, so whatever lies outside every camera's viewport stays black (the
    // clear is made just before the first draw into it, or when it is read); EndFrame copies it
    // to the window and presents.
    static RenderTarget& FrameTarget();
    static void BeginFrame(int width = 0, int height = 0);
    static void EndFrame();
    // BeginFrame, every frame pass by ascending order, EndFrame. The RENDER stage calls this.
    static void RenderFrame();

    // Frame passes draw into the frame target in ascending order (equal orders in the order they
    // were added). The engine's scene pass (cameras, renderers, particles, lines, entities) runs at
    // SCENE_PASS_ORDER; what belongs over the 3D scene, like the UI, takes a higher order, e.g.
    // UI_PASS_ORDER. A pass that throws is logged and the frame goes on. AddFramePass returns an
    // id for RemoveFramePass.
    static constexpr int SCENE_PASS_ORDER = 0;
    static constexpr int UI_PASS_ORDER = 1000;
    using FramePass = std::function<void(RenderTarget& target)>;
    static int AddFramePass(int order, FramePass pass);
    static void RemoveFramePass(int id);

    // The last frame as a PNG.
    static bool SaveScreenshot(const std::filesystem::path& path, std::string* error = nullptr);

    static const RenderStats& Stats();
    static void ResetStats();

    static void SetMainLight(const MainLight& light);
    static const MainLight& GetMainLight();
    // Seconds, for shaders that animate (u_Time).
    static void SetTime(float seconds);

private:
    static void ClearFrameTargetIfPending();
};

}  // namespace gp
