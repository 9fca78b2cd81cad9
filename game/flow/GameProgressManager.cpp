#include "game/flow/GameProgressManager.h"

#include "engine/base/Errors.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/flow/ScenarioManager.h"
#include "game/persistence/Lumaro.h"

int GameProgressManager::Level() {
    GameProgressManager* manager = Instance();
    if (!manager) throw gp::MissingReferenceError("the progress manager is gone");
    return manager->m_currentLevel;
}

void GameProgressManager::Init() {
    m_currentLevel = CheckedIndex(Lumaro::GetInt(LEVEL_KEY, 0), "the saved level index");
}

void GameProgressManager::LevelCompleted() {
    AdvanceWithoutSaving();
    Store();
}

void GameProgressManager::AdvanceWithoutSaving() {
    m_currentLevel = NextIndex(m_currentLevel);
    Lumaro::SetInt(LEVEL_KEY, m_currentLevel);
}

void GameProgressManager::SetLevel(int level) {
    m_currentLevel = CheckedIndex(level, "the level index asked for");
    Store();
}

namespace {

// The picture that `index` plays by the loop rule. The progress comes alive before the scenario
// loader, and asking for a loader that is not up yet would make a stand-in: until it is up, the
// loop is the default one over the whole catalogue.
int CatalogueIndexOf(int index) {
    if (ScenarioManager::IsInitialized()) {
        if (const ScenarioManager* scenarios = ScenarioManager::Instance())
            return scenarios->CatalogueIndex(index);
    }
    return index < 0 ? 0 : ScenarioManager::LoopedLevel(index, ScenarioManager::DEFAULT_LOOPED_LEVEL_BUFFER);
}

}  // namespace

int GameProgressManager::NextIndex(int index) {
    if (index < MAX_LEVEL_INDEX) return index + 1;
    // The index after the picture this one plays plays the next picture.
    return CatalogueIndexOf(index) + 1;
}

int GameProgressManager::CheckedIndex(int index, const char* what) {
    if (index >= 0 && index <= MAX_LEVEL_INDEX) return index;
    const int checked = CatalogueIndexOf(index);
    gp::Log::Warning(gp::Str("level flow: ", what, " ", index, " is outside 0 to ", MAX_LEVEL_INDEX,
                             " (the save is damaged); playing level index ", checked));
    return checked;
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
