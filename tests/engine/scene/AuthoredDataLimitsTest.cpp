// What a scene or prefab file cannot do: a bad value costs that value only, numbers are checked
// against their type and declared range, prefabs cannot contain themselves, trees cannot nest
// without bound, and no authored path reaches outside the assets folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Assets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace gp {
namespace {

// The gap at 1 is needed by the case that gives m_weather the number 1, which lies between two
// valid values but names neither.
enum class Weather { DRY = 0, WET = 2 };

// The defaults differ from the values the cases write, so a field that kept its default can be
// told from one that was read.
class Gauge : public Behaviour {
public:
    int m_count = 10;  // declared range 0..100
    int m_number = 7;
    float m_ratio = 0.5f;
    Weather m_weather = Weather::DRY;
    Vec3 m_offset{1, 2, 3};
    Quat m_turn{1, 0, 0, 0};
    std::vector<int> m_list{4, 5};
};

}  // namespace
}  // namespace gp

// The namespaces are closed before the two reflection macros and opened again after them, so the
// macros stand at global scope and name the types with gp::.
GP_REFLECT_ENUM(gp::Weather, {{"DRY", gp::Weather::DRY}, {"WET", gp::Weather::WET}});

GP_REFLECT(gp::Gauge) {
    using gp::Gauge;
    t.Base<gp::Behaviour>();
    // The range is narrower than the type: 2000000000 fits an int but is refused here, while
    // m_number has only the limits of int.
    t.Field("m_count", &Gauge::m_count).Range(0, 100);
    t.Field("m_number", &Gauge::m_number);
    t.Field("m_ratio", &Gauge::m_ratio);
    t.Field("m_weather", &Gauge::m_weather);
    t.Field("m_offset", &Gauge::m_offset);
    t.Field("m_turn", &Gauge::m_turn);
    t.Field("m_list", &Gauge::m_list);
}

namespace gp {
namespace {

class AuthoredDataTest : public test::EngineTest {
protected:
    // Loads the scene `name` from its file and returns it (nullptr when it did not load).
    Scene* Load(const std::string& name) {
        // The scene is looked up after a frame has run, since the load is only requested here.
        SceneManager::LoadScene(name);
        Frame();
        return SceneManager::GetSceneByName(name);
    }
    // Returns the first root with this name, or nullptr when there is none. The scene itself must
    // not be null.
    static GameObject* Root(Scene* scene, const std::string& name) {
        for (GameObject* r : scene->GetRootGameObjects()) {
            if (r->GetName() == name) return r;
        }
        return nullptr;
    }
};

// A scene of one bad object and one good one after it: the bad value is reported once, with the
// file and the object path, and everything else loads.
TEST_F(AuthoredDataTest, ABadValueCostsOnlyThatValue) {
    struct Case {
        const char* object;  // the first root object
        const char* logged;  // in the one error line
        int count, number;   // Gauge fields of the first object afterwards
        float ratio;
    };
    // Each row pairs one bad value with a good one. Where m_count is bad it stays 10 and m_number
    // becomes 1; where another field is bad, m_count becomes 3 and m_number stays 7. The limits
    // are crossed narrowly as well as widely: 2147483648 is one more than the largest int, and
    // 1e39 is above the largest float, about 3.4e38.
    const Case cases[] = {
        {R"({"name": 123, "components": [{"type": "Gauge", "fields": {"m_number": 1}}]})",
         "\"name\" must be text", 10, 1, 0.5f},
        {R"({"name": "A", "components": [{"type": "Gauge", "enabled": "no", "fields": {"m_number": 1}}]})",
         "/A (Gauge): \"enabled\" must be true or false", 10, 1, 0.5f},
        {R"({"name": "A", "set": "x", "components": [{"type": "Gauge", "fields": {"m_number": 1}}]})",
         "/A: \"set\" must be a list", 10, 1, 0.5f},
        {R"({"name": "A", "layer": 99, "components": [{"type": "Gauge", "fields": {"m_number": 1}}]})",
         "/A: \"layer\": layer numbers run from 0 to 31, not 99", 10, 1, 0.5f},
        {R"({"name": "A", "components": [{"type": "Gauge", "fields": {"m_count": 2000000000, "m_number": 1}}]})",
         "field m_count: 2000000000 is out of range (0 to 100)", 10, 1, 0.5f},
        {R"({"name": "A", "components": [{"type": "Gauge", "fields": {"m_number": 2147483648, "m_count": 3}}]})",
         "field m_number: 2147483648 is out of range (-2147483648 to 2147483647)", 3, 7, 0.5f},
        {R"({"name": "A", "components": [{"type": "Gauge", "fields": {"m_number": -1e300, "m_count": 3}}]})",
         "field m_number: -1e+300 is out of range", 3, 7, 0.5f},
        {R"({"name": "A", "components": [{"type": "Gauge", "fields": {"m_ratio": 1e39, "m_count": 3}}]})",
         "field m_ratio: 1e+39 is too large for a float", 3, 7, 0.5f},
        {R"({"name": "A", "components": [{"type": "Gauge", "fields": {"m_weather": 1, "m_count": 3}}]})",
         "field m_weather: no enum value is numbered 1", 3, 7, 0.5f},
        {R"({"name": "A", "components": [{"type": "Gauge", "fields": {"m_offset": {"x": "a"}, "m_count": 3}}]})",
         "field m_offset: expected a number, found text", 3, 7, 0.5f},
        {R"({"name": "A", "components": [{"type": "Gauge", "fields": {"m_turn": [0, 0, 0, 0], "m_count": 3}}]})",
         "field m_turn: a quaternion cannot be all zeros", 3, 7, 0.5f},
        {R"({"name": "A", "components": [{"type": "Gauge", "fields": {"m_list": [1, "two"], "m_count": 3}}]})",
         "field m_list: element 1: expected a number", 3, 7, 0.5f},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A name of its own for each case keeps the files apart and lets the log check prove that
        // the error names the right one.
        const std::string name = "Bad" + std::to_string(n++);
        m_assets.Write(
            "scenes/" + name + ".scene.json",
            std::string(R"({"objects": [)") + c.object +
                R"(, {"name": "Good", "components": [{"type": "Gauge", "fields": {"m_number": 5}}]}]})");
        // Made before the load, and anew for each case, so the count of one covers this scene
        // alone.
        test::LogCapture log;
        Scene* scene = Load(name);
        ASSERT_NE(scene, nullptr) << c.object;
        EXPECT_EQ(log.Count(LogLevel::ERROR), 1) << c.object << "\n" << log.All();
        EXPECT_TRUE(log.Contains(name + ".scene.json: ")) << log.All();
        EXPECT_TRUE(log.Contains(c.logged)) << log.All();
        ASSERT_EQ(scene->GetRootCount(), 2) << c.object;
        // Found by position, because the case whose "name" is a number leaves the object without
        // the name A.
        const Gauge* bad = scene->GetRootGameObjects()[0]->GetComponent<Gauge>();
        ASSERT_NE(bad, nullptr) << c.object;
        EXPECT_EQ(bad->m_count, c.count) << c.object;
        EXPECT_EQ(bad->m_number, c.number) << c.object;
        EXPECT_EQ(bad->m_ratio, c.ratio) << c.object;
        EXPECT_EQ(bad->m_offset, Vec3(1, 2, 3)) << c.object;
        // In [1, "two"] the first element is valid, yet it must not reach the field: the list is
        // replaced whole or not at all.
        EXPECT_EQ(bad->m_list, (std::vector<int>{4, 5})) << "a list read half-way keeps its old value";
        EXPECT_EQ(Root(scene, "Good")->GetComponent<Gauge>()->m_number, 5) << c.object;
        // The unload gets a frame to finish before the next case loads its scene.
        SceneManager::UnloadSceneAsync(name);
        Frame();
    }
}

// Authored trees that would recurse without bound are cut at the bound with one error naming the
// file and object path; the rest of the file loads.
TEST_F(AuthoredDataTest, PrefabCyclesAndDeepTreesAreRefused) {
    // The shortest cycle: the prefab's own child places it again. Ping and Pong below make a cycle
    // of two, which a check against the direct parent alone would miss.
    m_assets.Write("resources/Self.prefab.json",
                   R"({"objects": [{"name": "Self", "children": [{"name": "Again", "prefab": "Self"}]}]})");
    m_assets.Write("resources/Ping.prefab.json",
                   R"({"objects": [{"name": "Ping", "children": [{"name": "ToPong", "prefab": "Pong"}]}]})");
    m_assets.Write("resources/Pong.prefab.json",
                   R"({"objects": [{"name": "Pong", "children": [{"name": "ToPing", "prefab": "Ping"}]}]})");
    std::string deep;
    const int levels = 20000;
    // Each level opens an object and a list, and the second loop closes the same number, so the
    // text is valid JSON and only its depth is refused.
    for (int i = 0; i < levels; ++i) deep += R"({"name": "n", "children": [)";
    deep += "{}";
    for (int i = 0; i < levels; ++i) deep += "]}";
    // A tall prefab placed low in a tree: the copy would pass the bound.
    std::string tall;
    // MAX_DEPTH - 1 wrappers and the empty object inside them make exactly MAX_DEPTH levels, so
    // the prefab is allowed by itself. The scene places it at the third level, /Low/Mid/T, and
    // there the copy goes past the bound.
    for (int i = 0; i < SceneLoader::MAX_DEPTH - 1; ++i) tall += R"({"name": "t", "children": [)";
    tall += "{}";
    for (int i = 0; i < SceneLoader::MAX_DEPTH - 1; ++i) tall += "]}";
    m_assets.Write("resources/Tall.prefab.json", R"({"objects": [)" + tall + "]}");
    // A chain of prefabs each placing the next one, longer than the nesting bound.
    for (int i = 0; i <= Resources::MAX_NESTING + 1; ++i) {
        // With a bound of 16 this writes Chain0 to Chain17, and the last one names Chain18, which
        // does not exist. The nesting error has to come before that file is looked for, or the
        // logged text would be a different one.
        m_assets.Write("resources/Chain" + std::to_string(i) + ".prefab.json",
                       R"({"objects": [{"name": "C", "children": [{"name": "Next", "prefab": "Chain)" +
                           std::to_string(i + 1) + R"("}]}]})");
    }

    struct Case {
        std::string objects;
        const char* logged;
    };
    // The messages spell out 64 and 16, so they have to change together with MAX_DEPTH and
    // MAX_NESTING. In the second case the scene places Ping, Ping places Pong, and Pong asks for
    // Ping again, so the error names Pong's file and the whole chain.
    const Case cases[] = {
        {R"({"name": "S", "prefab": "Self"})",
         "Self.prefab.json: /Self/Again: cannot load resource \"Self\": it contains itself (Self -> Self)"},
        {R"({"name": "P", "prefab": "Ping"})",
         "Pong.prefab.json: /Pong/ToPing: cannot load resource \"Ping\": it contains itself (Ping -> Pong -> "
         "Ping)"},
        {deep, "objects nest deeper than 64 levels; this one is skipped with its children"},
        {R"({"name": "Low", "children": [{"name": "Mid", "children": [{"name": "T", "prefab": "Tall"}]}]})",
         "/Low/Mid/T: the copy of prefab \"Tall\" would nest objects deeper than 64 levels"},
        {R"({"name": "C", "prefab": "Chain0"})", "prefabs placed inside prefabs nest deeper than 16 levels"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "Tree" + std::to_string(n++);
        m_assets.Write(
            "scenes/" + name + ".scene.json",
            R"({"objects": [)" + c.objects + R"(, {"name": "Good", "components": [{"type": "Gauge"}]}]})");
        test::LogCapture log;
        Scene* scene = Load(name);
        ASSERT_NE(scene, nullptr) << c.logged;
        // One error even for the tree of 20000 levels: the object at the bound is skipped with its
        // children, so the levels below it report nothing.
        EXPECT_EQ(log.Count(LogLevel::ERROR), 1) << log.All();
        EXPECT_TRUE(log.Contains(c.logged)) << log.All();
        EXPECT_NE(Root(scene, "Good"), nullptr) << c.logged;
        SceneManager::UnloadSceneAsync(name);
        Frame();
        // Drops the loaded prefabs, so the next case starts without those of this one.
        Resources::UnloadAll();
    }
}

TEST_F(AuthoredDataTest, AuthoredPathsStayInsideTheAssetsFolder) {
    struct Case {
        const char* path;
        bool inside;
    };
    // What counts is whether the path ever climbs above its start: resources/../scenes goes down
    // one and up one and stays inside, while a/../../secret goes down one and up two. The empty
    // path is the folder itself.
    const Case cases[] = {
        {"Textures/Paper", true},
        {"resources/../scenes/Main", true},
        {"./a/./b", true},
        {"/etc/passwd", false},
        {"../secret", false},
        {"a/../../secret", false},
        {"a/b/../../../secret", false},
        {"", true},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so an error left by an earlier path cannot satisfy the check for a
        // message.
        std::filesystem::path out;
        std::string error;
        EXPECT_EQ(Assets::JoinInside("/game/assets", c.path, &out, &error), c.inside)
            << c.path << ": " << error;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // result begins with the folder.
        if (c.inside)
            EXPECT_EQ(out.string().rfind("/game/assets", 0), 0u) << out;
        else
            EXPECT_FALSE(error.empty());
    }
    // The same refusal comes in three forms: JoinInside returns false with a message, Resolve
    // throws, and Resources::Load returns nullptr and logs.
    EXPECT_THROW(Assets::Resolve("../../etc/passwd"), AssetPathError);

    test::LogCapture log;
    EXPECT_EQ(Resources::Load("../../../../etc/passwd"), nullptr);
    EXPECT_TRUE(log.Contains("leads outside ")) << log.All();
}

// Names too long for the file system are answers, not exceptions.
TEST_F(AuthoredDataTest, OverlongNamesAreNotFound) {
    // Common file systems allow 255 bytes in one name, so asking about a file with this name fails
    // with an error and not with a plain "not found".
    const std::string longName(300, 'a');
    EXPECT_FALSE(SceneManager::IsSceneValid(longName));
    EXPECT_FALSE(Resources::Exists(longName));
    // Begins after the two yes-or-no questions, so the single error counted is the one from Load.
    test::LogCapture log;
    EXPECT_EQ(Resources::Load(longName), nullptr);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 1) << log.All();

    EngineSettings settings = m_settings;
    // Here each folder name is below 255 characters but the path is over 500 long, and the folder
    // is not created. The engine still has to start, and both questions must answer false.
    settings.assetsDir = m_assets.Path() / std::string(250, 'b') / std::string(250, 'c');
    StartEngine(settings);
    EXPECT_FALSE(SceneManager::IsSceneValid("Main"));
    EXPECT_FALSE(Resources::Exists("Prefabs/Glitter"));
}

}  // namespace
}  // namespace gp
