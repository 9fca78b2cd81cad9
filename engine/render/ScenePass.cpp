/*
 * Fills a render queue with the scene and hands it to Renderer::Render once per camera. Meshes and
 * the batches of the registered sources go in once and are shared by all cameras, while particles
 * and lines are added afresh for each view and cut off again before the next. RenderView does the
 * shared half only, for one given view and with a queue of its own. The sources, the reused queue
 * and the id counter live in one function-local static.
 */
#include "engine/render/ScenePass.h"

#include <map>

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace gp {
namespace {

struct PassState {
    RenderQueue queue;  // reused, so its storage is kept between frames
    std::map<int, ScenePass::BatchSource> sources;
    int nextId = 1;
};

PassState& State() {
    static PassState state;
    return state;
}

}  // namespace

void ScenePass::Render(RenderTarget& target) {
    const std::vector<Camera*> cameras = Camera::AllCameras();
    // Without a camera the batch sources are not called either.
    if (cameras.empty()) return;
    PassState& s = State();
    RenderQueue& queue = s.queue;
    queue.Clear();

    for (MeshRenderer* r : MeshRenderer::AllEnabled()) {
        const Material* material = r->GetDrawnMaterial().get();
        if (!r->GetMesh() || !material) continue;
        queue.Add(*r->GetMesh(), *material, r->GetTransform()->LocalToWorldMatrix(), r->GetRenderLayer());
    }
    for (auto& [id, source] : s.sources) {
        // A source that fails is logged and the next one still runs; what it had already added
        // stays in the queue.
        try {
            source(queue);
        } catch (const std::exception& ex) {
            Log::Error(Str("scene batch source failed: ", ex.what()));
        }
    }
    // Billboards and line strips turn to face each camera, so they are added per camera.
    const RenderQueue::Mark shared = queue.GetMark();
    for (Camera* camera : cameras) {
        const CameraView view = camera->GetView();
        // With 10 shared items and 3 billboards added for the first camera, this cuts 13 back to
        // 10 before the second adds its own.
        queue.Truncate(shared);
        for (ParticleSystem* ps : ParticleSystem::AllEnabled()) {
            if (view.cullingMask & RenderLayers::Mask(ps->GetRenderLayer())) ps->AddToQueue(queue, view);
        }
        for (LineRenderer* line : LineRenderer::AllEnabled()) {
            if (view.cullingMask & RenderLayers::Mask(line->GetRenderLayer())) line->AddToQueue(queue, view);
        }
        Renderer::Render(view, queue, target);
    }
}

void ScenePass::RenderView(const CameraView& view, RenderTarget& target,
                           const std::function<bool(const MeshRenderer&)>& include) {
    // A queue of its own: the frame's is kept for the frame.
    RenderQueue queue;
    for (MeshRenderer* r : MeshRenderer::AllEnabled()) {
        const Material* material = r->GetDrawnMaterial().get();
        if (!r->GetMesh() || !material || (include && !include(*r))) continue;
        queue.Add(*r->GetMesh(), *material, r->GetTransform()->LocalToWorldMatrix(), r->GetRenderLayer());
    }
    for (auto& [id, source] : State().sources) {
        try {
            source(queue);
        } catch (const std::exception& ex) {
            Log::Error(Str("scene batch source failed: ", ex.what()));
        }
    }
    Renderer::Render(view, queue, target);
}

int ScenePass::AddBatchSource(BatchSource source) {
    // Ids count up from 1 and are not reused, so an old id cannot remove a later source.
    const int id = State().nextId++;
    State().sources[id] = std::move(source);
    return id;
}

void ScenePass::RemoveBatchSource(int id) { State().sources.erase(id); }

}  // namespace gp
