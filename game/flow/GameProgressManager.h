#pragma once
// Owns the persistent level index (0-based), which selects the level scene. It is stored in the
// save store under "progress_manager_level" and written, with a save, whenever it changes, so a
// level once completed stays completed even if the game is killed afterwards.
#include "core/Utils/MonoSingleton.h"

class GameProgressManager : public LMCore::Utils::MonoSingleton<GameProgressManager> {
public:
    static constexpr const char* LEVEL_KEY = "progress_manager_level";

    // The current level index of the one instance (created and initialised on first use).
    static int Level();

    void LevelCompleted();
    // Jumps to a level; nothing in the game calls it.
    void SetLevel(int level);

protected:
    void Init() override;

private:
    void Store();

    int m_currentLevel = 0;
    GP_REFLECT_ACCESS(GameProgressManager);
};
