#pragma once
// Owns the persistent level index (0-based), which selects the level scene. It is stored in the
// save store under "progress_manager_level" and written, with a save, whenever it changes, so a
// level once completed stays completed even if the game is killed afterwards.
//
// A stored index is used only from 0 to MAX_LEVEL_INDEX: a negative one (a damaged save) starts
// at 0, a larger one is taken into the catalogue by the loop rule of the scenario loader; one
// warning says so, and the checked index is what is saved next. The index never runs past
// MAX_LEVEL_INDEX (it goes round the catalogue from there), so it cannot overflow.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include "core/Utils/MonoSingleton.h"

class GameProgressManager : public LMCore::Utils::MonoSingleton<GameProgressManager> {
public:
    static constexpr const char* LEVEL_KEY = "progress_manager_level";
    // Far beyond what a player reaches (a level every ten seconds for three years).
    static constexpr int MAX_LEVEL_INDEX = 9'999'999;

    // The current level index of the one instance (created and initialised on first use).
    static int Level();

    void LevelCompleted();
    // Jumps to a level; nothing in the game calls it.
    void SetLevel(int level);

    // The index after `index`: one more, or round into the catalogue at MAX_LEVEL_INDEX.
    static int NextIndex(int index);
    // `index` in 0..MAX_LEVEL_INDEX as above; `what` names it in the warning for one outside.
    static int CheckedIndex(int index, const char* what);

    // The game manager's completion: the index moves on in memory and is saved with the display
    // level in one commit (a kill in between would leave the two a level apart).
    void AdvanceWithoutSaving();

protected:
    void Init() override;

private:
    void Store();

    int m_currentLevel = 0;
    GP_REFLECT_ACCESS(GameProgressManager);
};
