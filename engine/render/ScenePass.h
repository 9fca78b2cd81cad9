#pragma once
// The frame pass that draws the scene: for every enabled camera (ascending depth), the enabled
// mesh renderers, particle systems and line renderers on active objects whose layer the camera's
// culling mask takes, together with the instanced batches of every batch source (the entity
// world's render data), depth-tested against each other. The render module adds it to the frame
// at Renderer::SCENE_PASS_ORDER.
#include <functional>

namespace gp {

struct CameraView;
class MeshRenderer;
class RenderQueue;
class RenderTarget;

class ScenePass {
public:
    static void Render(RenderTarget& target);
    // The scene's meshes and batches (not its particles or lines, which belong to the moment)
    // through one view of the caller's instead of the cameras': a picture of part of the scene
    // taken aside from the frame, such as a thumbnail.
    // `include` (when given) picks the mesh renderers drawn.
    static void RenderView(const CameraView& view, RenderTarget& target,
                           const std::function<bool(const MeshRenderer&)>& include = {});

    // Adds camera-independent batches to the queue each frame, before the cameras draw. Returns an
    // id for RemoveBatchSource.
    using BatchSource = std::function<void(RenderQueue& queue)>;
    static int AddBatchSource(BatchSource source);
    static void RemoveBatchSource(int id);
};

}  // namespace gp
