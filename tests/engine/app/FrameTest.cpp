#include <gtest/gtest.h>

#include "engine/base/FrameStages.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace gp {
namespace {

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
        FrameStages::Add(stage, [stage] { Trace().push_back(std::string("[") + FrameStageName(stage) + "]"); }, -1000);
    }
    GameObject::Create("probe")->AddComponent<Probe>();
    Frame(1, 1.0 / 60.0);
    const std::vector<std::string> expected = {
        "[time]", "[scene update]", "[input]", "[ui events]", "[ecs init]", "[behaviours]", "Start", "FixedUpdate",
        "Update", "[sequences]", "[ecs simulation]", "[late update]", "LateUpdate", "[presentation]", "[render]",
        "[end of frame]"};
    EXPECT_EQ(Trace(), expected);
    Trace().clear();
    Frame(1, 0.05);  // three fixed steps' worth of time
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "FixedUpdate"), 3);
}

TEST_F(FrameTest, ScriptedTimelineDrivesPointerAndPauseAtItsFrames) {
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
            if (t != "Update" && t != "LateUpdate" && t != "FixedUpdate" && t != "Start") notable.push_back(t);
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

TEST_F(FrameTest, FirstSceneComesAliveInTheFirstFrame) {
    m_assets.Write("scenes/Main.scene.json", R"({"objects": [{"name": "hello"}]})");
    Engine::Stop();
    EngineSettings s = m_settings;
    s.firstScene = "Main";
    StartEngine(s);
    EXPECT_TRUE(SceneManager::GetLoadedScenes().empty());
    Frame();
    ASSERT_EQ(SceneManager::GetLoadedScenes().size(), 1u);
    EXPECT_EQ(Time::FrameCount(), 1);
}

}  // namespace
}  // namespace gp
