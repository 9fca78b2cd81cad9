/*
 * Loads the level index once at initialisation, then keeps the copy in memory and the stored one
 * in step through Store.
 */
#include "game/flow/GameProgressManager.h"

#include "engine/base/Errors.h"
#include "engine/reflect/Reflect.h"
#include "game/persistence/Lumaro.h"

int GameProgressManager::Level() {
    GameProgressManager* manager = Instance();
    if (!manager) throw gp::MissingReferenceError("the progress manager is gone");
    return manager->m_currentLevel;
}

// With nothing saved, the index is 0, the first level.
void GameProgressManager::Init() { m_currentLevel = Lumaro::GetInt(LEVEL_KEY, 0); }

void GameProgressManager::LevelCompleted() {
    // No upper limit here: the index runs past the catalogue, and the scenario manager maps it
    // back to a scene.
    m_currentLevel += 1;
    Store();
}

void GameProgressManager::SetLevel(int level) {
    m_currentLevel = level;
    Store();
}

void GameProgressManager::Store() {
    Lumaro::SetInt(LEVEL_KEY, m_currentLevel);
    // Saved at once: otherwise only a pause or a clean quit would write it.
    Lumaro::Save();
}

GP_REFLECT(GameProgressManager) {
    t.Base<LMCore::Utils::BaseBehaviour>();
    t.Method("LevelCompleted", &GameProgressManager::LevelCompleted);
    t.Method("SetLevel", &GameProgressManager::SetLevel);
}
