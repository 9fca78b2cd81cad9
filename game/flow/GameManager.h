#pragma once
// The game manager: drives the game from start-up through each level to the next. It shows the
// gameplay screen, asks the scenario loader for the level scene of the saved level index, saves
// progress when a level is complete and shows the level-complete screen, and on request unloads
// the finished level and loads the next one. It holds the current level for every reader
// (screens, hands, entity systems); the level of a loaded level scene registers itself.
//
// The Main scene authors it with the root canvas. Elsewhere (the GlitterTest and showcase scenes,
// the tools, tests) it is made on demand, without a canvas, because the entity systems ask it for
// the current level every frame; such a manager reads the display level but pushes no screen and
// requests no level: loading the saved level's picture into a scene that brings its own paper and
// glitter would break what that scene is for.
#include "core/Utils/MonoSingleton.h"
#include "engine/base/MulticastEvent.h"
#include "engine/scene/Ref.h"

class Level;

namespace gp::ui {
class Canvas;
}

class GameManager : public LMCore::Utils::MonoSingleton<GameManager> {
public:
    // The key of the display level in the engine's preference store.
    static constexpr const char* DISPLAY_LEVEL_KEY = "DisplayLevel";
    // Raised with the level index just before each level is requested, when the previous level is
    // gone and the next one not yet loaded (diagnostics and the built-in player listen).
    inline static gp::MulticastEvent<int> ScenarioRequested;

    void GenerateScenario();
    void CleanScenario();
    void LevelComplete();
    void RegisterLevel(::Level* level);

    void FinishedLoading_callback() {}
    void FinishedCleaning_callback() { GenerateScenario(); }

    // 1-based number shown to the player; 0 before Init.
    int DisplayLevel() const { return m_displayLevel; }
    // The current level; nullptr before any level registered and once its scene is gone (a
    // reference to a destroyed object reads as none), so readers in the gap between a level's
    // unload and the next level's registration see no level and do nothing.
    ::Level* Level() const;
    // The level index of the scenario now loaded; the one that CleanScenario unloads.
    int CurrentScenarioGenerated() const { return m_currentScenarioGenerated; }

protected:
    void Init() override;

private:
    GP_REFLECT_ACCESS(GameManager);

    gp::Ref<gp::ui::Canvas> m_canvas;  // the root canvas handed to the screen stack
    int m_displayLevel = 0;
    int m_currentScenarioGenerated = -1;
    gp::Ref<::Level> m_level;
};
