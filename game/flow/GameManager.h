#pragma once
// The game manager: drives the game from start-up through each level to the next. It shows the
// gameplay screen, asks the scenario loader for the level scene of the saved level index, saves
// progress when a level is complete and shows the level-complete screen, and on request unloads
// the finished level and loads the next one. It holds the current level for every reader
// (screens, hands, entity systems); the level of a loaded level scene registers itself.
//
// A level that cannot be played (its scene does not load, or a piece its flow needs is missing:
// a glitter pot, the paintbrush or its sweep, the hands or their taps, the art piece) is skipped
// for the rest of the run with one error line naming its index and why, and the next picture is
// played. The saved level index is never moved past a picture that was not played: it advances
// only when the level it names is completed. When no picture can be played, or the gameplay
// screen cannot be made, the run ends with an error (exit code 2).
//
// The display level and the level index are saved in one commit at each completion.
//
// The Main scene authors it with the root canvas. Elsewhere (the GlitterTest and showcase scenes,
// the tools, tests) it is made on demand, without a canvas, because the entity systems ask it for
// the current level every frame; such a manager reads the display level but pushes no screen and
// requests no level: loading the saved level's picture into a scene that brings its own paper and
// glitter would break what that scene is for.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include <set>
#include <string>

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
    // A stored display level outside 1..MAX_DISPLAY_LEVEL is damaged; it never counts past it.
    static constexpr int MAX_DISPLAY_LEVEL = 10'000'000;
    // Raised with the level index just before each level is requested, when the previous level is
    // gone and the next one not yet loaded (diagnostics and the built-in player listen).
    inline static gp::MulticastEvent<int> ScenarioRequested;

    void GenerateScenario();
    void CleanScenario();
    void LevelComplete();
    void RegisterLevel(::Level* level);

    // The scenario is loaded: a level that cannot be played is skipped here.
    void FinishedLoading_callback();
    void FinishedCleaning_callback() { GenerateScenario(); }

    // 1-based number shown to the player; 0 before Init.
    int DisplayLevel() const { return m_displayLevel; }

    // A free play of a finished picture from the gallery: the level now loaded (or finished) goes,
    // the picture `name` is played under a new gameplay screen, and at its end its result is kept
    // beside the first and the gallery opens over the level-complete screen; the progress and the
    // display level stay as they were, and the level-complete screen's button goes on where the
    // game was. False (and a line) when the name is no picture of the catalogue or there is no
    // flow to play it in.
    bool PlayAgain(const std::string& name, int shownLevel);
    bool IsFreePlay() const { return m_freePlayPicture >= 0; }
    // The level number the gameplay screen shows: the display level, or in a free play the level
    // the picture was finished as.
    int LevelShown() const { return IsFreePlay() ? m_freePlayLevel : m_displayLevel; }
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

    // Why the level just loaded cannot be played, "" when it can.
    std::string WhyNotPlayable() const;
    void SkipLevel(const std::string& why);
    void EndRun(const std::string& why);

    gp::Ref<gp::ui::Canvas> m_canvas;  // the root canvas handed to the screen stack
    int m_displayLevel = 0;
    int m_currentScenarioGenerated = -1;
    gp::Ref<::Level> m_level;

    int m_nextLevelIndex = 0;         // the level index the next GenerateScenario plays
    int m_savedLevelSeen = 0;         // the saved index as this manager last left it
    std::set<int> m_skippedPictures;  // catalogue indexes that could not be played this run
    bool m_levelArrived = false;      // a level registered since the last request
    std::string m_loadFailure;        // why a scene of the requested level did not load
    int m_loadFailedListener = 0;
    int m_freePlayPicture = -1;        // the catalogue index of the picture played freely, -1 none
    int m_freePlayLevel = 0;           // the level it was finished as
    bool m_freePlayRequested = false;  // the next GenerateScenario loads it
};
