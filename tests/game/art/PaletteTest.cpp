// Palettes from their asset files, handed out per level in a cycle, and the table recoloured with
// the current level's palette.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/Errors.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Find.h"
#include "engine/scene/SceneManager.h"
#include "game/art/ProjectPaletteManager.h"
#include "game/art/Recolour.h"
#include "game/flow/GameProgressManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using nlohmann::json;

// In the order of the hex colours that SetUp writes, so COLOURS[i] is the table colour of
// Palettes/Pi.
const gp::Color COLOURS[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};

class PaletteTest : public gp::test::EngineTest {
protected:
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        const char* hex[] = {"#FF0000", "#00FF00", "#0000FF", "#FFFF00"};
        for (int i = 0; i < 4; ++i) {
            m_assets.Write("Palettes/P" + std::to_string(i) + ".palette.json",
                           std::string(R"({"type": "ProjectPalette", "tableColour": ")") + hex[i] + "\"}");
        }
        // A palette file with neither a type nor a table colour, for the error cases.
        m_assets.Write("Palettes/Plain.palette.json", "{}");
        // The table's material needs a real shader.
        std::filesystem::copy(std::filesystem::path(GP_SOURCE_DIR) / "assets/shaders", m_assets / "shaders",
                              std::filesystem::copy_options::recursive);
        // The grey differs from all four palette colours, so a recoloured table can be told from
        // an untouched one.
        m_assets.Write("Materials/Table.material.json",
                       R"({"shader": "Unlit", "colors": {"_Color": "#808080"}})");
    }

    // A scene with the palette manager (these palettes), then objects of `others`.
    void LoadMain(const json& palettes, const json& others = json::array()) {
        // The manager's object stands first in the scene, ahead of the objects that may need its
        // palettes.
        json objects =
            json::array({json{{"name", "Palettes"},
                              {"components", json::array({json{{"type", "ProjectPaletteManager"},
                                                               {"fields", {{"m_palettes", palettes}}}}})}}});
        for (const json& o : others) objects.push_back(o);
        gp::SceneManager::RegisterScene("Main", json{{"objects", objects}});
        gp::SceneManager::LoadScene("Main");
        // One frame runs before the test looks at the scene, so its components have had their
        // first update.
        Frame();
    }
    static json FourPalettes() {
        return json::array({"Palettes/P0", "Palettes/P1", "Palettes/P2", "Palettes/P3"});
    }
};

TEST_F(PaletteTest, PalettesRepeatInACycleOverTheLevels) {
    LoadMain(FourPalettes());
    ProjectPaletteManager* manager = ProjectPaletteManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(SimplePaletteManager::Instance(), manager);
    // Pairs of level and expected palette index, the level's remainder by 4: 35 = 8 * 4 + 3 gives
    // palette 3, and 36 starts the cycle again at 0.
    const std::pair<int, int> cases[] = {{0, 0}, {3, 3}, {4, 0}, {5, 1}, {35, 3}, {36, 0}};
    for (const auto& [level, palette] : cases) {
        EXPECT_EQ(manager->GetPaletteForLevel(level), manager->GetPalette(palette)) << level;
        EXPECT_EQ(manager->GetTableColour(level), COLOURS[palette]) << level;
    }
}

TEST_F(PaletteTest, AnEmptyListOrAPaletteWithoutATableColourIsACheckedError) {
    LoadMain(json::array({"Palettes/P0", "Palettes/Plain"}));
    ProjectPaletteManager* manager = ProjectPaletteManager::Instance();
    // With two palettes level 2 wraps to index 0, so a bad palette elsewhere in the list does not
    // disturb the levels that use a good one.
    EXPECT_EQ(manager->GetTableColour(2), COLOURS[0]);
    // The plain palette did load, so the general lookup returns it. The lookup for the project's
    // own palette type gives null instead, and asking for the table colour turns that null into an
    // exception.
    EXPECT_NE(manager->GetPaletteForLevel(1), nullptr);
    EXPECT_EQ(manager->GetPalette(1), nullptr);
    EXPECT_THROW(manager->GetTableColour(1), gp::MissingReferenceError);

    // The engine is restarted so that the second scene is loaded from a fresh state. The manager
    // pointer above belongs to the stopped engine and must not be used from here on.
    gp::Engine::Stop();
    StartEngine(m_settings);
    LoadMain(json::array());
    // An empty list leaves nothing to cycle over, and a remainder by zero is undefined in C++, so
    // the lookup has to throw instead of computing an index.
    EXPECT_THROW(ProjectPaletteManager::Instance()->GetPaletteForLevel(0), gp::IndexError);
}

TEST_F(PaletteTest, BadPaletteFilesAreReportedByName) {
    m_assets.Write("Palettes/Broken.palette.json", "{ nope");
    m_assets.Write("Palettes/Unknown.palette.json", R"({"type": "FancyPalette"})");
    // Three ways to fail: text that is not JSON, a type that is not known, and a file that does
    // not exist. Each gives a null palette and a log message, not an exception.
    for (const char* path : {"Palettes/Broken", "Palettes/Unknown", "Palettes/Missing"}) {
        // A new capture for each path, so a message about an earlier file cannot satisfy the
        // check.
        gp::test::LogCapture log;
        EXPECT_EQ(gp::Assets::Load<SimplePaletteScriptable>(path), nullptr);
        EXPECT_TRUE(log.Contains(std::string("palette \"") + path + "\"")) << log.All();
    }
}

TEST_F(PaletteTest, RecolourGivesTheTableTheColourOfTheCurrentLevel) {
    // Set before the scene loads, so that the level is in place when Recolour first runs. Level 5
    // of four palettes takes index 1, the green one.
    GameProgressManager::Instance()->SetLevel(5);
    // Recolour shares its object with the MeshRenderer, where the test looks the renderer up
    // again.
    const json table = {
        {"name", "Table"},
        {"components",
         json::array({json{{"type", "MeshRenderer"},
                           {"fields", {{"m_mesh", "Builtin/Cube"}, {"m_material", "Materials/Table"}}}},
                      json{{"type", "Recolour"}}})}};
    LoadMain(FourPalettes(), json::array({table}));
    auto* recolour = gp::FindObjectOfType<Recolour>();
    ASSERT_NE(recolour, nullptr);
    auto* renderer = recolour->GetComponent<gp::MeshRenderer>();
    ASSERT_TRUE(renderer->HasMaterialInstance()) << "its own copy, not the shared material";
    EXPECT_EQ(renderer->GetDrawnMaterial()->GetColor(), COLOURS[1]);
    // The shared material must still be its file's grey, 0x80 = 128 of 255; a colour written there
    // would show on whatever else uses that material.
    EXPECT_EQ(renderer->GetSharedMaterial()->GetColor(),
              gp::Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1));
}

TEST_F(PaletteTest, TheGamesOwnPalettesLoadWithDistinctTableColours) {
    // SetUp left the engine running on the test's own asset folder, so it is stopped and started
    // again on a copy of the settings that points at the game's assets.
    gp::Engine::Stop();
    gp::EngineSettings settings = m_settings;
    settings.assetsDir = std::filesystem::path(GP_SOURCE_DIR) / "assets";
    StartEngine(settings);
    std::vector<gp::Color> colours;
    for (int i = 0; i < 4; ++i) {
        // The cast gives null both for a palette that failed to load and for one of another type,
        // so the assertion below covers both.
        const auto palette = std::dynamic_pointer_cast<ProjectPalette>(
            gp::Assets::Load<SimplePaletteScriptable>("Palettes/Table" + std::to_string(i)));
        ASSERT_NE(palette, nullptr) << i;
        // Each colour is compared with those gathered so far and added afterwards, so it never
        // meets itself and each pair is compared once.
        EXPECT_EQ(std::count(colours.begin(), colours.end(), palette->tableColour), 0) << i;
        colours.push_back(palette->tableColour);
    }
}

}  // namespace
