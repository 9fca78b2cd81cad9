// The scenario loader against tiny stand-ins of the catalogue's scenes: which scene a level index
// loads, under which key it is recorded, where the chunk roots go, and what a clean leaves behind.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/base/Errors.h"
#include "engine/render/Material.h"
#include "engine/scene/Assets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "game/flow/Chunk.h"
#include "game/flow/Chunks.h"
#include "game/flow/ScenarioDifficulty.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/SceneHelper.h"
#include "tests/support/EngineFixture.h"

namespace {

using nlohmann::json;
using Names = std::vector<std::string>;
using NameMap = std::map<int, Names>;

// Every stand-in chunk ends 10 units above where it starts.
constexpr float CHUNK_HEIGHT = 10.0f;

// Tests build their manager with StartWith, request levels, and run frames to let scenes load and
// unload. The two callback counters belong to the fixture and carry on over a restart, so a test
// that starts several engines and wants fresh counts must zero them.
class ScenarioTest : public gp::test::EngineTest {
protected:
    // A fresh engine whose scenario manager is authored with these fields, and a stand-in for
    // every scene the catalogue names.
    ScenarioManager* StartWith(json fields) {
        // The engine made by SetUp, or by an earlier call, is stopped first. A manager pointer
        // from before this call is dead afterwards, so tests take the returned one each time.
        gp::Engine::Stop();
        StartEngine(m_settings);
        // A set, so that a scene named twice in the catalogue is registered once.
        std::set<std::string> names(Chunks::SimpleLevels.begin(), Chunks::SimpleLevels.end());
        // The scene that the difficulty loaders use for their chunks; it is added to the level
        // scenes by hand.
        names.insert("Template");
        for (const std::string& name : names) {
            gp::SceneManager::RegisterScene(
                name,
                json{{"objects",
                      json::array({json{
                          {"name", name},
                          {"components",
                           json::array({json{{"type", "Chunk"},
                                             {"fields", {{"m_endPoint", {0, CHUNK_HEIGHT, 0}}}}}})}}})}});
        }
        gp::SceneManager::RegisterScene(
            "Managers",
            json{{"objects", json::array({json{{"name", "Scenario"},
                                               {"components", json::array({json{{"type", "ScenarioManager"},
                                                                                {"fields", fields}}})}}})}});
        gp::SceneManager::LoadScene("Managers");
        // A scene comes to life at the next scene update, so the manager exists after this frame
        // and not right after LoadScene.
        Frame();
        return ScenarioManager::Instance();
    }
    // The common case: the loader that plays one catalogue scene per level, with just the loop
    // buffer varied.
    ScenarioManager* StartWith(int buffer) {
        return StartWith(json{{"m_loader", "LOAD_SIMPLE"}, {"m_loopedLevelbuffer", buffer}});
    }

    // The stand-in scenes loaded now, in load order.
    static Names LoadedLevelScenes() {
        Names out;
        // Other loaded scenes, such as Managers, are filtered out, so the tests can compare the
        // whole list.
        for (gp::Scene* scene : gp::SceneManager::GetLoadedScenes()) {
            const std::string& name = scene->GetName();
            if (name == "Template" || std::find(Chunks::SimpleLevels.begin(), Chunks::SimpleLevels.end(),
                                                name) != Chunks::SimpleLevels.end()) {
                out.push_back(name);
            }
        }
        return out;
    }

    int m_loaded = 0;
    int m_cleaned = 0;
    ScenarioManager::Callback Loaded() {
        return [this] { m_loaded++; };
    }
    ScenarioManager::Callback Cleaned() {
        return [this] { m_cleaned++; };
    }
};

TEST_F(ScenarioTest, ALevelLoadsItsSceneUnderItsKeyAndCallsBackOneFrameLater) {
    struct Case {
        int index, buffer;
        std::string scene;
        int key;
    };
    // The catalogue holds 36 scenes, indexes 0 to 35. Past the end, a buffer of b repeats the last
    // b: scene = 36 - b + (index - 36) % b. For index 46 and buffer 10 that is 26 + 0, Pumpkin;
    // for 45 it is 26 + 9 = 35, ZigZags. A buffer of -1 stays on the last scene, and then the key
    // is held at 35 as well, while in the other cases the key is the index itself.
    const Case cases[] = {
        {0, 36, "Avocado", 0},   {1, -1, "Balloons", 1},   {35, -1, "ZigZags", 35},  {36, -1, "ZigZags", 35},
        {36, 36, "Avocado", 36}, {37, 36, "Balloons", 37}, {36, 4, "Triangles", 36}, {40, 4, "Triangles", 40},
        {45, 10, "ZigZags", 45}, {46, 10, "Pumpkin", 46},  {50, 1, "ZigZags", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index) + ", buffer " + std::to_string(c.buffer));
        ScenarioManager* manager = StartWith(c.buffer);
        ASSERT_NE(manager, nullptr);
        // The counters survive StartWith, so each case starts them again from zero.
        m_loaded = m_cleaned = 0;
        manager->GenerateScenario(c.index, Loaded(), true);
        // The name is recorded within the call, a frame before the scene itself is loaded.
        EXPECT_EQ(manager->LoadedChunkNames(), (NameMap{{c.key, {c.scene}}}));
        EXPECT_TRUE(LoadedLevelScenes().empty()) << "scenes come to life at the next scene update";
        EXPECT_EQ(m_loaded, 0);
        Frame();
        EXPECT_EQ(LoadedLevelScenes(), Names{c.scene});
        EXPECT_EQ(m_loaded, 1);
        ASSERT_EQ(manager->GetChunksForLevel(c.index).size(), 1u) << "roots are filed under the index";
        EXPECT_EQ(manager->GetScenarioSize(c.index), 0) << "single scenes count no content chunks";
        Frame(3);
        EXPECT_EQ(m_loaded, 1) << "called back once";

        manager->CleanScenario(c.index, Cleaned());
        // Cleaning forgets the names at once, but the unloading and the callback come with the
        // next frame.
        EXPECT_TRUE(manager->LoadedChunkNames().empty());
        EXPECT_EQ(m_cleaned, 0);
        Frame();
        EXPECT_TRUE(LoadedLevelScenes().empty());
        EXPECT_EQ(m_cleaned, 1);
        // For index 36 with buffer -1 the name was filed under 35 and the roots under 36; a clean
        // by index must remove both.
        EXPECT_THROW(manager->GetChunksForLevel(c.index), gp::KeyNotFoundError);
    }
}

// Over a long session only two levels' pictures stay: the one being played and the next, which is
// loaded ahead; an earlier level's are released once nothing uses them.
TEST_F(ScenarioTest, OnlyTheCurrentAndTheNextLevelsPicturesStayLoaded) {
    // This test needs the real baked pictures, so the assets folder is pointed at the source tree
    // before the engine is started again.
    m_settings.assetsDir = std::filesystem::path(GP_SOURCE_DIR) / "assets";
    ScenarioManager* manager = StartWith(36);
    // The first layer's picture stands for the whole scene.
    const auto picture = [](const std::string& scene) { return "art/baked/" + scene + "/layer0"; };
    // A level scene's renderers hold their pictures while it is loaded; the stand-ins have none.
    std::shared_ptr<gp::Material> shown;
    // Weak pointers, so the test's own record does not keep alive what it is checking.
    std::map<std::string, std::weak_ptr<gp::Material>> seen;
    struct Step {
        int index;
        std::vector<std::string> held;  // scenes whose pictures are held after the load-ahead
    };
    // Level 0 was not loaded ahead, so just its successor is held; at level 1 the held Balloons is
    // joined by Banana. Index 35 is a jump and starts afresh, and its successor is Avocado, as a
    // buffer of 36 loops to the beginning.
    const Step steps[] = {{0, {"Balloons"}},
                          {1, {"Balloons", "Banana"}},
                          {2, {"Banana", "Bees"}},
                          {35, {"Avocado"}},
                          {36, {"Avocado", "Balloons"}}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.index);
        const std::string scene = manager->SimpleLevelScene(step.index);
        manager->GenerateScenario(step.index, Loaded(), true);
        Frame();
        // Plays the part of the level's renderers: a strong reference that lasts as long as the
        // level is loaded.
        shown = gp::Assets::Load<gp::Material>(picture(scene));
        seen[scene] = shown;
        // The delay is turned into frames at 60 a second, with ten more so that the loading ahead
        // is over before the check.
        Frame(int(LevelPictures::LOAD_AHEAD_DELAY * 60) + 10);
        EXPECT_EQ(manager->Pictures().HeldScenes(), step.held);
        const std::string next = manager->SimpleLevelScene(step.index + 1);
        ASSERT_FALSE(gp::Assets::PathOf(gp::Assets::Load<gp::Material>(picture(next)).get()).empty());
        // Stored as a weak pointer, so the next level's picture survives this line only if the
        // manager holds it.
        seen[next] = gp::Assets::Load<gp::Material>(picture(next));
        for (const auto& [name, material] : seen) {
            // Every picture met so far is checked, so one from any earlier level that is still
            // alive fails here.
            EXPECT_EQ(!material.expired(), name == scene || name == next) << name << " is still loaded";
        }
        manager->CleanScenario(step.index, Cleaned());
        // The test's own reference has to go as well, or the finished level's picture would still
        // be found alive in the next step.
        shown.reset();
        Frame();
    }
}

TEST_F(ScenarioTest, LevelsPastTheEndInARowThatStayOnTheLastLevelLeaveNothingBehind) {
    ScenarioManager* manager = StartWith(-1);
    // All five indexes play the last scene under the same key, so a name or scene left over from
    // one turn would show up in the next.
    for (int index = 35; index < 40; ++index) {
        SCOPED_TRACE(index);
        manager->GenerateScenario(index, Loaded(), true);
        Frame();
        EXPECT_EQ(LoadedLevelScenes(), Names{"ZigZags"});
        manager->CleanScenario(index, Cleaned());
        Frame();
        EXPECT_TRUE(LoadedLevelScenes().empty());
        EXPECT_TRUE(manager->LoadedChunkNames().empty());
    }
    EXPECT_EQ(m_loaded, 5);
    EXPECT_EQ(m_cleaned, 5);
}

TEST_F(ScenarioTest, RootsArriveUnderTheIndexBeingGeneratedAndLieEndToEnd) {
    ScenarioManager* manager = StartWith(36);
    // The second request comes before the first scene came to life: both roots go under index 1.
    manager->GenerateScenario(0, Loaded(), true);
    // The names are filed at the request, each under its own index; the roots are filed when the
    // scenes come to life, under the index requested last.
    manager->GenerateScenario(1, Loaded(), true);
    Frame();
    EXPECT_EQ(LoadedLevelScenes(), (Names{"Avocado", "Balloons"}));
    EXPECT_EQ(manager->LoadedChunkNames(), (NameMap{{0, {"Avocado"}}, {1, {"Balloons"}}}));
    const auto& roots = manager->GetChunksForLevel(1);
    ASSERT_EQ(roots.size(), 2u);
    // The first root lies at the origin, the second starts where the first ends, at 10, and the
    // next chunk would start at 20.
    EXPECT_EQ(roots[0]->GetTransform()->GetPosition(), gp::Vec3(0, 0, 0));
    EXPECT_EQ(roots[1]->GetTransform()->GetPosition(), gp::Vec3(0, CHUNK_HEIGHT, 0));
    EXPECT_EQ(ScenarioManager::NextChunkPosition(), gp::Vec3(0, 2 * CHUNK_HEIGHT, 0));
    EXPECT_EQ(ScenarioManager::CurrentChunkPosition(), gp::Vec3(0, 0, 0));
    // The two roots together are 20 long, so a height of 10 is half the way.
    EXPECT_FLOAT_EQ(manager->CalculateProgress(CHUNK_HEIGHT), 0.5f);
    // Level 0 has a recorded name but no roots, so asking for its roots throws as it would for an
    // unknown level.
    EXPECT_THROW(manager->GetChunksForLevel(0), gp::KeyNotFoundError);
    EXPECT_EQ(m_loaded, 2);

    // Index 0 has no roots, so cleaning it unloads nothing; cleaning 1 takes only Balloons (the
    // names recorded under 1).
    manager->CleanScenario(0, Cleaned());
    Frame();
    EXPECT_EQ(LoadedLevelScenes(), (Names{"Avocado", "Balloons"}));
    manager->CleanScenario(1, Cleaned());
    Frame();
    EXPECT_EQ(LoadedLevelScenes(), (Names{"Avocado"}));
    // The callback came for index 0 too, although nothing was unloaded for it.
    EXPECT_EQ(m_cleaned, 2);

    EXPECT_THROW(manager->GetScenarioSize(7), gp::KeyNotFoundError);
    EXPECT_THROW(manager->GetChunksForLevel(7), gp::KeyNotFoundError);
}

TEST_F(ScenarioTest, SceneByNameAndCleanAll) {
    ScenarioManager* manager = StartWith(36);
    manager->GenerateScenario(0, Loaded(), true);
    Frame();
    // Continues where level 0 ended, then a third scene at the same start as the second.
    manager->GenerateSceneByName(1, "Bees", Loaded(), false, false);
    Frame();
    // The last argument makes the difference from the call before: Bulb is put at 10, where Bees
    // began, and not at 20, where Bees ends.
    manager->GenerateSceneByName(2, "Bulb", Loaded(), false, true);
    Frame();
    EXPECT_EQ(LoadedLevelScenes(), (Names{"Avocado", "Bees", "Bulb"}));
    EXPECT_EQ(manager->GetChunksForLevel(1)[0]->GetTransform()->GetPosition(), gp::Vec3(0, CHUNK_HEIGHT, 0));
    EXPECT_EQ(manager->GetChunksForLevel(2)[0]->GetTransform()->GetPosition(), gp::Vec3(0, CHUNK_HEIGHT, 0));
    EXPECT_EQ(m_loaded, 3);

    manager->CleanAll(Cleaned());
    EXPECT_TRUE(manager->LoadedChunkNames().empty());
    Frame();
    EXPECT_TRUE(LoadedLevelScenes().empty());
    // One callback for the whole clean, not one for each of the three levels.
    EXPECT_EQ(m_cleaned, 1);
    EXPECT_THROW(manager->GetChunksForLevel(0), gp::KeyNotFoundError);
}

TEST_F(ScenarioTest, SizesAndDifficultiesByLevel) {
    ScenarioManager* manager = StartWith(36);
    // Levels 0 to 4 have three chunks and those from 5 on have four.
    const std::pair<int, int> sizes[] = {{0, 3}, {4, 3}, {5, 4}, {9, 4}, {10, 4}, {200, 4}};
    for (const auto& [index, size] : sizes) EXPECT_EQ(manager->GetLevelSize(index), size) << index;
    // These totals match index / 5 in whole numbers: 4 gives 0, 14 gives 2 and 35 gives 7.
    const std::pair<int, int> totals[] = {{0, 0}, {4, 0}, {5, 1}, {14, 2}, {35, 7}};
    for (const auto& [index, total] : totals) EXPECT_EQ(manager->GetTotalDifficulty(index), total) << index;

    std::set<int> seen;
    // The values are drawn at random, so the array is made 50 times, 200 values in all, to see
    // each of 0, 1 and 2 turn up.
    for (int draw = 0; draw < 50; ++draw) {
        manager->GenerateDifficultyArray(14);
        ASSERT_EQ(manager->DifficultyArray().size(), 4u);
        for (int d : manager->DifficultyArray()) {
            EXPECT_GE(d, 0);
            EXPECT_LE(d, 2);
            seen.insert(d);
        }
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    // Index 2 has a total difficulty of 0, which leaves no room above zero.
    manager->GenerateDifficultyArray(2);
    for (int d : manager->DifficultyArray()) EXPECT_EQ(d, 0) << "negative draws are raised to 0";
}

TEST_F(ScenarioTest, TheDifficultyLoadersPickFromTheirLists) {
    // A difficulty may be given by name or by number: the 2 in the first row is read as
    // DIFFICULTY_MEDIUM below. Assets are loaded without the ".difficulty.json" ending.
    m_assets.Write("Difficulty/Test.difficulty.json", R"({"Levels": [
        {"m_chunkDifficulties": ["DIFFICULTY_EASY", "DIFFICULTY_HARD", 2]},
        {"m_chunkDifficulties": ["DIFFICULTY_MEDIUM"]}]})");
    ScenarioManager* manager = StartWith(json{{"m_loader", "SCALE_DIFFICULTY"}, {"m_loopedLevelbuffer", 36}});
    manager->GenerateScenario(14, Loaded(), true);
    // Four chunks, the level size for index 14, each from the Template scene.
    EXPECT_EQ(manager->LoadedChunkNames(), (NameMap{{14, Names(4, "Template")}}));
    EXPECT_EQ(manager->GetScenarioSize(14), 4);

    manager =
        StartWith(json{{"m_loader", "OVERRIDE_DIFFICULTY"}, {"m_difficultyOverride", "Difficulty/Test"}});
    ASSERT_NE(ScenarioManager::ScenarioDifficulty(), nullptr);
    ASSERT_EQ(ScenarioManager::ScenarioDifficulty()->Levels.size(), 2u);
    EXPECT_EQ(ScenarioManager::ScenarioDifficulty()->Levels[0].m_chunkDifficulties,
              (std::vector<Difficulty>{Difficulty::DIFFICULTY_EASY, Difficulty::DIFFICULTY_HARD,
                                       Difficulty::DIFFICULTY_MEDIUM}));
    const std::pair<int, std::size_t> rows[] = {{0, 3}, {1, 1}, {9, 1}};  // later levels use the last row
    for (const auto& [index, count] : rows) {
        // The row's length gives the number of chunks: three for index 0 and one for index 1.
        // Index 9 is past the table and takes the last row, also one.
        manager->GenerateScenario(index, Loaded(), true);
        EXPECT_EQ(manager->LoadedChunkNames().at(index), Names(count, "Template")) << index;
        EXPECT_EQ(manager->GetScenarioSize(index), 0);
    }
    Frame();
    // Three requests and a single frame give three callbacks. The earlier request for index 14 is
    // not among them, because its engine was stopped before a frame could run.
    EXPECT_EQ(m_loaded, 3);

    // Without a table the level is empty; with an empty one the misconfiguration is reported.
    manager->Configure(Loader::OVERRIDE_DIFFICULTY, nullptr, false);
    // No table means no chunks and no entry under this index, rather than an error.
    manager->GenerateScenario(20, Loaded(), true);
    EXPECT_EQ(manager->LoadedChunkNames().count(20), 0u);
    manager->Configure(Loader::OVERRIDE_DIFFICULTY, std::make_shared<ScenarioDifficulty>(), false);
    // An empty table has no last row to fall back on, so the lookup fails with an index error.
    EXPECT_THROW(manager->GenerateScenario(21, Loaded(), true), gp::IndexError);

    m_assets.Write("Difficulty/Bad.difficulty.json",
                   R"({"Levels": [{"m_chunkDifficulties": ["DIFFICULTY_SILLY"]}]})");
    gp::test::LogCapture log;
    // One unknown name makes the whole table fail to load, and the log names both the table and
    // the bad value.
    EXPECT_EQ(gp::Assets::Load<ScenarioDifficulty>("Difficulty/Bad"), nullptr);
    EXPECT_TRUE(log.Contains("difficulty table \"Difficulty/Bad\"") && log.Contains("DIFFICULTY_SILLY"))
        << log.All();
}

TEST_F(ScenarioTest, AnAuthoredLoopBufferOutsideTheCatalogueIsClampedWithOneLine) {
    struct Case {
        int authored, used;
        std::string scene40;  // what index 40 then plays
    };
    // Accepted as they stand are -1 and 1 to 36. Zero and anything below -1 become 1, and anything
    // above 36 becomes 36. Index 40 then tells the results apart: a buffer of 36 gives (40 - 36) %
    // 36 = 4, Bulb, while 1 and -1 both stay on ZigZags.
    const Case cases[] = {{-1, -1, "ZigZags"}, {1, 1, "ZigZags"},    {36, 36, "Bulb"}, {0, 1, "ZigZags"},
                          {-2, 1, "ZigZags"},  {-100, 1, "ZigZags"}, {37, 36, "Bulb"}, {1000, 36, "Bulb"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.authored);
        // Set up before StartWith, since the line about the clamped value is logged while the
        // manager starts.
        gp::test::LogCapture log;
        ScenarioManager* manager = StartWith(c.authored);
        // Kept for the last check of the case, which shows that playing a looped level adds no
        // further error.
        const int lines = log.Count(gp::LogLevel::ERROR);
        EXPECT_EQ(lines, c.authored == c.used ? 0 : 1) << log.All();
        if (c.authored != c.used) {
            EXPECT_TRUE(log.Contains("m_loopedLevelbuffer " + std::to_string(c.authored)));
        }
        EXPECT_EQ(ScenarioManager::m_LoppedLevelBuffer(), c.used);
        manager->GenerateScenario(40, Loaded(), true);
        Frame();
        EXPECT_EQ(LoadedLevelScenes(), Names{c.scene40});
        EXPECT_EQ(log.Count(gp::LogLevel::ERROR), lines) << "nothing more is said while playing";
    }
}

TEST_F(ScenarioTest, SceneHelperAnswersByName) {
    StartWith(36);
    EXPECT_TRUE(SceneHelper::IsSceneValid("Avocado"));
    EXPECT_FALSE(SceneHelper::IsSceneValid("Nowhere"));
    // An unknown name is refused with false and not with an exception.
    EXPECT_FALSE(SceneHelper::LoadSceneByName("Nowhere", gp::LoadSceneMode::ADDITIVE));
    EXPECT_FALSE(SceneHelper::UnloadScene("Avocado")) << "not loaded";
    // True means that the request was taken; the scene itself is there after the next frame, and
    // unloading works the same way.
    EXPECT_TRUE(SceneHelper::LoadSceneByName("Avocado", gp::LoadSceneMode::ADDITIVE));
    Frame();
    EXPECT_EQ(LoadedLevelScenes(), Names{"Avocado"});
    EXPECT_TRUE(SceneHelper::UnloadScene("Avocado"));
    Frame();
    EXPECT_TRUE(LoadedLevelScenes().empty());
}

}  // namespace
