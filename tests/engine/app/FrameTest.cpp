/*
 * Checks how the engine turns a frame's time into ticks and in what order a tick runs. Hooks and a
 * probe component write down their calls in one shared trace, and tests drive some frames and
 * compare the trace, or a part of it, with what they expect. Input comes from a script or from SDL
 * events pushed into the queue. Tests that need other settings stop the engine and start it again
 * before they run a frame.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/base/AppEvents.h"
#include "engine/base/FrameStages.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/sequence/Sequence.h"
#include "tests/support/EngineFixture.h"

namespace gp {
namespace {

// One list for the whole process, so what an earlier test left stays in it until it is cleared.
std::vector<std::string>& Trace() {
    static std::vector<std::string> t;
    return t;
}

class Probe : public Behaviour {
public:
    void Start() override { Trace().push_back("Start"); }
    void FixedUpdate() override { Trace().push_back("FixedUpdate"); }
    void Update() override {
        Trace().push_back("Update");
        if (Input::GetMouseButtonDown(0)) {
            const Vec3 p = Input::MousePosition();
            Trace().push_back("down " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        }
        if (Input::GetMouseButtonUp(0)) Trace().push_back("up");
    }
    void LateUpdate() override { Trace().push_back("LateUpdate"); }
    void OnApplicationPause(bool p) override { Trace().push_back(p ? "pause" : "resume"); }
};

class FrameTest : public test::EngineTest {};

TEST_F(FrameTest, StagesRunInTheFixedOrder) {
    Trace().clear();
    for (int s = 0; s < static_cast<int>(FrameStage::COUNT); ++s) {
        const auto stage = static_cast<FrameStage>(s);
        // The order of -1000 puts the marker ahead of the stage's own work, which is why
        // [behaviours] comes before Start in the expected list. stage is captured by value because
        // the hook runs after the loop has ended.
        FrameStages::Add(
            stage, [stage] { Trace().push_back(std::string("[") + FrameStageName(stage) + "]"); }, -1000);
    }
    GameObject::Create("probe")->AddComponent<Probe>();
    Frame(1, 1.0 / 60.0);
    const std::vector<std::string> expected = {
        "[time]",     "[scene update]", "[input]",  "[ui events]",   "[ecs init]",       "[behaviours]",
        "Start",      "FixedUpdate",    "Update",   "[sequences]",   "[ecs simulation]", "[late update]",
        "LateUpdate", "[presentation]", "[render]", "[end of frame]"};
    EXPECT_EQ(Trace(), expected);
    Trace().clear();
    Frame(1, 0.05);  // three fixed steps' worth of time
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "FixedUpdate"), 3);
}

TEST_F(FrameTest, ScriptedTimelineDrivesPointerAndPauseAtItsFrames) {
    // The release of tick 3 is written before the pause, yet the probe hears the pause first: that
    // comes through its own callback, while the release is seen in Update. The tap of tick 5 is a
    // press and a release in one tick.
    m_data.Write("input.txt", "2 press 10 20\n3 release\n3 pause\n4 resume\n5 tap 7 8\n");
    Engine::Stop();
    EngineSettings s = m_settings;
    s.inputScript = m_data / "input.txt";
    StartEngine(s);
    GameObject::Create("probe")->AddComponent<Probe>();
    std::vector<std::vector<std::string>> perFrame;
    for (int i = 0; i < 5; ++i) {
        Trace().clear();
        Frame();
        std::vector<std::string> notable;
        for (auto& t : Trace()) {
            if (t != "Update" && t != "LateUpdate" && t != "FixedUpdate" && t != "Start")
                notable.push_back(t);
        }
        perFrame.push_back(notable);
    }
    using V = std::vector<std::string>;
    EXPECT_EQ(perFrame[0], V{});
    EXPECT_EQ(perFrame[1], (V{"down 10,20"}));
    EXPECT_EQ(perFrame[2], (V{"pause", "up"}));
    EXPECT_EQ(perFrame[3], (V{"resume"}));
    EXPECT_EQ(perFrame[4], (V{"down 7,8", "up"}));
}

TEST_F(FrameTest, AFrameRunsTheTicksItsTimeMakesDueAndDrawsOnlyTheLast) {
    Trace().clear();
    FrameStages::Add(FrameStage::PRESENTATION, [] { Trace().push_back("present"); });
    FrameStages::Add(FrameStage::RENDER, [] { Trace().push_back("draw"); });
    struct Case {
        double frameSeconds;
        std::vector<std::string> trace;
        int ticks;
    };
    using V = std::vector<std::string>;
    // The rows build on each other, as time not yet used is carried over. At 60 ticks a second,
    // 1/240 s is a quarter of a tick and runs nothing; the next row's 3/240 s completes it and
    // runs one.
    const Case cases[] = {
        {1.0 / 60.0, V{"present", "draw"}, 1},
        {1.0 / 30.0, V{"present", "present", "draw"}, 2},
        {1.0 / 240.0, V{}, 0},  // not yet due: nothing runs, nothing is drawn again
        {3.0 / 240.0, V{"present", "draw"}, 1},
        {1.0, V{"present", "present", "present", "present", "draw"}, 4},  // at most four
    };
    for (const Case& c : cases) {
        Trace().clear();
        const long long before = Time::FrameCount();
        const Engine::FrameResult r = Engine::RunDisplayFrame(c.frameSeconds);
        EXPECT_EQ(Trace(), c.trace) << c.frameSeconds;
        EXPECT_EQ(r.ticks, c.ticks) << c.frameSeconds;
        EXPECT_EQ(Time::FrameCount() - before, c.ticks) << "a frame of the hooks is a tick";
        EXPECT_EQ(r.drawn, c.ticks > 0);
    }
    Trace().clear();
    Engine::RunDisplayFrame(1.0 / 30.0, Time::FrameCount() + 1);
    EXPECT_EQ(Trace(), (V{"present", "draw"})) << "never past the tick limit";
}

TEST_F(FrameTest, WhileTheWindowIsMinimisedTheGameStandsStill) {
    // A real window's events, through SDL's offscreen driver.
    Engine::Stop();
    EngineSettings s = m_settings;
    s.renderHeadless = true;
    StartEngine(s);
    GameObject::Create("probe")->AddComponent<Probe>();
    struct Waiter : Behaviour {
        double resumedAt = -1;
        void Start() override {
            // The lambda captures nothing and takes self as a parameter: parameters are kept in
            // the coroutine's frame, whereas captures would go with the lambda object at the end
            // of this statement, before the wait is over.
            StartSequence([](Waiter* self) -> Sequence {
                co_await WaitSeconds(0.5);
                self->resumedAt = Time::TimeSinceStart();
            }(this));
        }
    };
    Waiter* waiter = GameObject::Create("waiter")->AddComponent<Waiter>();
    // The first frame runs Start, which begins the wait, so the time noted below is already a
    // little into it.
    Engine::RunDisplayFrame(1.0 / 60.0);
    Engine::RunDisplayFrame(1.0 / 60.0);
    const long long ticks = Time::FrameCount();
    const double time = Time::TimeSinceStart();
    SDL_Event minimised{};
    minimised.type = SDL_WINDOWEVENT;
    minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
    ASSERT_EQ(SDL_PushEvent(&minimised), 1) << SDL_GetError();
    Trace().clear();
    // 120 frames of 1/60 s are two seconds, four times the wait, so a clock that went on would
    // have resumed the waiter.
    for (int f = 0; f < 120; ++f) {
        const Engine::FrameResult r = Engine::RunDisplayFrame(1.0 / 60.0);
        ASSERT_TRUE(r.paused);
        ASSERT_EQ(r.ticks, 0);
    }
    EXPECT_EQ(Trace(), (std::vector<std::string>{"pause"})) << "the pause is heard at once, and once";
    EXPECT_EQ(Time::FrameCount(), ticks);
    EXPECT_EQ(Time::TimeSinceStart(), time);
    EXPECT_LT(waiter->resumedAt, 0) << "two seconds minimised are no time for the game";

    SDL_Event restored = minimised;
    restored.window.event = SDL_WINDOWEVENT_RESTORED;
    ASSERT_EQ(SDL_PushEvent(&restored), 1);
    Trace().clear();
    // Had the time of the paused frames been saved up, this frame would run several ticks instead
    // of one.
    const Engine::FrameResult r = Engine::RunDisplayFrame(1.0 / 60.0);
    EXPECT_FALSE(r.paused);
    EXPECT_EQ(r.ticks, 1) << "it goes on where it stopped, without catching up";
    EXPECT_EQ(Trace().front(), "resume");
    for (int f = 0; f < 40; ++f) Engine::RunDisplayFrame(1.0 / 60.0);
    EXPECT_GT(waiter->resumedAt, 0);
    EXPECT_NEAR(waiter->resumedAt, time + 0.5, 0.03) << "the wait counted only the game's own time";
    EXPECT_FALSE(AppEvents::QuitRequested());
}

TEST_F(FrameTest, FirstSceneComesAliveInTheFirstFrame) {
    m_assets.Write("scenes/Main.scene.json", R"({"objects": [{"name": "hello"}]})");
    Engine::Stop();
    EngineSettings s = m_settings;
    s.firstScene = "Main";
    StartEngine(s);
    // StartEngine was given the scene's name, but no scene is loaded until the first tick has run.
    EXPECT_TRUE(SceneManager::GetLoadedScenes().empty());
    Frame();
    ASSERT_EQ(SceneManager::GetLoadedScenes().size(), 1u);
    EXPECT_EQ(Time::FrameCount(), 1);
}

}  // namespace
}  // namespace gp
