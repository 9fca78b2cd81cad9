// The hint for a lost player, in the Main scene's first level: it comes after a few seconds of
// pouring without a hit, points at glue still to be covered, and goes with the next hit.
#include <gtest/gtest.h>

#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Find.h"
#include "game/art/ArtPiece.h"
#include "game/art/Level.h"
#include "game/art/SphereChecker.h"
#include "game/interaction/CoverageHint.h"
#include "game/interaction/GlitterPot.h"
#include "tests/support/EngineFixture.h"

namespace {

using gp::PointerEvent;

class CoverageHintTest : public gp::test::EngineTest {
protected:
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        StartWithGameAssets("Main");
        for (int f = 0; f < 1200 && !Pot(); ++f) Frame();
        ASSERT_NE(Pot(), nullptr);
        for (int f = 0; f < 1200 && !Pot()->CanDrag(); ++f) Frame();
        ASSERT_TRUE(Pot()->CanDrag()) << "the first pot arrives";
        m_hint = Pot()->GetComponent<CoverageHint>();
        ASSERT_NE(m_hint, nullptr);
        m_art = gp::FindObjectOfType<Level>()->GetGameObject()->GetComponentInChildren<ArtPiece>();
        ASSERT_NE(m_art, nullptr);
    }
    // Found without asking for the game manager, which would make one before the scene's own.
    static GlitterPot* Pot() {
        Level* level = gp::FindObjectOfType<Level>();
        return level ? level->GetGlitterPot(0) : nullptr;
    }
    gp::GameObject* Ring() const { return Pot()->GetTransform()->Find("CoverageRing")->GetGameObject(); }
    // Drags the pot towards a world point at 10 pixels a frame (the pot moves 1/30 unit a pixel).
    void DragTowards(gp::Vec3 target) {
        for (int f = 0; f < 600; ++f) {
            const gp::Vec3 to = target - Pot()->GetTransform()->GetPosition();
            const gp::Vec2 px(to.x * 30, to.z * 30);
            if (glm::length(px) < 1) return;
            const gp::Vec2 step = glm::length(px) > 10 ? px * (10 / glm::length(px)) : px;
            m_pointer += step;
            gp::Input::QueuePointerEvent({PointerEvent::Kind::MOVE, m_pointer});
            Frame();
        }
    }

    CoverageHint* m_hint = nullptr;
    ArtPiece* m_art = nullptr;
    gp::Vec2 m_pointer{270, 480};
};

TEST_F(CoverageHintTest, AfterAFewSecondsWithoutAHitARingPointsAtGlueStillToCover) {
    EXPECT_FALSE(m_hint->IsShowing());
    EXPECT_FALSE(Ring()->IsActiveSelf());
    gp::Input::QueuePointerEvent({PointerEvent::Kind::PRESS, m_pointer});
    Frame();
    ASSERT_TRUE(Pot()->isPouring());
    // Pouring on one spot: whatever it hits at once, nothing after.
    const int ticks = static_cast<int>(CoverageHint::HINT_AFTER_SECONDS * 60);
    Frame(ticks / 2);
    EXPECT_FALSE(m_hint->IsShowing()) << "not before the few seconds are up";
    const std::size_t left = m_art->InactiveSpheres().size();
    Frame(ticks / 2 + 2);
    ASSERT_EQ(m_art->InactiveSpheres().size(), left);
    ASSERT_TRUE(m_hint->IsShowing());
    EXPECT_TRUE(Ring()->IsActiveSelf());
    bool onAProbe = false;
    for (const auto& probe : m_art->InactiveSpheres()) {
        const gp::Vec3 p = probe->GetTransform()->GetPosition();
        onAProbe |= std::abs(p.x - m_hint->Target().x) < 1e-4f && std::abs(p.z - m_hint->Target().z) < 1e-4f;
    }
    EXPECT_TRUE(onAProbe) << "the ring points at a probe still to be hit";
    Frame(30);
    EXPECT_NEAR(glm::distance(Ring()->GetTransform()->GetPosition(), m_hint->Target()), 0.0f, 1e-3f)
        << "it has travelled there";

    // Letting go keeps it; pouring over it takes it away.
    gp::Input::QueuePointerEvent({PointerEvent::Kind::RELEASE, m_pointer});
    Frame(10);
    EXPECT_TRUE(m_hint->IsShowing());
    gp::Input::QueuePointerEvent({PointerEvent::Kind::PRESS, m_pointer});
    Frame();
    DragTowards(m_hint->Target());
    Frame(2);
    EXPECT_LT(m_art->InactiveSpheres().size(), left);
    EXPECT_FALSE(m_hint->IsShowing());
    EXPECT_FALSE(Ring()->IsActiveSelf());
}

}  // namespace
