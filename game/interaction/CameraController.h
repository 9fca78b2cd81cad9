#pragma once
// The rig that carries the game camera at the end of an arm. It can shake (one shake for every
// rig at once: the shake state is class-level) and pulse the camera towards the scene; it listens
// to ShakeGlitter but does nothing with it, and nothing in the game starts a shake or a pulse, so
// at run time the rig stays at rest.
#include "engine/base/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/sequence/Sequence.h"

class CameraController : public gp::Behaviour {
public:
    // Replaces the running shake's parameters: `duration` is a budget drained by frame time times
    // `decreaseFactor`, `magnitude` the radius in world units.
    static void ShakeCamera(float duration, float magnitude, float decreaseFactor);

    void GameplayEvents_ShakeGlitter();
    // Puts the camera on the arm: behind the anchor along its forward axis, turned as authored. An
    // authoring-time step; the scene stores the result.
    void PlaceArm();

    gp::Camera* GetCamera() const { return m_camera.Get(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Class-level shake state (the authored names, kept although they are statics).
    static float m_shakeDuration;   // seconds of budget left
    static float m_shakeAmount;     // world units
    static float m_decreaseFactor;  // budget drained per second of frame time
    static bool m_canShakeCamera;

protected:
    // A short push of the camera along the rig's forward axis and back; nothing starts it.
    gp::Sequence TapZoomInCR();

private:
    GP_REFLECT_ACCESS(CameraController);

    gp::Ref<gp::Camera> m_camera;
    float m_armLength = 100;             // world units behind the anchor
    gp::Vec3 m_cameraPosition{0, 0, 0};  // the arm's anchor, rig space
    gp::Vec3 m_cameraRotation{0, 0, 0};  // the camera's local Euler angles, degrees
    gp::Vec3 m_originalPos{0, 0, 0};     // rest position of the rig; never set
};
