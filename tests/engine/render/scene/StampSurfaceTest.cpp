// A stamp surface under a camera looking down on it: stamped instances show where they lie, ride
// the object when it moves, and the surface says when its stamps no longer show what the instances
// would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/RenderMesh.h"
#include "engine/render/StampSurface.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/engine/render/scene/SceneRenderFixture.h"

namespace {

using gp::Color;
using gp::Vec3;

constexpr int SIZE = 200;
const Color RED(1, 0, 0);

class StampSurfaceTest : public gp::test::SceneRenderTest {
protected:
    void SetUp() override {
        gp::test::SceneRenderTest::SetUp();
        // This restarts the engine, so the camera, surface and material are created after it;
        // objects made earlier would belong to the engine that was stopped.
        StartRendering(SIZE, SIZE);
        m_camera = gp::GameObject::Create("Camera")->AddComponent<gp::Camera>();
        m_camera->GetTransform()->SetPosition({0, 10, 0});
        m_camera->GetTransform()->SetEulerAngles({90, 0, 0});  // looking down, +z up the screen
        // From a height of 10 the view reaches 10 * tan(20 degrees), about 3.6 units, to each side
        // of the centre, so the positions used in these tests are all in the picture.
        m_camera->SetFieldOfView(40);
        m_camera->SetBackgroundColor(Color(0, 0, 0));
        m_surface = gp::GameObject::Create("Paper")->AddComponent<gp::StampSurface>();
        m_surface->SetRect({0, 0, 0}, {6, 6});
        m_material = gp::test::ColorMaterial("Glitter", RED);
        m_material->SetFloat("_Sparkle", 0);
    }

    // Flakes lying flat, facing the camera, 0.6 across.
    bool StampAt(std::vector<Vec3> positions) {
        std::vector<gp::InstanceData> instances;
        for (const Vec3& p : positions) {
            gp::InstanceData i;
            i.position = p;
            i.scale = Vec3(0.6f);
            // The same turn as the camera's, which is what makes the flakes face it.
            i.rotation = gp::EulerDegrees(90, 0, 0);
            instances.push_back(i);
        }
        return m_surface->Stamp({gp::MeshPrimitives::Flake(), m_material, 0}, instances);
    }

    // Projects with the camera as it is now but reads the frame already drawn, so call Frame()
    // after a change and before this. With GP_KEEP_FRAMES set, each call overwrites the same
    // stamp.png.
    Color At(const Vec3& world) {
        const Vec3 s = m_camera->WorldToScreenPoint(world);
        return gp::test::MeanAround(LastFrame("stamp"), s.x, s.y, 1);
    }

    gp::Camera* m_camera = nullptr;
    gp::StampSurface* m_surface = nullptr;
    std::shared_ptr<gp::Material> m_material;
};

TEST_F(StampSurfaceTest, StampsShowWhereTheyLayAndRideTheObject) {
    ASSERT_TRUE(m_surface->CanStamp());
    // The two places lie on a diagonal, so a picture mirrored in x alone or z alone would put both
    // stamps where the checks find black.
    ASSERT_TRUE(StampAt({{-1.5f, 0, 1}, {1.5f, 0, -1}}));
    Frame();
    // Instances are counted, not calls: one Stamp call with two flakes gives 2.
    EXPECT_EQ(m_surface->StampCount(), 2u);
    EXPECT_GT(At({-1.5f, 0, 1}).r, 0.3f);
    EXPECT_GT(At({1.5f, 0, -1}).r, 0.3f);
    EXPECT_TRUE(gp::test::Near(At({0, 0, 0}), Color(0, 0, 0), 0.01f)) << "nothing drawn between them";

    m_surface->GetTransform()->SetPosition({1, 0, 0});
    Frame();
    EXPECT_GT(At({-0.5f, 0, 1}).r, 0.3f) << "the stamp rides its object";
    // The flake now spans x from -0.8 to -0.2. Its old place was -1.8 to -1.2, so -1.6 is black
    // only if nothing stayed behind.
    EXPECT_TRUE(gp::test::Near(At({-1.6f, 0, 1}), Color(0, 0, 0), 0.01f));

    m_surface->Clear();
    Frame();
    EXPECT_TRUE(gp::test::Near(At({-0.5f, 0, 1}), Color(0, 0, 0), 0.01f)) << "cleared";
}

TEST_F(StampSurfaceTest, AsksToBeStampedAgainWhenTheStampsNoLongerHold) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool restamp;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [] {}, false},
        {"the material recoloured", [this] { m_material->SetColor(Color(0, 1, 0)); }, true},
        {"the camera moved",
         [this] {
             m_camera->GetTransform()->SetPosition({0, 9, 0});
         },
         true},
        {"the object moving",
         [this] {
             m_surface->GetTransform()->SetPosition({0.5f, 0, 0});
         },
         false},
    };
    for (const Case& c : cases) {
        // Each case starts from the same state, because the changes of the one before are still in
        // force: stamps, colour, camera and object are put back and a frame is run before stamping
        // again.
        m_surface->Clear();
        m_material->SetColor(RED);
        m_camera->GetTransform()->SetPosition({0, 10, 0});
        m_surface->GetTransform()->SetPosition({0, 0, 0});
        Frame();
        ASSERT_TRUE(StampAt({{0, 0, 0}}));
        Frame();
        c.change();
        // No frame runs between the change and the question. That is why the object case expects
        // false: the surface has only just moved and does not yet count as at rest.
        EXPECT_EQ(m_surface->NeedsRestamp(), c.restamp) << c.what;
    }
    // Moved and come to rest somewhere else: stamping again shows it exactly.
    Frame();
    // This continues from the last case, which leaves the object at x = 0.5, so a case added after
    // it would break this check. A frame without movement turns the answer from false to true.
    EXPECT_TRUE(m_surface->NeedsRestamp()) << "the object at rest where it was not stamped";
}

TEST_F(StampSurfaceTest, CannotStampWithoutACameraThatSeesIt) {
    m_surface->GetTransform()->SetPosition({0, 12, 0});  // above the camera
    // The camera is at height 10 and looks down, so a surface at 12 is behind it.
    EXPECT_FALSE(m_surface->CanStamp());
    EXPECT_FALSE(StampAt({{0, 12, 0}}));
    EXPECT_EQ(m_surface->StampCount(), 0u);
    m_surface->GetTransform()->SetPosition({0, 0, 0});
    // The surface is back in view first, so the disabled camera is the only reason left for the
    // refusal.
    m_camera->SetEnabled(false);
    EXPECT_FALSE(m_surface->CanStamp());
}

}  // namespace
