#include "game/flow/GameManager.h"

#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "game/art/Level.h"
#include "game/flow/GameProgressManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/ScenarioManager.h"
#include "ui/GameScreenManager.h"
#include "ui/ScreenManager.h"

void GameManager::Init() {
    if (!m_canvas) {
        // Made on demand (see the header): the saved display level, but no screens and no level.
        m_displayLevel = gp::Prefs::GetInt(DISPLAY_LEVEL_KEY, 1);
        gp::Log::Info("GameManager: no canvas authored, so no screens and no level flow");
        return;
    }
    UI::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
    GameScreenManager::PushScreen(GameScreenManager::ScreenID::GAMEPLAY_SCREEN, false);
    m_displayLevel = gp::Prefs::GetInt(DISPLAY_LEVEL_KEY, 1);
    GenerateScenario();
}

void GameManager::GenerateScenario() {
    ScenarioRequested.Raise(GameProgressManager::Level());
    ScenarioManager::Instance()->GenerateScenario(
        GameProgressManager::Level(), [this] { FinishedLoading_callback(); }, true);
    m_currentScenarioGenerated = GameProgressManager::Level();
}

void GameManager::CleanScenario() {
    // The manager outlives every level, so the callback may keep a plain pointer to it; a handle
    // guards the case of a run that ends in between.
    gp::Ref<GameManager> self(this);
    ScenarioManager::Instance()->CleanScenario(m_currentScenarioGenerated, [self] {
        if (GameManager* manager = self.Get()) manager->FinishedCleaning_callback();
    });
}

void GameManager::LevelComplete() {
    GameplayEvents::SendLevelCompleteEvent();
    GameProgressManager::Instance()->LevelCompleted();
    ++m_displayLevel;
    gp::Prefs::SetInt(DISPLAY_LEVEL_KEY, m_displayLevel);
    // Flushed at once, with the level index saved just before: a crash in the next level must not
    // take the finished one back.
    gp::Prefs::Flush();
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::LEVEL_COMPLETE, false);
}

void GameManager::RegisterLevel(::Level* level) { m_level = level; }

::Level* GameManager::Level() const { return m_level.Get(); }

GP_REFLECT(GameManager) {
    t.Base<LMCore::Utils::BaseBehaviour>();
    t.Field("m_canvas", &GameManager::m_canvas);
    t.Method("GenerateScenario", &GameManager::GenerateScenario);
    t.Method("CleanScenario", &GameManager::CleanScenario);
    t.Method("LevelComplete", &GameManager::LevelComplete);
}
