// Points of a line renderer: world or local space, checked indices.
#include <gtest/gtest.h>

#include "engine/base/Errors.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace gp {
namespace {

// Checks how a line renderer stores its points and turns them into world positions. One line on a
// moved and scaled object is read in world space, then in local space, and then grown by a point
// to test the index limits.
class LineRendererTest : public test::EngineTest {};

TEST_F(LineRendererTest, LocalPointsMoveWithTheObjectAndIndicesAreChecked) {
    GameObject* go = GameObject::Create("line");
    go->GetTransform()->SetPosition({10, 0, 0});
    go->GetTransform()->SetLocalScale(Vec3(2));
    LineRenderer* line = go->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {1, 1, 0}});

    EXPECT_EQ(line->WorldPositions(), (std::vector<Vec3>{{0, 0, 0}, {1, 1, 0}})) << "world space by default";
    line->SetUseWorldSpace(false);
    // Scale comes before position: (1, 1, 0) * 2 + (10, 0, 0) = (12, 2, 0).
    EXPECT_EQ(line->WorldPositions(), (std::vector<Vec3>{{10, 0, 0}, {12, 2, 0}}));

    // Growing the count from 2 to 3 adds a point at zero.
    line->SetPositionCount(3);
    EXPECT_EQ(line->GetPosition(2), Vec3(0));
    line->SetPosition(2, {5, 5, 5});
    EXPECT_EQ(line->GetPositions().back(), Vec3(5));
    // With three points the valid indices are 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(line->GetPosition(3), IndexError);
    EXPECT_THROW(line->SetPosition(-1, {}), IndexError);
}

}  // namespace
}  // namespace gp
