// The glitter pot from the level prefab, driven by the primary pointer as a player drives it.
#include <gtest/gtest.h>

#include "core/Umbrella.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/Resources.h"
#include "game/interaction/GlitterPot.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingAudioManager.h"

namespace {

using gp::PointerEvent;

// Each test gets its own pot instantiated from the prefab and still parked. Input goes through the
// engine's pointer queue, while entry and return are started by direct calls on the pot.
class GlitterPotTest : public gp::test::EngineTest {
protected:
    // The base set-up and the assets come before the load. A failed ASSERT here makes gtest skip
    // the test body, so no test runs with a null m_pot.
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        StartWithGameAssets();
        gp::GameObject* model = gp::Resources::Load("Prefabs/Level/GlitterPot");
        ASSERT_NE(model, nullptr);
        m_pot = gp::Resources::Instantiate(model)->GetComponent<GlitterPot>();
        ASSERT_NE(m_pot, nullptr);
        // Read before any frame has run, so this is the parked place that a returning pot must
        // reach again.
        m_start = Position();
    }

    gp::Vec3 Position() const { return m_pot->GetTransform()->GetPosition(); }
    bool CapsuleOn() const { return m_pot->GetComponent<gp::CapsuleCollider>()->IsEnabled(); }
    // An event has no effect until the next Frame(). Events queued before the same Frame() are
    // handled together in it, which the tests use to put a press and a release in one frame.
    static void Queue(PointerEvent::Kind kind, float x, float y) {
        gp::Input::QueuePointerEvent({kind, {x, y}});
    }
    // Entry takes one second of frames (and a frame or two for the sum of the frame times to
    // reach it); then the pot accepts a press.
    void BringOnScreen() {
        // 63 frames of 1/60 s make 1.05 s, just past the one-second entry. A failed ASSERT leaves
        // only this helper, not the test that called it.
        m_pot->TransitionToScreen();
        Frame(63);
        ASSERT_TRUE(m_pot->CanDrag());
    }

    GlitterPot* m_pot = nullptr;
    gp::Vec3 m_start{0.0f};
};

TEST_F(GlitterPotTest, APressOnlyPoursOnceThePotHasArrived) {
    EXPECT_FALSE(CapsuleOn()) << "the capsule sweeps only while pouring";
    // Parked, entering, returning: a press anywhere does nothing.
    const auto pressAndLetGo = [&] {
        // Pouring is read between the press and the release, because the release would end it. The
        // release also leaves no press held over into the next phase.
        Queue(PointerEvent::Kind::PRESS, 100, 100);
        Frame();
        const bool pouring = m_pot->isPouring();
        Queue(PointerEvent::Kind::RELEASE, 100, 100);
        Frame();
        return pouring;
    };
    EXPECT_FALSE(pressAndLetGo()) << "parked";
    m_pot->TransitionToScreen();
    // With the two frames of the helper this comes to 32 frames, about 0.53 s, so the press falls
    // midway through the entry. The 40 frames after it bring the total to 72, or 1.2 s.
    Frame(30);
    EXPECT_FALSE(pressAndLetGo()) << "entering";
    Frame(40);
    EXPECT_NEAR(glm::distance(Position(), gp::Vec3(3, 3, -3)), 0.0f, 1e-4f) << "on screen";
    EXPECT_NEAR(m_pot->GetTransform()->GetLocalScale().x, 1.35f, 1e-3f);
    EXPECT_TRUE(pressAndLetGo()) << "ready";
    m_pot->ReturnGlitterPot();
    Frame(10);
    EXPECT_FALSE(pressAndLetGo()) << "returning";
    // 10 + 2 + 70 = 82 frames, about 1.37 s after the return began.
    Frame(70);
    EXPECT_NEAR(glm::distance(Position(), m_start), 0.0f, 1e-4f) << "back where it was created";
    EXPECT_NEAR(m_pot->GetTransform()->GetLocalScale().x, 1.0f, 1e-3f);
}

TEST_F(GlitterPotTest, ThePotFollowsThePointersMotionNotItsPosition) {
    BringOnScreen();
    const gp::Vec3 before = Position();
    Queue(PointerEvent::Kind::PRESS, 400, 300);
    Frame();
    EXPECT_TRUE(m_pot->isPouring());
    EXPECT_TRUE(CapsuleOn());
    // Exact equality, because a pot that jumped to the pointer at (400, 300) would show it in this
    // frame. The press only sets the point from which later motion is measured.
    EXPECT_EQ(Position(), before) << "the first frame of a drag moves nothing";
    // 100 pixels right and 30 up in one frame of 1/60 s at gain 2: 3.33 along +x, 1.0 along +z.
    Queue(PointerEvent::Kind::MOVE, 500, 330);
    Frame();
    const gp::Vec3 moved = Position() - before;
    EXPECT_NEAR(moved.x, 100 * 2.0f / 60.0f, 1e-3f);
    EXPECT_NEAR(moved.z, 30 * 2.0f / 60.0f, 1e-3f);
    EXPECT_EQ(moved.y, 0.0f) << "the height never changes";
    Queue(PointerEvent::Kind::RELEASE, 500, 330);
    Frame();
    EXPECT_FALSE(m_pot->isPouring());
    EXPECT_FALSE(CapsuleOn());
    EXPECT_TRUE(m_pot->CanDrag()) << "ready again";
}

TEST_F(GlitterPotTest, PressAndReleaseInOneFramePourUntilTheNextRelease) {
    BringOnScreen();
    Queue(PointerEvent::Kind::PRESS, 200, 200);
    Queue(PointerEvent::Kind::RELEASE, 200, 200);
    Frame();
    // The release queued with the press does not cancel it, so the pot goes on pouring with
    // nothing held down. It takes another press and release to end it.
    EXPECT_TRUE(m_pot->isPouring());
    Frame(5);
    EXPECT_TRUE(m_pot->isPouring());
    Queue(PointerEvent::Kind::PRESS, 200, 200);
    Frame();
    Queue(PointerEvent::Kind::RELEASE, 200, 200);
    Frame();
    EXPECT_FALSE(m_pot->isPouring());
}

TEST_F(GlitterPotTest, SendingThePotBackStopsPouringAtOnce) {
    BringOnScreen();
    Queue(PointerEvent::Kind::PRESS, 200, 200);
    Frame();
    ASSERT_TRUE(m_pot->isPouring());
    m_pot->ReturnGlitterPot();
    // No frame runs between the call and these checks: the pouring, the readiness and the capsule
    // must all change inside ReturnGlitterPot itself.
    EXPECT_FALSE(m_pot->isPouring());
    EXPECT_FALSE(m_pot->CanDrag());
    EXPECT_FALSE(CapsuleOn());
    const gp::Vec3 returning = Position();
    Queue(PointerEvent::Kind::MOVE, 400, 200);
    Queue(PointerEvent::Kind::RELEASE, 400, 200);
    Frame();
    EXPECT_FALSE(m_pot->isPouring()) << "the later release changes nothing";
    EXPECT_GT(glm::distance(Position(), gp::Vec3(3, 3, -3)), glm::distance(returning, gp::Vec3(3, 3, -3)))
        << "the pot is on its way back, not dragged";
}

TEST_F(GlitterPotTest, PouringIsHeardFromThePressToTheRelease) {
    gp::test::RecordingAudioManager audio;
    // The recorder is a local object but the umbrella outlives the test, so the last line takes
    // the pointer out again before the recorder is destroyed.
    LMCore::Umbrella::Instance().InitialiseAudioUmbrella(&audio);
    using Call = gp::test::RecordingAudioManager::Call;
    // With no calls recorded this gives an empty Call, so a missing sound fails the comparison
    // instead of reading the back of an empty vector.
    const auto last = [&] { return audio.calls.empty() ? Call{} : audio.calls.back(); };
    BringOnScreen();
    EXPECT_TRUE(audio.calls.empty()) << "arriving is silent";
    Queue(PointerEvent::Kind::PRESS, 200, 200);
    Frame();
    EXPECT_EQ(last().what, "Play");
    EXPECT_EQ(last().sound, "GlitterPour");
    EXPECT_TRUE(last().looping);
    EXPECT_EQ(last().channel, LMAudio::IAudioManager::CHANNEL_SFX) << "where the effects switch silences it";
    Queue(PointerEvent::Kind::RELEASE, 200, 200);
    Frame();
    EXPECT_EQ(last().what, "Stop");
    EXPECT_EQ(last().channel, LMAudio::IAudioManager::CHANNEL_SFX);
    // Sent away while pouring: the sound ends with the pouring; sent away idle: nothing to stop.
    Queue(PointerEvent::Kind::PRESS, 200, 200);
    Frame();
    m_pot->ReturnGlitterPot();
    EXPECT_EQ(last().what, "Stop");
    // The count is compared because the last call is already a Stop, and a second one would look
    // the same through last().
    const std::size_t calls = audio.calls.size();
    m_pot->ReturnGlitterPot();
    EXPECT_EQ(audio.calls.size(), calls);
    LMCore::Umbrella::Instance().InitialiseAudioUmbrella(nullptr);
}

}  // namespace
