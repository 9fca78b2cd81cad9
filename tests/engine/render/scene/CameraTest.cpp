// Which camera is the main one, the drawing order, and the conversions between world, screen and
// viewport points (no GL needed: without a window the screen has its fallback size).
#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace gp {
namespace {

// Checks camera selection, drawing order and point conversion against small scenes built by hand
// in the world that the engine fixture provides. MakeCamera puts each camera on an object of its
// own, and the tests then change tags, sibling order, depth or enabled state and ask the static
// Camera lookups for the result. The conversion test sets the fallback screen size first, since
// its pixel figures follow from it, and TearDown restores that size.
class CameraTest : public test::EngineTest {
protected:
    // The fallback size is set through a static call, not on the fixture, so a test's 400 x 200
    // could otherwise carry over into the next test.
    void TearDown() override {
        Screen::SetFallbackSize(540, 960);
        test::EngineTest::TearDown();
    }
    // With a null parent the object becomes a root, which the scene order cases rely on.
    static Camera* MakeCamera(const char* name, const char* tag = "Untagged", Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->SetTag(tag);
        return go->AddComponent<Camera>();
    }
};

::testing::AssertionResult NearVec(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    // Compares the straight-line distance, not each component. A NaN in either vector fails the
    // check, because a comparison with NaN is false.
    if (glm::length(a - b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not near ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraElseTheFirstEnabledOne) {
    struct Case {
        const char* name;
        // Builds the cameras and returns the one Main() should give (null for none).
        std::function<Camera*()> build;
    };
    const Case cases[] = {
        {"no camera", [] { return nullptr; }},
        {"the only camera, untagged", [] { return MakeCamera("a"); }},
        {"tagged wins over an untagged camera before it",
         [] {
             MakeCamera("a");
             return MakeCamera("b", "MainCamera");
         }},
        {"of two tagged cameras, the first in scene order, not the first enabled",
         [] {
             MakeCamera("late", "MainCamera");
             Camera* first = MakeCamera("first", "MainCamera");
             // Moves the camera created second to the front, so creation order and scene order
             // disagree and only scene order gives the expected answer.
             first->GetTransform()->SetSiblingIndex(0);
             return first;
         }},
        {"scene order goes depth first: a child comes before the next root",
         [] {
             GameObject* root = GameObject::Create("root");
             GameObject* next = GameObject::Create("next root");
             // Made before the expected camera, so picking by creation order would return this
             // one.
             MakeCamera("under the next root", "Untagged", next->GetTransform());
             return MakeCamera("under the first root", "Untagged", root->GetTransform());
         }},
        {"a disabled tagged camera is passed over",
         [] {
             MakeCamera("tagged", "MainCamera")->SetEnabled(false);
             return MakeCamera("plain");
         }},
        {"a tagged camera on a switched-off object is passed over",
         [] {
             // The component itself stays enabled here; only its object is off, which must be
             // enough to rule the camera out.
             MakeCamera("tagged", "MainCamera")->GetGameObject()->SetActive(false);
             return MakeCamera("plain");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Building has to come before Main() is asked, and both before the restart below, which
        // discards the world these pointers belong to.
        Camera* expected = c.build();
        EXPECT_EQ(Camera::Main(), expected);
        StartEngine(m_settings);  // a fresh, empty world for the next case
    }
}

TEST_F(CameraTest, CamerasDrawByDepthThenSceneOrder) {
    Camera* a = MakeCamera("a");
    Camera* b = MakeCamera("b");
    Camera* c = MakeCamera("c");
    // b keeps its default depth, which the expected order places between -1 and 2. The result c,
    // b, a is the reverse of the creation order.
    a->SetDepth(2);
    c->SetDepth(-1);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{c, b, a}));
    b->SetEnabled(false);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{c, a}));
}

TEST_F(CameraTest, PointsConvertBetweenWorldScreenAndViewport) {
    // 400 x 200 pixels; the camera's viewport is the middle half: 200 x 200 from x = 100.
    Screen::SetFallbackSize(400, 200);
    Camera* cam = MakeCamera("cam");
    cam->GetTransform()->SetPosition({0, 0, -10});
    cam->SetRect({0.25f, 0, 0.5f, 1});
    // Half the height seen 10 units away: 10 * tan(30 degrees), about 5.77. The aspect is 1, so
    // the half width is the same.
    const float halfHeightAt10 = 10 * std::tan(glm::radians(30.0f));  // field of view 60

    // x = 0.25 * 400 = 100 and width = 0.5 * 400 = 200, at the full height of 200.
    EXPECT_EQ(cam->GetPixelRect(), (PixelRect{100, 0, 200, 200}));
    EXPECT_FLOAT_EQ(cam->GetAspect(), 1.0f);
    // Screen x counts from the window's left edge: 100 + 200 / 2 = 200. The z of the result is the
    // distance in front of the camera, from -10 to 0.
    EXPECT_TRUE(NearVec(cam->WorldToScreenPoint({0, 0, 0}), {200, 100, 10})) << "the centre of its viewport";
    EXPECT_TRUE(NearVec(cam->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 10}));
    EXPECT_TRUE(NearVec(cam->ViewportToWorldPoint({1, 1, 10}), {halfHeightAt10, halfHeightAt10, 0}));
    // Pixel (100, 0) is the viewport's bottom left corner, hence (0, 0); the depth of 3 passes
    // through unchanged.
    EXPECT_TRUE(NearVec(cam->ScreenToViewportPoint({100, 0, 3}), {0, 0, 3}));
    EXPECT_TRUE(NearVec(cam->ViewportToScreenPoint({1, 1, 3}), {300, 200, 3}));

    // Round trips, perspective and orthographic, from a camera that looks down at the x-z plane.
    cam->GetTransform()->SetPosition({1, 8, -2});
    cam->GetTransform()->SetRotation(EulerDegrees(60, 20, 0));
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam->SetOrthographic(ortho);
        for (Vec3 p : {Vec3(0, 0, 0), Vec3(2, 0, 3), Vec3(-1.5f, 0.5f, 1)}) {
            const Vec3 screen = cam->WorldToScreenPoint(p);
            // The round trip works because the screen point carries the depth in z; x and y alone
            // would only fix a ray.
            EXPECT_TRUE(NearVec(cam->ScreenToWorldPoint(screen), p));
            // The ray through the point's pixel passes through the point.
            const Ray ray = cam->ScreenPointToRay(screen);
            // Unit length makes the dot product below a distance in world units.
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            const float along = glm::dot(p - ray.origin, ray.direction);
            EXPECT_GT(along, 0) << "the ray leaves the camera forwards";
            // GetPoint(along) is the spot on the ray closest to p, so it equals p only if the ray
            // runs through it.
            EXPECT_TRUE(NearVec(ray.GetPoint(along), p));
            // Orthographic rays are parallel, so each one points along the camera's forward axis
            // whatever the pixel.
            if (ortho) {
                EXPECT_TRUE(NearVec(ray.direction, cam->GetTransform()->Forward()));
            }
        }
    }
}

}  // namespace
}  // namespace gp
