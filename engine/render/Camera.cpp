/*
 * Decides which enabled cameras count and in what order, and converts points between world, screen
 * and viewport space. Cameras enter and leave a shared list as they are enabled and disabled, and
 * Main and AllCameras sort that list afresh on each call. The conversions are computed from the
 * current transform, settings and screen size, with nothing cached, and viewport conversions pass
 * through screen pixels. The block at the end registers the authored fields.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/platform/Screen.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/EnabledList.h"
#include "engine/render/RenderSerializers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRuntime.h"

namespace gp {
namespace {

// Position in scene order: the scene's place, then the sibling index of each object from the root
// down. Lexicographic order of these is the order of a depth-first walk.
std::vector<int> SceneOrderKey(const GameObject* go) {
    std::vector<int> key;
    const Transform* t = go->GetTransform();
    // Indices are gathered from the object upwards and reversed at the end. Sibling 2 under root 1
    // of scene 0 pushes 2, 1, 0 and becomes {0, 1, 2}. Its parent's key {0, 1} is a prefix of that
    // and so sorts first.
    for (; t->GetParent(); t = t->GetParent()) key.push_back(t->GetSiblingIndex());
    const GameObject* root = t->GetGameObject();
    const Scene* scene = root->GetScene();
    int sceneIndex = static_cast<int>(SceneRuntime::Scenes().size());  // the persistent scene is last
    int rootIndex = 0;
    if (scene) {
        const auto& scenes = SceneRuntime::Scenes();
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            if (scenes[i].get() == scene) sceneIndex = static_cast<int>(i);
        }
        const auto& roots = scene->GetRootGameObjects();
        rootIndex = static_cast<int>(std::find(roots.begin(), roots.end(), root) - roots.begin());
    }
    key.push_back(rootIndex);
    key.push_back(sceneIndex);
    std::reverse(key.begin(), key.end());
    return key;
}

// Each key is built once and kept beside its camera, so sorting does not walk the hierarchy again
// for every comparison.
std::vector<std::pair<std::vector<int>, Camera*>> InSceneOrder() {
    std::vector<std::pair<std::vector<int>, Camera*>> out;
    for (Camera* c : EnabledList<Camera>::Items()) out.emplace_back(SceneOrderKey(c->GetGameObject()), c);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

}  // namespace

Camera* Camera::Main() {
    const auto& enabled = EnabledList<Camera>::Items();
    if (enabled.empty()) return nullptr;
    // A lone camera is the answer whether tagged or not, so no keys are needed.
    if (enabled.size() == 1) return enabled[0];
    const auto ordered = InSceneOrder();
    for (const auto& [key, c] : ordered) {
        if (c->GetGameObject()->CompareTag(MAIN_CAMERA_TAG)) return c;
    }
    return ordered.front().second;
}

std::vector<Camera*> Camera::AllCameras() {
    auto ordered = InSceneOrder();
    // The sort must be stable to keep scene order among equal depths: depths 0, -1, 0 come out as
    // second, first, third.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.second->m_depth < b.second->m_depth; });
    std::vector<Camera*> out;
    out.reserve(ordered.size());
    for (const auto& [key, c] : ordered) out.push_back(c);
    return out;
}

// OnDisable hands over nothing but the slot, so m_listSlot must not be altered between the two
// calls.
void Camera::OnEnable() { EnabledList<Camera>::Add(this, m_listSlot); }
void Camera::OnDisable() { EnabledList<Camera>::Remove(m_listSlot); }

// Returns a copy, so later changes to the camera or its transform do not reach a view already
// taken.
CameraView Camera::GetView() const {
    CameraView v;
    const Transform* t = GetTransform();
    v.position = t->GetPosition();
    v.rotation = t->GetRotation();
    v.orthographic = m_orthographic;
    v.fieldOfView = m_fieldOfView;
    v.orthographicSize = m_orthographicSize;
    v.nearClip = m_nearClipPlane;
    v.farClip = m_farClipPlane;
    v.viewport = m_rect;
    v.clear = m_clearFlags;
    v.background = m_backgroundColor;
    v.cullingMask = m_cullingMask.value;
    return v;
}

PixelRect Camera::GetPixelRect() const {
    CameraView v;
    // Only the viewport is filled in, which avoids reading the transform.
    v.viewport = m_rect;
    return v.PixelViewport(Screen::Width(), Screen::Height());
}

float Camera::GetAspect() const {
    const PixelRect r = GetPixelRect();
    // An empty rectangle gives 1 instead of dividing by zero.
    return r.width > 0 && r.height > 0 ? float(r.width) / float(r.height) : 1.0f;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    // The size passed is the whole screen's; the camera's own rectangle travels inside the view.
    return GetView().WorldToScreenPoint(world, Screen::Width(), Screen::Height());
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return GetView().ScreenToWorldPoint(screen, Screen::Width(), Screen::Height());
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screen) const {
    const PixelRect r = GetPixelRect();
    // With a rectangle starting at x 960 and 960 wide, screen x 1440 gives 0.5. Points outside the
    // rectangle are not clamped, and a side without pixels gives 0.
    return {r.width > 0 ? (screen.x - float(r.x)) / float(r.width) : 0.0f,
            r.height > 0 ? (screen.y - float(r.y)) / float(r.height) : 0.0f, screen.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& viewport) const {
    const PixelRect r = GetPixelRect();
    return {float(r.x) + viewport.x * float(r.width), float(r.y) + viewport.y * float(r.height), viewport.z};
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    return ScreenToViewportPoint(WorldToScreenPoint(world));
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    return ScreenToWorldPoint(ViewportToScreenPoint(viewport));
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    const CameraView v = GetView();
    // The z of `screen` is ignored, as the ray starts at the near plane's distance.
    const Vec3 onNear =
        v.ScreenToWorldPoint({screen.x, screen.y, m_nearClipPlane}, Screen::Width(), Screen::Height());
    if (m_orthographic) return {onNear, v.Forward()};
    // Perspective rays fan out from the camera's position, while orthographic ones all run along
    // its forward axis. The near distance must not be zero here, or the vector to normalise has no
    // length.
    return {onNear, glm::normalize(onNear - v.position)};
}

Ray Camera::ViewportPointToRay(const Vec3& viewport) const {
    return ScreenPointToRay(ViewportToScreenPoint(viewport));
}

}  // namespace gp

// The quoted names are the keys used in authored files, so changing one breaks the files that use
// it. m_listSlot is left out because it describes one live camera's place in the list and must not
// be loaded or copied.
GP_REFLECT(gp::Camera) {
    t.Base<gp::Behaviour>();
    t.Field("m_orthographic", &gp::Camera::m_orthographic);
    t.Field("m_fieldOfView", &gp::Camera::m_fieldOfView);
    t.Field("m_orthographicSize", &gp::Camera::m_orthographicSize);
    t.Field("m_nearClipPlane", &gp::Camera::m_nearClipPlane);
    t.Field("m_farClipPlane", &gp::Camera::m_farClipPlane);
    t.Field("m_clearFlags", &gp::Camera::m_clearFlags);
    t.Field("m_backgroundColor", &gp::Camera::m_backgroundColor);
    t.Field("m_rect", &gp::Camera::m_rect);
    t.Field("m_cullingMask", &gp::Camera::m_cullingMask);
    t.Field("m_depth", &gp::Camera::m_depth);
}
