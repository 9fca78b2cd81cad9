// The game's screen catalogue against the screen resources the game ships.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"
#include "ui/GameScreenManager.h"
#include "ui/ScreenManager.h"

namespace {

using ID = GameScreenManager::ScreenID;

// Adds a copy of the shipped resources folder to the engine's temporary assets, so the tests load
// the real screen resources by path without working in the source tree.
class GameScreenManagerTest : public gp::test::EngineTest {
protected:
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        std::filesystem::copy(std::filesystem::path(GP_SOURCE_DIR) / "assets" / "resources",
                              m_assets / "resources", std::filesystem::copy_options::recursive);
    }
};

TEST_F(GameScreenManagerTest, EveryIdentifierNamesItsPathAndOthersAreRefused) {
    const std::pair<ID, const char*> table[] = {
        {ID::NONE, "NONE"},
        {ID::START_SCREEN, "Prefabs/Screens/StartScreen"},
        {ID::GAMEPLAY_SCREEN, "Prefabs/Screens/GameScreen"},
        {ID::LEVEL_COMPLETE, "Prefabs/Screens/LevelCompleteScreen"},
        {ID::GAME_OVER, "Prefabs/Screens/GameOverScreenn"},
        {ID::LEVEL_SELECT, "Prefabs/Screens/LevelSelectScreen"},
    };
    for (auto [id, path] : table) {
        EXPECT_EQ(GameScreenManager::GetScreenName(id), path);
        // The array is indexed by the identifier's numeric value, so reordering the enum or the
        // array alone fails here.
        EXPECT_EQ(GameScreenManager::ScreenNames[static_cast<int>(id)], path);
        // Every path but NONE is a shipped screen resource with a Screen on its root.
        if (id == ID::NONE) {
            EXPECT_FALSE(gp::Resources::Exists(path));
            continue;
        }
        gp::GameObject* model = gp::Resources::Load(path);
        // Stops the test on a missing resource, since the next line dereferences the model.
        ASSERT_NE(model, nullptr) << path;
        EXPECT_NE(model->GetComponent<UI::Screen>(), nullptr) << path;
    }
    // -1 and 6 lie just either side of the six identifiers in the table, and 1000 is far out. Both
    // the name lookup and the push must throw rather than read past the array.
    for (int outside : {-1, 6, 1000}) {
        EXPECT_THROW(GameScreenManager::GetScreenName(static_cast<ID>(outside)), gp::IndexError) << outside;
        EXPECT_THROW(GameScreenManager::PushScreen(static_cast<ID>(outside), false), gp::IndexError)
            << outside;
    }
}

TEST_F(GameScreenManagerTest, TheShortcutsDriveTheScreenStack) {
    gp::GameObject* go = gp::GameObject::Create("Canvas");
    go->AddComponent<gp::ui::RectTransform>();
    go->AddComponent<gp::ui::CanvasScaler>();
    // The root canvas is set before the first push, so the screens have a canvas to go under.
    UI::ScreenManager::Instance()->SetRootCanvas(go->AddComponent<gp::ui::Canvas>());

    UI::Screen* game = GameScreenManager::PushScreen(ID::GAMEPLAY_SCREEN, false);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetScreenID(), ScreenID::GAMEPLAY_SCREEN) << "authored on the resource";
    // Replacing swaps the top screen instead of adding one: the push made the stack 1 deep, and it
    // is still 1 here, not 2.
    UI::Screen* complete = GameScreenManager::ReplaceScreen(ID::LEVEL_COMPLETE, false);
    EXPECT_EQ(UI::ScreenManager::Instance()->GetScreenStackCount(), 1);
    EXPECT_EQ(UI::ScreenManager::Instance()->GetCurrentScreen(), complete);
    UI::Screen* over = GameScreenManager::PushScreen(ID::GAME_OVER, false);
    EXPECT_EQ(UI::ScreenManager::Instance()->GetCurrentScreen(), over);
    // The stack is now complete, then over; popping removes over and makes complete current again.
    GameScreenManager::PopScreen();
    EXPECT_EQ(UI::ScreenManager::Instance()->GetCurrentScreen(), complete);
    // NONE is a valid index, so this gets past the range check that gives IndexError above and
    // fails only when nothing is found to load.
    EXPECT_THROW(GameScreenManager::PushScreen(ID::NONE, false), gp::MissingReferenceError)
        << "NONE names no resource";
}

}  // namespace
