#include "game/flow/GameManager.h"

#include <algorithm>
#include <exception>

#include "engine/base/AppEvents.h"
#include "engine/base/Errors.h"
#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "game/art/Level.h"
#include "game/flow/Chunk.h"
#include "game/flow/Chunks.h"
#include "game/flow/GameProgressManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/PictureGallery.h"
#include "game/flow/ScenarioManager.h"
#include "game/persistence/Lumaro.h"
#include "ui/GameScreenManager.h"
#include "ui/ScreenManager.h"

namespace {

constexpr int LEVEL_COUNT = static_cast<int>(Chunks::SimpleLevels.size());

// A display level from the preference store, in 1..MAX_DISPLAY_LEVEL; a damaged one (a negative
// number, or one so large that counting on would overflow) is taken from the level index.
int CheckedDisplayLevel(int stored, int levelIndex) {
    if (stored >= 1 && stored <= GameManager::MAX_DISPLAY_LEVEL) return stored;
    const int checked = std::min(levelIndex, GameManager::MAX_DISPLAY_LEVEL - 1) + 1;
    gp::Log::Warning(gp::Str("level flow: the saved display level ", stored, " is outside 1 to ",
                             GameManager::MAX_DISPLAY_LEVEL, " (the save is damaged); showing level ",
                             checked));
    return checked;
}

}  // namespace

void GameManager::Init() {
    if (!m_canvas) {
        // Made on demand (see the header): the saved display level, but no screens and no level.
        m_displayLevel =
            CheckedDisplayLevel(gp::Prefs::GetInt(DISPLAY_LEVEL_KEY, 1), GameProgressManager::Level());
        gp::Log::Info("GameManager: no canvas authored, so no screens and no level flow");
        return;
    }
    UI::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
    try {
        GameScreenManager::PushScreen(GameScreenManager::ScreenID::GAMEPLAY_SCREEN, false);
    } catch (const std::exception& ex) {
        // Without it no tap counts and no level number shows: no level can be played at all.
        EndRun(gp::Str("the gameplay screen cannot be made (", ex.what(), "), so no level can be played"));
        return;
    }
    m_nextLevelIndex = GameProgressManager::Level();
    m_savedLevelSeen = m_nextLevelIndex;
    m_displayLevel = CheckedDisplayLevel(gp::Prefs::GetInt(DISPLAY_LEVEL_KEY, 1), m_nextLevelIndex);
    gp::Ref<GameManager> self(this);
    m_loadFailedListener = gp::SceneManager::AddSceneLoadFailedListener(
        [self](const std::string& name, const std::string& reason) {
            // While a level is on its way, a scene that does not load is one of its own.
            GameManager* manager = self.Get();
            if (manager && !manager->m_levelArrived && manager->m_loadFailure.empty()) {
                manager->m_loadFailure = "its scene \"" + name + "\" did not load (" + reason + ")";
            }
        });
    GenerateScenario();
}

void GameManager::GenerateScenario() {
    const ScenarioManager* scenarios = ScenarioManager::Instance();
    // A jump to a level (GameProgressManager::SetLevel) goes where it asks.
    if (const int saved = GameProgressManager::Level(); saved != m_savedLevelSeen) {
        m_nextLevelIndex = saved;
        m_savedLevelSeen = saved;
    }
    if (m_freePlayRequested) {
        m_freePlayRequested = false;
        m_levelArrived = false;
        m_loadFailure.clear();
        ScenarioRequested.Raise(m_freePlayPicture);
        ScenarioManager::Instance()->GenerateScenario(
            m_freePlayPicture, [this] { FinishedLoading_callback(); }, true);
        m_currentScenarioGenerated = m_freePlayPicture;
        return;
    }
    int index = m_nextLevelIndex;
    // Past the pictures that failed this run; once each has, nothing is left to play.
    for (int tries = 0; m_skippedPictures.count(scenarios->CatalogueIndex(index)); ++tries) {
        if (tries >= LEVEL_COUNT) {
            EndRun(gp::Str("none of the ", m_skippedPictures.size(), " pictures can be played this run"));
            return;
        }
        index = GameProgressManager::NextIndex(index);
    }
    m_levelArrived = false;
    m_loadFailure.clear();
    ScenarioRequested.Raise(index);
    ScenarioManager::Instance()->GenerateScenario(
        index, [this] { FinishedLoading_callback(); }, true);
    m_currentScenarioGenerated = index;
}

void GameManager::FinishedLoading_callback() {
    // A manager without a canvas runs no flow: whatever it was asked to load is the caller's.
    if (!m_canvas) return;
    const std::string why = WhyNotPlayable();
    if (!why.empty()) SkipLevel(why);
}

std::string GameManager::WhyNotPlayable() const {
    const ::Level* level = m_levelArrived ? Level() : nullptr;
    if (!level) return m_loadFailure.empty() ? std::string("its scene holds no level") : m_loadFailure;
    return level->WhyNotPlayable();
}

void GameManager::SkipLevel(const std::string& why) {
    const int index = m_currentScenarioGenerated;
    ScenarioManager* scenarios = ScenarioManager::Instance();
    const int picture = scenarios->CatalogueIndex(index);
    gp::Log::Error(gp::Str("level flow: level index ", index, " (", scenarios->DescribeScenario(index),
                           ") cannot be played: ", why, "; it is skipped for this run"));
    m_skippedPictures.insert(picture);
    const bool freePlay = IsFreePlay();
    m_freePlayPicture = -1;
    // No reader may take it for the level being played.
    m_level = nullptr;
    // Nothing of it may run on: its missing pieces would fail at every frame.
    try {
        for (const gp::Ref<Chunk>& chunk : scenarios->GetChunksForLevel(index)) {
            if (Chunk* live = chunk.Get()) live->GetGameObject()->SetActive(false);
        }
    } catch (const gp::KeyNotFoundError&) {
        // Its scene never came to life.
    }
    // A free play that cannot be played leaves the game's own road where it was.
    if (!freePlay) m_nextLevelIndex = GameProgressManager::NextIndex(index);
    CleanScenario();
}

bool GameManager::PlayAgain(const std::string& name, int shownLevel) {
    const auto& pictures = Chunks::SimpleLevels;
    const auto it = std::find(pictures.begin(), pictures.end(), name);
    // Between two levels (one going, the next not yet come) there is no level to make way.
    const bool betweenLevels = !m_levelArrived || !Level();
    if (!m_canvas || it == pictures.end() || m_currentScenarioGenerated < 0 || betweenLevels) {
        gp::Log::Warning("level flow: \"" + name + "\" cannot be played again" +
                         (it == pictures.end() ? std::string(": it is no picture of the catalogue")
                          : betweenLevels      ? std::string(": the game is between two levels")
                                               : std::string(": no level flow runs")));
        return false;
    }
    m_freePlayPicture = static_cast<int>(it - pictures.begin());
    m_freePlayLevel = std::clamp(shownLevel, 1, MAX_DISPLAY_LEVEL);
    m_freePlayRequested = true;
    gp::Log::Info(gp::Str("level flow: playing ", name, " of level ", m_freePlayLevel,
                          " again, freely; the game goes on at level index ", m_nextLevelIndex, " after it"));
    // The stack is the screen the gallery was opened from and the gallery: both make way for a
    // new gameplay screen, whose counters start from nothing.
    UI::ScreenManager::Instance()->ReplaceAllScreens(
        GameScreenManager::GetScreenName(GameScreenManager::ScreenID::GAMEPLAY_SCREEN));
    m_level = nullptr;
    CleanScenario();
    return true;
}

void GameManager::EndRun(const std::string& why) {
    gp::Log::Error("level flow: " + why + "; the game ends");
    gp::AppEvents::RequestErrorQuit();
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
    if (IsFreePlay()) {
        GameplayEvents::SendLevelCompleteEvent();
        // Nothing of the progress moves: only the picture is kept, beside the first.
        if (const ::Level* level = Level()) {
            PictureGallery::KeepFinishedPicture(*level, m_freePlayLevel,
                                                Chunks::SimpleLevels[m_freePlayPicture]);
        }
        if (!Lumaro::Save()) gp::Prefs::Flush();
        m_freePlayPicture = -1;
        GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::LEVEL_COMPLETE, false);
        GameScreenManager::PushScreen(GameScreenManager::ScreenID::LEVEL_SELECT, false);
        return;
    }
    GameplayEvents::SendLevelCompleteEvent();
    const int played = m_currentScenarioGenerated;
    // The saved index names the first picture not yet played: after a skipped one it stays there.
    // (A manager that generated no scenario itself counts the level it is told of.)
    GameProgressManager* progress = GameProgressManager::Instance();
    if (progress && (played < 0 || GameProgressManager::Level() == played)) progress->AdvanceWithoutSaving();
    m_savedLevelSeen = GameProgressManager::Level();
    const int finishedAs = m_displayLevel;
    m_displayLevel = std::min(m_displayLevel, MAX_DISPLAY_LEVEL - 1) + 1;
    gp::Prefs::SetInt(DISPLAY_LEVEL_KEY, m_displayLevel);
    // The picture as the player made it, listed in the same commit as the progress.
    if (const ::Level* level = Level()) {
        const Chunk* chunk = level->GetGameObject()->GetComponentInParent<Chunk>(true);
        const std::string name =
            chunk ? chunk->GetGameObject()->GetName() : level->GetGameObject()->GetName();
        PictureGallery::KeepFinishedPicture(*level, finishedAs, name);
    }
    // One commit for both numbers: a kill at any point of this frame leaves them both as they were
    // or both as they are now, and a crash in the next level cannot take the finished one back.
    // Without a save store there is no save: the display level is flushed on its own.
    if (!Lumaro::Save()) gp::Prefs::Flush();
    m_nextLevelIndex = played < 0 ? GameProgressManager::Level() : GameProgressManager::NextIndex(played);
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::LEVEL_COMPLETE, false);
}

void GameManager::RegisterLevel(::Level* level) {
    m_level = level;
    m_levelArrived = true;
}

::Level* GameManager::Level() const { return m_level.Get(); }

GP_REFLECT(GameManager) {
    t.Base<LMCore::Utils::BaseBehaviour>();
    t.Field("m_canvas", &GameManager::m_canvas);
    t.Method("GenerateScenario", &GameManager::GenerateScenario);
    t.Method("CleanScenario", &GameManager::CleanScenario);
    t.Method("LevelComplete", &GameManager::LevelComplete);
}
