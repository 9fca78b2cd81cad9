#pragma once
// A camera on a scene object: it looks along its object's +z (forward) with the object's +y up,
// and draws into its viewport rectangle of the frame.
//
// Every enabled camera on an active object draws, in ascending depth (equal depths in scene
// order). Main() is the first of them in scene order tagged "MainCamera", else the first of them
// in scene order. Scene order: scenes in load order, then the objects that survive scene loads,
// each depth first in child order.
//
//   { "name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0],
//     "components": [ { "type": "Camera", "fields": {
//         "m_orthographic": false, "m_fieldOfView": 40, "m_nearClipPlane": 0.3,
//         "m_farClipPlane": 100, "m_backgroundColor": "#F4E9D8", "m_rect": [0, 0, 1, 1],
//         "m_cullingMask": ["Default", "Sparkles"], "m_depth": -1 } } ] }
//
// Coordinates the helpers use: screen points are pixels of the frame with the origin at the
// bottom left (as the pointer reports them); viewport points are 0 to 1 across this camera's own
// rectangle; z is always the distance in front of the camera along its forward axis.
#include <vector>

#include "engine/render/CameraView.h"
#include "engine/render/LayerMask.h"
#include "engine/render/Ray.h"
#include "engine/scene/Behaviour.h"

namespace gp {

class Camera : public Behaviour {
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    // Null when no camera is enabled.
    static Camera* Main();
    // The enabled cameras in drawing order (ascending depth, then scene order).
    static std::vector<Camera*> AllCameras();

    bool IsOrthographic() const { return m_orthographic; }
    void SetOrthographic(bool on) { m_orthographic = on; }
    float GetFieldOfView() const { return m_fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
    float GetOrthographicSize() const { return m_orthographicSize; }  // half the visible height
    void SetOrthographicSize(float size) { m_orthographicSize = size; }
    float GetNearClipPlane() const { return m_nearClipPlane; }
    void SetNearClipPlane(float d) { m_nearClipPlane = d; }
    float GetFarClipPlane() const { return m_farClipPlane; }
    void SetFarClipPlane(float d) { m_farClipPlane = d; }
    ClearMode GetClearFlags() const { return m_clearFlags; }
    void SetClearFlags(ClearMode mode) { m_clearFlags = mode; }
    Color GetBackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(Color c) { m_backgroundColor = c; }
    // Normalised: (0, 0) bottom left of the frame, (1, 1) top right.
    const ViewportRect& GetRect() const { return m_rect; }
    void SetRect(const ViewportRect& rect) { m_rect = rect; }
    LayerMask GetCullingMask() const { return m_cullingMask; }
    void SetCullingMask(LayerMask mask) { m_cullingMask = mask; }
    float GetDepth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }

    // The viewport in pixels of the screen, its size and its width over its height.
    PixelRect GetPixelRect() const;
    int GetPixelWidth() const { return GetPixelRect().width; }
    int GetPixelHeight() const { return GetPixelRect().height; }
    float GetAspect() const;

    // Where it stands and what it shows now, for the renderer.
    CameraView GetView() const;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    // From the near plane through the point, away from the camera.
    Ray ScreenPointToRay(const Vec3& screen) const;
    Ray ViewportPointToRay(const Vec3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_orthographic = false;
    float m_fieldOfView = 60.0f;
    float m_orthographicSize = 5.0f;
    float m_nearClipPlane = 0.3f;
    float m_farClipPlane = 1000.0f;
    ClearMode m_clearFlags = ClearMode::COLOR;
    Color m_backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    ViewportRect m_rect;
    LayerMask m_cullingMask;
    float m_depth = 0.0f;
    int m_listSlot = -1;
    GP_REFLECT_ACCESS(Camera);
};

}  // namespace gp
