// The camera rig's shake and zoom pulse, and the viewport fit to the game's portrait picture.
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/flow/GameplayEvents.h"
#include "game/interaction/CameraAutoFit.h"
#include "game/interaction/CameraController.h"
#include "tests/support/EngineFixture.h"

namespace {

constexpr double DT = 1.0 / 60.0;

class ZoomableController : public CameraController {
public:
    void Zoom() { StartSequence(TapZoomInCR()); }
};

class CameraTest : public gp::test::EngineTest {
protected:
    // A rig at the origin with the main camera on its arm; the camera is switched on first, so
    // that the rig finds it when it is created.
    ZoomableController* MakeRig() {
        gp::GameObject* cam = gp::GameObject::Create("Camera");
        cam->SetTag(gp::Camera::MAIN_CAMERA_TAG);
        camera = cam->AddComponent<gp::Camera>();
        gp::GameObject* rig = gp::GameObject::Create("Rig");
        cam->GetTransform()->SetParent(rig->GetTransform(), false);
        cam->GetTransform()->SetLocalPosition({0, 10, -10});
        return rig->AddComponent<ZoomableController>();
    }

    gp::Camera* camera = nullptr;
};

TEST_F(CameraTest, TheViewportKeepsThePortraitPicture) {
    struct Case {
        int width, height;
        gp::ViewportRect expected;
    };
    const Case cases[] = {
        {1080, 1920, {0.00136f, 0, 0.99728f, 1}},  // a hair wider than the picture: bars left and right
        {1080, 2340, {0, 0.08863f, 1, 0.82275f}},  // narrower: bars above and below
        {1080, 2160, {0, 0.05434f, 1, 0.89131f}},
        {1536, 2048, {0.12602f, 0, 0.74796f, 1}},  // a tablet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const gp::ViewportRect r = CameraAutoFit::FitViewport(c.width, c.height);
        EXPECT_NEAR(r.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-4f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-4f);
    }

    // On a camera: at its first frame, from the screen's size then, and at once whenever the
    // size changes after that (before any tick or drawing at the new size).
    gp::Screen::SetFallbackSize(1080, 2340);
    gp::GameObject* go = gp::GameObject::Create("Camera");
    gp::Camera* cam = go->AddComponent<gp::Camera>();
    go->AddComponent<CameraAutoFit>();
    gp::Screen::SetFallbackSize(1080, 2160);
    EXPECT_EQ(cam->GetRect(), gp::ViewportRect{}) << "not before its first frame";
    Frame(1, DT);
    EXPECT_NEAR(cam->GetRect().height, 0.89131f, 1e-4f);
    gp::Screen::SetFallbackSize(1920, 1080);
    EXPECT_NEAR(cam->GetRect().width, 0.31555f, 1e-4f) << "a new screen size is followed at once";
    EXPECT_NEAR(cam->GetRect().x, 0.34222f, 1e-4f);
    gp::Object::DestroyImmediate(go);
    gp::Screen::SetFallbackSize(1080, 2340);  // a camera that is gone hears nothing
    gp::Screen::SetFallbackSize(540, 960);
}

TEST_F(CameraTest, AShakeMovesTheRigForItsBudgetThenPutsItBack) {
    CameraController* rig = MakeRig();
    CameraController::ShakeCamera(0.5f, 0.7f, 1);
    int shaken = 0;
    float farthest = 0;
    for (int i = 0; i < 60; ++i) {
        Frame(1, DT);
        const float d = glm::length(rig->GetTransform()->GetLocalPosition());
        farthest = std::max(farthest, d);
        shaken += d > 0;
    }
    EXPECT_NEAR(shaken, 30, 1) << "about 0.5 s of frame time";
    EXPECT_LE(farthest, 0.7f);
    EXPECT_GT(farthest, 0.1f);
    EXPECT_EQ(rig->GetTransform()->GetLocalPosition(), gp::Vec3(0)) << "back at rest";
    EXPECT_FALSE(CameraController::m_canShakeCamera);

    // A faster drain ends sooner; a new shake replaces the running one.
    CameraController::ShakeCamera(10, 0.2f, 1);
    Frame(2, DT);
    CameraController::ShakeCamera(0.5f, 0.2f, 5);
    int frames = 0;
    while (CameraController::m_canShakeCamera && frames < 100) {
        Frame(1, DT);
        ++frames;
        EXPECT_LE(glm::length(rig->GetTransform()->GetLocalPosition()), 0.2f);
    }
    EXPECT_NEAR(frames, 7, 1);
}

TEST_F(CameraTest, TheRigFindsTheMainCameraListensToShakeGlitterAndPulses) {
    const std::size_t listeners = GameplayEvents::ShakeGlitter.Count();
    ZoomableController* rig = MakeRig();
    EXPECT_EQ(rig->GetCamera(), camera) << "the scene's main camera";
    EXPECT_EQ(GameplayEvents::ShakeGlitter.Count(), listeners + 1);
    GameplayEvents::SendShakeGlitterEvent();
    Frame(1, DT);
    EXPECT_EQ(rig->GetTransform()->GetLocalPosition(), gp::Vec3(0)) << "a shake tap does not move the rig";
    gp::GameObject* second = gp::GameObject::Create("Second rig");
    second->AddComponent<CameraController>();
    gp::Object::DestroyImmediate(second);
    EXPECT_EQ(GameplayEvents::ShakeGlitter.Count(), listeners + 1) << "a destroyed rig stops listening";

    // The pulse: 1.75 units along the rig's forward axis in 0.1 s, back in 0.3 s more.
    rig->GetTransform()->SetEulerAngles({0, 90, 0});  // forward is +x
    const gp::Vec3 start = camera->GetTransform()->GetLocalPosition();
    rig->Zoom();
    float peak = 0;
    int peakFrame = 0;
    for (int frame = 1; frame <= 30; ++frame) {
        Frame(1, DT);
        const gp::Vec3 offset = camera->GetTransform()->GetLocalPosition() - start;
        EXPECT_LT(std::abs(offset.y) + std::abs(offset.z), 1e-4f) << "along the forward axis only";
        if (offset.x > peak) {
            peak = offset.x;
            peakFrame = frame;
        }
    }
    EXPECT_NEAR(peak, 1.75f, 0.01f);
    EXPECT_NEAR(peakFrame, 5, 1) << "after 0.1 s";
    EXPECT_LT(glm::length(camera->GetTransform()->GetLocalPosition() - start), 1e-4f)
        << "back after 0.3 s more";
}

}  // namespace
