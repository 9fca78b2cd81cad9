#pragma once
// Turns a level index into the scenes that make the level, loads them additively, keeps track of
// what it loaded per level and unloads a level again. Each loaded scene's root carries a Chunk,
// which places itself at the end of the previous one and registers here when it comes to life.
//
// Callbacks come one frame after the requests, so a level's objects are alive when its loaded
// callback runs. GetScenarioSize and GetChunksForLevel throw gp::KeyNotFoundError for an index
// that was never generated.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Utils/MonoSingleton.h"
#include "engine/base/Math.h"
#include "engine/scene/Ref.h"
#include "game/art/LevelPictures.h"
#include "game/flow/Loader.h"

class Chunk;
class ScenarioDifficulty;

class ScenarioManager : public LMCore::Utils::MonoSingleton<ScenarioManager> {
public:
    using Callback = std::function<void()>;

    // -1 keeps replaying the last level; 1..36 cycle through the last B levels.
    static constexpr int STAY_ON_LAST_LEVEL = -1;
    // The whole catalogue comes round again after the last picture.
    static constexpr int DEFAULT_LOOPED_LEVEL_BUFFER = 36;

    void GenerateScenario(int scenarioIndex, Callback scenarioLoaded, bool resetPosition);
    void CleanScenario(int index, Callback callback);
    void CleanAll(Callback callback);
    void GenerateSceneByName(int scenarioIndex, const std::string& sceneName, Callback scenarioLoaded,
                             bool resetPosition, bool keepSamePos);
    void RegisterChunk(Chunk* newChunk);
    void Configure(Loader loader, std::shared_ptr<::ScenarioDifficulty> difficulty, bool assureEveryChunk);
    // Meant to name a chunk that m_assureEveryChunk makes sure of; what that guarantee should be
    // is not settled, so it names none ("") and nothing calls it.
    std::string AllLevelsGuarantee() const { return {}; }

    // The catalogue index that a level past the end plays: in [N - B, N) for a loop buffer B
    // (N = 36), the last picture for -1.
    int GetLoopedLevel(int levelIndex) const;
    // The same for a loop buffer given (before the manager is up).
    static int LoopedLevel(int levelIndex, int buffer);
    // Which picture of the catalogue a level index plays in LOAD_SIMPLE (0..35; a negative index,
    // which no save should hold, plays the first); in the other modes the index itself.
    int CatalogueIndex(int levelIndex) const;
    int GetLevelSize(int scenarioIndex) const;
    int GetTotalDifficulty(int scenarioIndex) const;
    void GenerateDifficultyArray(int scenarioIndex);
    int GetScenarioSize(int index) const;
    const std::vector<gp::Ref<Chunk>>& GetChunksForLevel(int levelIndex) const;
    // Where `position` (a height) lies between the current scenario's start and the next chunk's
    // start, 0 when neither has a height.
    float CalculateProgress(float position) const;

    static gp::Vec3 NextChunkPosition();
    static gp::Vec3 CurrentChunkPosition();
    static std::shared_ptr<::ScenarioDifficulty> ScenarioDifficulty();
    static int m_LoppedLevelBuffer();

    // The scene names recorded for a level index, joined by " + " ("nothing" when none), for
    // messages about it.
    std::string DescribeScenario(int index) const;
    // What was loaded, per level key (tests and tools).
    const std::map<int, std::vector<std::string>>& LoadedChunkNames() const { return m_loadedChunkNames; }
    const std::vector<int>& DifficultyArray() const { return m_difficultyArray; }
    int LoadingScenario() const { return m_loadingScenario; }
    // The art-piece scene that level `levelIndex` plays with the simple loader, past the end of the
    // catalogue by the loop rule.
    std::string SimpleLevelScene(int levelIndex) const;
    // The pictures kept loaded: the current level's and the next one's.
    const LevelPictures& Pictures() const { return m_pictures; }

protected:
    // Rejects an authored loop buffer outside -1 and 1..36 (one log line, then clamped).
    void Init() override;

private:
    void LoadChunk(const std::string& name, int levelKey);
    // The key under which a level's scene names are recorded: levels past the end that stay on
    // the last level share its key.
    int LevelKey(int index) const;
    void UnloadScenario(int index);
    void CallNextFrame(Callback callback);

    Loader m_loader = Loader::LOAD_SIMPLE;
    std::shared_ptr<::ScenarioDifficulty> m_difficultyOverride;
    bool m_assureEveryChunk = false;
    int m_loopedLevelbuffer = DEFAULT_LOOPED_LEVEL_BUFFER;
    gp::Vec3 m_lastPosition{0.0f};
    gp::Vec3 m_firsPosition{0.0f};
    std::map<int, std::vector<std::string>> m_loadedChunkNames;
    std::map<int, std::vector<gp::Ref<Chunk>>> m_loadedChunkRoots;
    std::map<int, int> m_levelSizes;
    std::vector<int> m_difficultyArray;
    int m_loadingScenario = 0;
    LevelPictures m_pictures;
    gp::SequenceHandle m_picturesAhead;
    GP_REFLECT_ACCESS(ScenarioManager);
};
