// The glitter pot from the level prefab, driven by the primary pointer as a player drives it.
#include <gtest/gtest.h>

#include "core/Umbrella.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Resources.h"
#include "game/glitter/GlitterSpawnSystem.h"
#include "game/interaction/GlitterPot.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingAudioManager.h"

namespace {

using gp::PointerEvent;

// Every test gets a started engine and a fresh pot from the prefab, still parked. Input goes in
// through Queue and takes effect when Frame runs, so each check follows the frame whose result it
// reads.
class GlitterPotTest : public gp::test::EngineTest {
protected:
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        StartWithGameAssets();
        gp::GameObject* model = gp::Resources::Load("Prefabs/Level/GlitterPot");
        // A fatal failure in SetUp makes gtest skip the test body, which is why the tests use
        // m_pot without a null check of their own.
        ASSERT_NE(model, nullptr);
        m_pot = gp::Resources::Instantiate(model)->GetComponent<GlitterPot>();
        ASSERT_NE(m_pot, nullptr);
        // Taken before any transition, so it is the parked position that a returned pot is
        // compared with.
        m_start = Position();
    }

    gp::Vec3 Position() const { return m_pot->GetTransform()->GetPosition(); }
    bool CapsuleOn() const { return m_pot->GetComponent<gp::CapsuleCollider>()->IsEnabled(); }
    // Nothing happens to the pot here: the event waits for the next Frame, and events queued
    // together are handled in the same frame.
    static void Queue(PointerEvent::Kind kind, float x, float y) {
        gp::Input::QueuePointerEvent({kind, {x, y}});
    }
    // Entry takes one second of frames (and a frame or two for the sum of the frame times to
    // reach it); then the pot accepts a press.
    void BringOnScreen() {
        m_pot->TransitionToScreen();
        Frame(63);
        // CanDrag turns true at the end of the entry, so this proves that the 63 frames, 1.05 s at
        // 1/60 s each, were enough.
        ASSERT_TRUE(m_pot->CanDrag());
    }

    GlitterPot* m_pot = nullptr;
    gp::Vec3 m_start{0.0f};
};

TEST_F(GlitterPotTest, APressOnlyPoursOnceThePotHasArrived) {
    EXPECT_FALSE(CapsuleOn()) << "the capsule sweeps only while pouring";
    // Parked, entering, returning: a press anywhere does nothing.
    const auto pressAndLetGo = [&] {
        // The press and the release get a frame each, so the pouring state can be read while the
        // press is held. The release also leaves no held press behind for the next phase.
        Queue(PointerEvent::Kind::PRESS, 100, 100);
        Frame();
        const bool pouring = m_pot->isPouring();
        Queue(PointerEvent::Kind::RELEASE, 100, 100);
        Frame();
        return pouring;
    };
    EXPECT_FALSE(pressAndLetGo()) << "parked";
    m_pot->TransitionToScreen();
    // Half a second, so the press falls in the middle of the one-second entry.
    Frame(30);
    EXPECT_FALSE(pressAndLetGo()) << "entering";
    // With the 30 frames above and the two that the press took, this makes 72 frames or 1.2 s,
    // past the end of the entry.
    Frame(40);
    EXPECT_NEAR(glm::distance(Position(), gp::Vec3(3, 3, -3)), 0.0f, 1e-4f) << "on screen";
    EXPECT_NEAR(m_pot->GetTransform()->GetLocalScale().x, 1.35f, 1e-3f);
    EXPECT_TRUE(pressAndLetGo()) << "ready";
    m_pot->ReturnGlitterPot();
    Frame(10);
    EXPECT_FALSE(pressAndLetGo()) << "returning";
    // 82 frames have now gone by since the return began, counting the 10 before the press and the
    // two it took.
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
    // Exact equality is meant: a press sets the point from which motion is measured and must not
    // shift the pot at all, not even by rounding.
    EXPECT_EQ(Position(), before) << "the first frame of a drag moves nothing";
    // 100 pixels right and 30 up in one frame of 1/60 s at gain 2: 3.33 along +x, 1.0 along +z.
    Queue(PointerEvent::Kind::MOVE, 500, 330);
    Frame();
    const gp::Vec3 moved = Position() - before;
    EXPECT_NEAR(moved.x, 100 * 2.0f / 60.0f, 1e-3f);
    EXPECT_NEAR(moved.z, 30 * 2.0f / 60.0f, 1e-3f);
    // Pointer motion up the screen becomes +z, not +y, so the height has to stay bit for bit the
    // same.
    EXPECT_EQ(moved.y, 0.0f) << "the height never changes";
    Queue(PointerEvent::Kind::RELEASE, 500, 330);
    Frame();
    EXPECT_FALSE(m_pot->isPouring());
    EXPECT_FALSE(CapsuleOn());
    EXPECT_TRUE(m_pot->CanDrag()) << "ready again";
}

TEST_F(GlitterPotTest, APourGoesOnThroughAResizeWithoutAJump) {
    BringOnScreen();
    // The drag is moved once before the rebase, so that the test covers a pour already in motion
    // and not a fresh press.
    Queue(PointerEvent::Kind::PRESS, 270, 480);
    Frame();
    Queue(PointerEvent::Kind::MOVE, 300, 480);
    Frame();
    const gp::Vec3 before = Position();
    // The window became 720 high: the pointer, where it was, now reads 240 pixels lower. The
    // window rebases the pointer; its first position after that is no motion.
    gp::Input::QueuePointerEvent({PointerEvent::Kind::REBASE, {}});
    Frame();
    // The pointer goes from y 480 to 240 without a hand moving it. Taken as motion, that would
    // throw the pot 240 * 2 / 60 = 8 units along -z.
    Queue(PointerEvent::Kind::MOVE, 300, 240);
    Frame();
    EXPECT_TRUE(m_pot->isPouring()) << "the held press goes on";
    EXPECT_NEAR(glm::distance(Position(), before), 0.0f, 1e-5f) << "no jump";
    // 30 pixels from the rebased position, so the pot should move 1.0 along x. This shows that the
    // first position after the rebase became the new reference.
    Queue(PointerEvent::Kind::MOVE, 330, 240);
    Frame();
    EXPECT_NEAR(Position().x - before.x, 30 * 2.0f / 60.0f, 1e-3f) << "and the drag follows the motion again";
    EXPECT_NEAR(Position().z, before.z, 1e-5f);
    Queue(PointerEvent::Kind::RELEASE, 330, 240);
    Frame();
    EXPECT_FALSE(m_pot->isPouring());
}

TEST_F(GlitterPotTest, AQuickClickPoursForItsOneFrameOnly) {
    BringOnScreen();
    gp::GameObject* guide = m_pot->GetGameObject()->GetTransform()->Find("PourGuide")->GetGameObject();
    // A press and its release in one frame (a click, a touchpad tap): that frame pours.
    Queue(PointerEvent::Kind::PRESS, 200, 200);
    Queue(PointerEvent::Kind::RELEASE, 200, 200);
    Frame();
    EXPECT_TRUE(m_pot->isPouring());
    EXPECT_TRUE(CapsuleOn());
    EXPECT_TRUE(guide->IsActiveSelf());
    Frame();
    EXPECT_FALSE(m_pot->isPouring()) << "and then it stops, with no finger on the screen";
    EXPECT_FALSE(CapsuleOn());
    EXPECT_FALSE(guide->IsActiveSelf());
    // Further frames without input, to catch a pour that starts again by itself from a stale
    // press.
    Frame(5);
    EXPECT_FALSE(m_pot->isPouring());
    // A press, release and press again in one frame ends held: that goes on pouring.
    Queue(PointerEvent::Kind::PRESS, 200, 200);
    Queue(PointerEvent::Kind::RELEASE, 200, 200);
    Queue(PointerEvent::Kind::PRESS, 200, 200);
    // Three frames, because a pour that lasted for the click's single frame would already be over
    // by the second.
    Frame(3);
    EXPECT_TRUE(m_pot->isPouring());
    Queue(PointerEvent::Kind::RELEASE, 200, 200);
    Frame();
    EXPECT_FALSE(m_pot->isPouring());
}

TEST_F(GlitterPotTest, ADragTravelsAsFarAtEveryDisplayRate) {
    BringOnScreen();
    for (const double hz : {30.0, 60.0, 144.0, 240.0}) {
        // Let the loop's clock start afresh at this rate.
        gp::Engine::RunDisplayFrame(1.0);
        // The pot is not put back between rates, so each stroke is measured from where the
        // previous one ended.
        const gp::Vec3 before = Position();
        // A stroke as a mouse reports it, once a displayed frame: the press with the first
        // motion, 100 pixels right over a quarter of a second, the release with the last.
        const int frames = static_cast<int>(hz / 4);
        for (int f = 1; f <= frames; ++f) {
            if (f == 1) Queue(PointerEvent::Kind::PRESS, 100, 300);
            Queue(PointerEvent::Kind::MOVE, 100.0f + 100.0f * f / frames, 300);
            if (f == frames) Queue(PointerEvent::Kind::RELEASE, 200, 300);
            gp::Engine::RunDisplayFrame(1.0 / hz);
        }
        // Extra displayed frames let the release take effect before the position is read. At 240
        // Hz ten of them last about 0.042 s, or two and a half frames of 1/60 s.
        for (int f = 0; f < 10; ++f) gp::Engine::RunDisplayFrame(1.0 / hz);
        ASSERT_FALSE(m_pot->isPouring()) << hz << " Hz";
        EXPECT_NEAR(Position().x - before.x, 100 * 2.0f / 60.0f, 1e-4f) << hz << " Hz";
        EXPECT_NEAR(Position().z, before.z, 1e-6f) << hz << " Hz";
    }
}

TEST_F(GlitterPotTest, ThePotCannotBeDraggedOutOfTheCamerasView) {
    // The game's camera, as the Main scene places it.
    gp::GameObject* cameraObject = gp::GameObject::Create("Main Camera");
    cameraObject->SetTag(gp::Camera::MAIN_CAMERA_TAG);
    cameraObject->GetTransform()->SetPosition({0, 23.84f, -13.676f});
    cameraObject->GetTransform()->SetRotation(gp::EulerDegrees(62, 0, 0));
    gp::Camera* camera = cameraObject->AddComponent<gp::Camera>();
    camera->SetFieldOfView(46);
    BringOnScreen();
    Queue(PointerEvent::Kind::PRESS, 270, 480);
    Frame();
    struct Drag {
        const char* name;
        float dx, dy;  // pixels a frame, for 60 frames
        int axis;      // the viewport axis that reaches its edge
        float edge;
    };
    // Viewport coordinates run from 0 to 1 from the bottom left, so the top and right edges are 1
    // minus their margin. At 100 pixels a frame each drag asks for 60 * 3.33 = 200 units, far more
    // than the view holds.
    const Drag drags[] = {{"up", 0, 100, 1, 1 - GlitterPot::VIEW_MARGIN_TOP},
                          {"down", 0, -100, 1, GlitterPot::VIEW_MARGIN_BOTTOM},
                          {"left", -100, 0, 0, GlitterPot::VIEW_MARGIN_LEFT},
                          {"right", 100, 0, 0, 1 - GlitterPot::VIEW_MARGIN_RIGHT}};
    // Starts at the pressed point and is carried through all four drags, since a reset between
    // them would itself count as motion.
    float x = 270, y = 480;
    for (const Drag& d : drags) {
        for (int f = 0; f < 60; ++f) {
            x += d.dx;
            y += d.dy;
            Queue(PointerEvent::Kind::MOVE, x, y);
            Frame();
            // Checked after every frame and not just at the end, so that an overshoot which is
            // corrected a frame later fails too.
            const gp::Vec3 v = camera->WorldToViewportPoint(Position());
            ASSERT_GE(v.x, GlitterPot::VIEW_MARGIN_LEFT - 1e-4f) << d.name << ", frame " << f;
            ASSERT_LE(v.x, 1 - GlitterPot::VIEW_MARGIN_RIGHT + 1e-4f) << d.name << ", frame " << f;
            ASSERT_GE(v.y, GlitterPot::VIEW_MARGIN_BOTTOM - 1e-4f) << d.name << ", frame " << f;
            ASSERT_LE(v.y, 1 - GlitterPot::VIEW_MARGIN_TOP + 1e-4f) << d.name << ", frame " << f;
            ASSERT_NEAR(Position().y, 3.0f, 1e-5f) << "the height never changes";
        }
        const gp::Vec3 v = camera->WorldToViewportPoint(Position());
        EXPECT_NEAR(v[d.axis], d.edge, 1e-3f) << d.name << ": held at the edge";
        // The drag is still relative: the first motion back moves the pot back at once.
        const gp::Vec3 held = Position();
        // 30 pixels back, which is 1.0 unit. If the motion lost beyond the edge were stored up,
        // the pot would stay at the edge until it had been undone.
        x -= d.dx * 0.3f;
        y -= d.dy * 0.3f;
        Queue(PointerEvent::Kind::MOVE, x, y);
        Frame();
        EXPECT_NEAR(glm::distance(Position(), held), 30 * 2.0f / 60.0f, 1e-3f) << d.name;
    }
}

TEST_F(GlitterPotTest, TheJarEmptiesAsItPoursAndASpentPotSweepsOnInSilence) {
    gp::test::RecordingAudioManager audio;
    // The umbrella now points at a local object, so the test detaches it at the end, before the
    // recorder is destroyed.
    LMCore::Umbrella::Instance().InitialiseAudioUmbrella(&audio);
    using Call = gp::test::RecordingAudioManager::Call;
    // Gives an empty Call while nothing is recorded, because back() on an empty vector is
    // undefined.
    const auto last = [&] { return audio.calls.empty() ? Call{} : audio.calls.back(); };
    GlitterSpawnSystem* spawner = gp::World::Default().GetSystem<GlitterSpawnSystem>();
    ASSERT_NE(spawner, nullptr);
    // Ties the spawner's grain count to this pot. The test then sets the count by hand instead of
    // pouring for real.
    spawner->glitterPot = m_pot;
    gp::Transform* pot = m_pot->GetTransform();
    gp::GameObject* guide = pot->Find("PourGuide")->GetGameObject();
    gp::GameObject* empty = pot->Find("PourGuideEmpty")->GetGameObject();
    gp::MeshRenderer* jar = pot->Find("Body/Jar")->GetGameObject()->GetComponent<gp::MeshRenderer>();
    const auto fill = [&] { return jar->GetMaterial()->GetFloat("_FillAmount"); };
    BringOnScreen();
    const float full = fill();
    EXPECT_EQ(m_pot->GlitterLeft(), 1.0f);
    Queue(PointerEvent::Kind::PRESS, 200, 200);
    Frame();
    EXPECT_EQ(last().sound, "GlitterPour");
    EXPECT_TRUE(guide->IsActiveSelf());
    EXPECT_FALSE(empty->IsActiveSelf());

    // Half of the grains are gone. The tolerance below leaves room for the integer division and
    // for grains spawned during the frame.
    spawner->spawned = spawner->MostGrains() / 2;
    Frame();
    EXPECT_NEAR(m_pot->GlitterLeft(), 0.5f, 0.01f);
    const float half = fill();
    EXPECT_LT(half, full) << "the glitter level falls as it pours";

    spawner->spawned = spawner->spawncount;
    Frame();
    EXPECT_EQ(m_pot->GlitterLeft(), 0.0f);
    // The height of the mesh's top above its origin, scaled and negated. For a jar centred on its
    // origin that is the bottom: a top at 1.0 and a scale of 1.35 would give -1.35.
    const float floor = -jar->GetMesh()->GetBounds().max.y * jar->GetTransform()->GetLossyScale().y;
    EXPECT_LT(fill(), floor) << "empty: not even the sloshing surface shows";
    EXPECT_EQ(last().what, "Stop") << "nothing pours out, so nothing is heard";
    EXPECT_TRUE(m_pot->isPouring()) << "the sweep goes on";
    EXPECT_TRUE(CapsuleOn());
    EXPECT_FALSE(guide->IsActiveSelf());
    EXPECT_TRUE(empty->IsActiveSelf()) << "the guide says that the pot is spent";

    // Pouring again later: silent, with the empty guide.
    Queue(PointerEvent::Kind::RELEASE, 200, 200);
    Frame();
    EXPECT_FALSE(empty->IsActiveSelf());
    const std::size_t calls = audio.calls.size();
    Queue(PointerEvent::Kind::PRESS, 200, 200);
    Frame();
    EXPECT_TRUE(empty->IsActiveSelf());
    EXPECT_FALSE(guide->IsActiveSelf());
    // Looks through every call made since the press, as a Play followed by a Stop would escape a
    // look at the last call alone.
    for (std::size_t i = calls; i < audio.calls.size(); ++i) EXPECT_NE(audio.calls[i].what, "Play");
    Queue(PointerEvent::Kind::RELEASE, 200, 200);
    Frame();
    LMCore::Umbrella::Instance().InitialiseAudioUmbrella(nullptr);
}

TEST_F(GlitterPotTest, SendingThePotBackStopsPouringAtOnce) {
    BringOnScreen();
    Queue(PointerEvent::Kind::PRESS, 200, 200);
    Frame();
    ASSERT_TRUE(m_pot->isPouring());
    m_pot->ReturnGlitterPot();
    // No frame runs between the return and these checks: the call itself must end the pour and
    // switch the capsule off.
    EXPECT_FALSE(m_pot->isPouring());
    EXPECT_FALSE(m_pot->CanDrag());
    EXPECT_FALSE(CapsuleOn());
    const gp::Vec3 returning = Position();
    // Taken as a drag, these 200 pixels would move the pot 6.67 along x. The events are queued
    // after the return has begun, so they must have no effect.
    Queue(PointerEvent::Kind::MOVE, 400, 200);
    Queue(PointerEvent::Kind::RELEASE, 400, 200);
    Frame();
    EXPECT_FALSE(m_pot->isPouring()) << "the later release changes nothing";
    EXPECT_GT(glm::distance(Position(), gp::Vec3(3, 3, -3)), glm::distance(returning, gp::Vec3(3, 3, -3)))
        << "the pot is on its way back, not dragged";
}

TEST_F(GlitterPotTest, PouringIsHeardFromThePressToTheRelease) {
    gp::test::RecordingAudioManager audio;
    LMCore::Umbrella::Instance().InitialiseAudioUmbrella(&audio);
    using Call = gp::test::RecordingAudioManager::Call;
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
    // Read without a frame in between, so the stop comes from ReturnGlitterPot itself.
    EXPECT_EQ(last().what, "Stop");
    const std::size_t calls = audio.calls.size();
    // A second return while nothing pours. Comparing the number of calls also catches a repeated
    // Stop, which the last call would not reveal.
    m_pot->ReturnGlitterPot();
    EXPECT_EQ(audio.calls.size(), calls);
    LMCore::Umbrella::Instance().InitialiseAudioUmbrella(nullptr);
}

}  // namespace
