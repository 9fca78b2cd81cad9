/*
 * Moves the camera for effect: a random shake of this object and a short zoom pulse of the camera
 * itself. ShakeCamera only stores static settings, and Update plays them out and ends the shake.
 * The zoom is a coroutine that advances once per frame and keeps its own timing.
 */
#include "game/interaction/CameraController.h"

#include "engine/app/Engine.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/reflect/Reflect.h"
#include "game/flow/GameplayEvents.h"

GP_REFLECT(CameraController) {
    t.Base<gp::Behaviour>();
    t.Field("m_camera", &CameraController::m_camera);
    t.Field("m_armLength", &CameraController::m_armLength);
    t.Field("m_cameraPosition", &CameraController::m_cameraPosition);
    t.Field("m_cameraRotation", &CameraController::m_cameraRotation);
    t.Method("GameplayEvents_ShakeGlitter", &CameraController::GameplayEvents_ShakeGlitter);
}

namespace {

constexpr float SHAKE_AMOUNT = 0.7f;
constexpr float DECREASE_FACTOR = 1.0f;
constexpr float ZOOM_DISTANCE = 1.75f;  // world units along the rig's forward axis
constexpr float ZOOM_IN_SECONDS = 0.1f;
constexpr float ZOOM_OUT_SECONDS = 0.3f;

// The shake state belongs to one engine run.
void ResetShakeAtStop() {
    // Keeps repeated shakes from adding more than one stop handler. The handler resets the flag,
    // so a later run in the same process registers again.
    static bool registered = false;
    if (registered) return;
    registered = true;
    gp::Engine::AtStop([] {
        CameraController::m_shakeDuration = 0;
        CameraController::m_shakeAmount = SHAKE_AMOUNT;
        CameraController::m_decreaseFactor = DECREASE_FACTOR;
        CameraController::m_canShakeCamera = false;
        registered = false;
    });
}

}  // namespace

float CameraController::m_shakeDuration = 0;
float CameraController::m_shakeAmount = SHAKE_AMOUNT;
float CameraController::m_decreaseFactor = DECREASE_FACTOR;
bool CameraController::m_canShakeCamera = false;

// A call during a shake replaces its settings rather than adding to them. The time left shrinks by
// the factor: 0.5 with a factor of 2 lasts about 0.25 seconds.
void CameraController::ShakeCamera(float duration, float magnitude, float decreaseFactor) {
    ResetShakeAtStop();
    m_canShakeCamera = true;
    m_shakeDuration = duration;
    m_shakeAmount = magnitude;
    m_decreaseFactor = decreaseFactor;
}

void CameraController::Awake() {
    GameplayEvents::ShakeGlitter.Subscribe(this, &CameraController::GameplayEvents_ShakeGlitter);
    // The scene's main camera when one is switched on already; else the authored one stays.
    if (gp::Camera* main = gp::Camera::Main()) m_camera = main;
}

void CameraController::OnDestroy() {
    GameplayEvents::ShakeGlitter.Unsubscribe(this, &CameraController::GameplayEvents_ShakeGlitter);
}

void CameraController::GameplayEvents_ShakeGlitter() {}

void CameraController::Update() {
    if (!m_canShakeCamera) return;
    if (m_shakeDuration > 0) {
        // Each offset starts from m_originalPos, not from the current position, so the shake
        // cannot drift.
        GetTransform()->SetLocalPosition(m_originalPos + gp::Random::InsideUnitSphere() * m_shakeAmount);
        m_shakeDuration -= gp::Time::DeltaTime() * m_decreaseFactor;
    } else {
        m_shakeDuration = 0;
        // Undoes the last random offset; clearing the flag then stops further writes to the
        // position.
        GetTransform()->SetLocalPosition(m_originalPos);
        m_canShakeCamera = false;
    }
}

void CameraController::PlaceArm() {
    gp::Transform* camera = m_camera->GetTransform();
    // Backs the camera away from m_cameraPosition by the arm length, against its forward
    // direction.
    camera->SetLocalPosition(m_cameraPosition - camera->Forward() * m_armLength);
    camera->SetLocalEulerAngles(m_cameraRotation);
}

gp::Sequence CameraController::TapZoomInCR() {
    // Held by handle: the camera may go while the pulse runs.
    const gp::Ref<gp::Camera> camera = m_camera;
    // Taken once, wherever the camera is when the pulse begins; both phases run between these two
    // fixed points, so the pulse ends where it started.
    const gp::Vec3 start = camera->GetTransform()->GetLocalPosition();
    const gp::Vec3 end = start + GetTransform()->Forward() * ZOOM_DISTANCE;
    float timer = 0;
    while (timer < ZOOM_IN_SECONDS) {
        timer += gp::Time::DeltaTime();
        // The cap prevents overshoot: with frames of 0.06 s the fractions are 0.6 and then 1
        // instead of 1.2.
        camera->GetTransform()->SetLocalPosition(
            glm::mix(start, end, std::min(timer / ZOOM_IN_SECONDS, 1.0f)));
        co_await gp::NextFrame{};
    }
    // Dropping the surplus time makes the way back start exactly at the far point.
    timer = 0;
    while (timer < ZOOM_OUT_SECONDS) {
        timer += gp::Time::DeltaTime();
        camera->GetTransform()->SetLocalPosition(
            glm::mix(end, start, std::min(timer / ZOOM_OUT_SECONDS, 1.0f)));
        co_await gp::NextFrame{};
    }
}
