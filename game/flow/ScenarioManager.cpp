/*
 * Builds a level by recording scene names under a key and requesting additive loads, then learns
 * of the results as chunks call RegisterChunk. Two running positions tie this together:
 * m_firsPosition is where the current scenario starts, m_lastPosition where the next chunk goes.
 * The loader mode picks the scenes: a fixed picture list with a loop rule, or authored overrides
 * followed by random draws by difficulty. Cleaning destroys the registered roots, unloads the
 * recorded scenes and forgets both. Chunks are filed under the index requested last, so one
 * level's chunks must register before another level is generated.
 */
#include "game/flow/ScenarioManager.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/base/Errors.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "game/flow/Chunk.h"
#include "game/flow/Chunks.h"
#include "game/flow/ScenarioDifficulty.h"

namespace {

constexpr int LEVEL_COUNT = static_cast<int>(Chunks::SimpleLevels.size());

// Backs the static accessors, which have no instance of their own: they throw when called before
// the manager exists or after it is gone.
ScenarioManager& Live() {
    ScenarioManager* manager = ScenarioManager::Instance();
    if (!manager) throw gp::MissingReferenceError("the scenario manager is gone");
    return *manager;
}

// Takes the callback by value because the coroutine outlives the call that started it; a reference
// would dangle after the first suspension.
gp::Sequence CallAfterOneFrame(ScenarioManager::Callback callback) {
    co_await gp::NextFrame{};
    if (callback) callback();
}

}  // namespace

void ScenarioManager::Init() {
    const int authored = m_loopedLevelbuffer;
    if (authored == STAY_ON_LAST_LEVEL || (authored >= 1 && authored <= LEVEL_COUNT)) return;
    // 0 would divide by zero and values over the catalogue's length give negative indexes. The
    // nearest loop that exists is kept: 0 and below replay only the last picture (what -1 comes
    // closest to among the loops), above 36 the whole catalogue.
    m_loopedLevelbuffer = std::clamp(authored, 1, LEVEL_COUNT);
    gp::Log::Error(gp::Str("ScenarioManager: m_loopedLevelbuffer ", authored, " is not -1 or 1 to ",
                           LEVEL_COUNT, "; using ", m_loopedLevelbuffer));
}

// An empty name is skipped without being recorded. The name is recorded before the load is
// requested, so UnloadScenario can later find each scene asked for here.
void ScenarioManager::LoadChunk(const std::string& name, int levelKey) {
    if (name.empty()) return;
    m_loadedChunkNames[levelKey].push_back(name);
    gp::SceneManager::LoadScene(name, gp::LoadSceneMode::ADDITIVE);
}

// With a buffer of -1 and 36 pictures, indexes 36, 37 and 40 all map to key 35; with a looping
// buffer each index keeps its own key.
int ScenarioManager::LevelKey(int index) const {
    if (m_loader == Loader::LOAD_SIMPLE && m_loopedLevelbuffer == STAY_ON_LAST_LEVEL &&
        index >= LEVEL_COUNT) {
        return LEVEL_COUNT - 1;
    }
    return index;
}

std::string ScenarioManager::DescribeScenario(int index) const {
    const auto it = m_loadedChunkNames.find(LevelKey(index));
    if (it == m_loadedChunkNames.end() || it->second.empty()) return "nothing";
    std::string text;
    for (const std::string& name : it->second) text += (text.empty() ? "" : " + ") + name;
    return text;
}

void ScenarioManager::CallNextFrame(Callback callback) {
    StartSequence(CallAfterOneFrame(std::move(callback)));
}

void ScenarioManager::GenerateScenario(int scenarioIndex, Callback scenarioLoaded, bool resetPosition) {
    // RegisterChunk files arriving chunks under this index, so it has to be set before any load is
    // requested.
    m_loadingScenario = scenarioIndex;
    // Creates the entry GetScenarioSize looks up. The override and scaled-difficulty branches add
    // one per picked chunk, not counting starter, in-between and final chunks; the simple loader
    // leaves it at 0.
    m_levelSizes[scenarioIndex] = 0;
    if (resetPosition) {
        m_lastPosition = gp::Vec3(0.0f);
        m_firsPosition = gp::Vec3(0.0f);
    } else {
        // Without a reset the new scenario begins where the last registered chunk said the next
        // one goes, so levels follow on from each other.
        m_firsPosition = m_lastPosition;
    }
    m_lastPosition += Chunks::SCENARIO_START_OFFSET;

    int levelKey = scenarioIndex;
    LoadChunk(Chunks::StarterChunk, levelKey);
    const int overrides = static_cast<int>(Chunks::LevelOverride.size());
    if (m_loader == Loader::LOAD_SIMPLE) {
        std::string scene;
        if (scenarioIndex < LEVEL_COUNT) {
            scene = gp::At(Chunks::SimpleLevels, scenarioIndex);
        } else if (m_loopedLevelbuffer == STAY_ON_LAST_LEVEL) {
            levelKey = LEVEL_COUNT - 1;
            scene = Chunks::SimpleLevels[LEVEL_COUNT - 1];
        } else {
            scene = Chunks::SimpleLevels[GetLoopedLevel(scenarioIndex)];
        }
        LoadChunk(scene, levelKey);
        LoadChunk(Chunks::InBetweenChunk, levelKey);
        // The picture after this one is prepared ahead; at the largest int the index stays put,
        // since adding one would overflow.
        const int next = scenarioIndex < std::numeric_limits<int>::max() ? scenarioIndex + 1 : scenarioIndex;
        m_pictures.LevelRequested(scene, SimpleLevelScene(next));
        // Only one release-and-load-ahead run may be active, so the run for the previous request
        // is stopped before a new one starts.
        StopSequence(m_picturesAhead);
        m_picturesAhead = StartSequence(m_pictures.ReleaseAndLoadAhead());
    } else if (scenarioIndex < overrides) {
        // In the modes other than the simple one, the first levels take their chunks from this
        // authored table whatever the difficulty settings say.
        const auto& names = gp::At(Chunks::LevelOverride, scenarioIndex);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0) LoadChunk(Chunks::InBetweenChunk, levelKey);
            LoadChunk(names[i], levelKey);
            m_levelSizes[scenarioIndex] += 1;
        }
    } else if (m_loader == Loader::SCALE_DIFFICULTY) {
        GenerateDifficultyArray(scenarioIndex);
        // Seeding from the index makes the chunk picks below repeat for the same level and
        // difficulty array.
        gp::Random::InitState(static_cast<std::uint64_t>(scenarioIndex + Chunks::RandomSeedFudge));
        // The drawn value is dropped, but the draw advances the generator, so the flag changes
        // which chunks the picks below yield.
        if (m_assureEveryChunk) gp::Random::Range(0, static_cast<int>(m_difficultyArray.size()));
        for (std::size_t i = 0; i < m_difficultyArray.size(); ++i) {
            const int d = m_difficultyArray[i];
            std::string name;
            if (d >= 0) {
                // Difficulty grows with the level index without limit, so anything above the
                // hardest list draws from that list.
                const auto& list = Chunks::ChunksByDifficulty[std::min(d, Chunks::DIFFICULTY_COUNT - 1)];
                name = gp::At(list, gp::Random::Range(0, static_cast<int>(list.size())));
            }
            if (i > 0) LoadChunk(Chunks::InBetweenChunk, levelKey);
            LoadChunk(name, levelKey);
            m_levelSizes[scenarioIndex] += 1;
        }
    } else if (m_loader == Loader::OVERRIDE_DIFFICULTY) {
        gp::Random::InitState(static_cast<std::uint64_t>(scenarioIndex + Chunks::RandomSeedFudge));
        if (m_difficultyOverride) {
            const auto& levels = m_difficultyOverride->Levels;
            // An empty table has no row to clamp into: At reports it.
            const int row = std::max(0, std::min(scenarioIndex, static_cast<int>(levels.size()) - 1));
            for (Difficulty d : gp::At(levels, row).m_chunkDifficulties) {
                const auto& list = gp::At(Chunks::ChunksByDifficulty, static_cast<int>(d));
                LoadChunk(gp::At(list, gp::Random::Range(0, static_cast<int>(list.size()))), levelKey);
            }
        }
    }
    LoadChunk(Chunks::FinalChunk, levelKey);
    CallNextFrame(std::move(scenarioLoaded));
}

// keepSamePos wins over resetPosition: it rewinds the next position to the current scenario's
// start, so the scene takes the place of what stood there.
void ScenarioManager::GenerateSceneByName(int scenarioIndex, const std::string& sceneName,
                                          Callback scenarioLoaded, bool resetPosition, bool keepSamePos) {
    m_loadingScenario = scenarioIndex;
    if (keepSamePos) {
        m_lastPosition = m_firsPosition;
    } else if (resetPosition) {
        m_lastPosition = gp::Vec3(0.0f);
        m_firsPosition = gp::Vec3(0.0f);
    } else {
        m_firsPosition = m_lastPosition;
    }
    LoadChunk(sceneName, scenarioIndex);
    CallNextFrame(std::move(scenarioLoaded));
}

void ScenarioManager::RegisterChunk(Chunk* newChunk) {
    if (!newChunk) throw gp::MissingReferenceError("RegisterChunk: no chunk");
    // Each registration overwrites the next position, so the order in which chunks register
    // decides where the following one is placed.
    m_lastPosition = newChunk->GetTransform()->GetPosition() + newChunk->EndPoint() +
                     Chunks::CHUNK_BETWEEN_OFFSET + Chunks::CHUNK_START_OFFSET;
    m_loadedChunkRoots[m_loadingScenario].emplace_back(newChunk);
}

// Does nothing when no chunk has registered under the index. Chunks already destroyed come back
// null from their handle and are skipped. Both maps are only read here; the callers erase the
// entries.
void ScenarioManager::UnloadScenario(int index) {
    auto roots = m_loadedChunkRoots.find(index);
    if (roots == m_loadedChunkRoots.end() || roots->second.empty()) return;
    for (const gp::Ref<Chunk>& chunk : roots->second) {
        if (Chunk* live = chunk.Get()) gp::Object::Destroy(live->GetGameObject());
    }
    auto names = m_loadedChunkNames.find(LevelKey(index));
    if (names == m_loadedChunkNames.end()) return;
    for (const std::string& name : names->second) gp::SceneManager::UnloadSceneAsync(name);
}

void ScenarioManager::CleanScenario(int index, Callback callback) {
    UnloadScenario(index);
    // Erased only after UnloadScenario, which needs these names to know which scenes to unload.
    m_loadedChunkNames.erase(LevelKey(index));
    m_loadedChunkRoots.erase(index);
    CallNextFrame(std::move(callback));
}

void ScenarioManager::CleanAll(Callback callback) {
    std::vector<int> keys;
    for (const auto& [key, names] : m_loadedChunkNames) keys.push_back(key);
    for (int key : keys) UnloadScenario(key);
    m_loadedChunkNames.clear();
    m_loadedChunkRoots.clear();
    CallNextFrame(std::move(callback));
}

// Takes effect with the next GenerateScenario. LevelKey also reads the loader, so switching modes
// while a level past the catalogue's end is loaded can change the key its names are looked up
// under.
void ScenarioManager::Configure(Loader loader, std::shared_ptr<::ScenarioDifficulty> difficulty,
                                bool assureEveryChunk) {
    m_loader = loader;
    m_difficultyOverride = std::move(difficulty);
    m_assureEveryChunk = assureEveryChunk;
}

int ScenarioManager::GetLoopedLevel(int levelIndex) const {
    return LoopedLevel(levelIndex, m_loopedLevelbuffer);
}

int ScenarioManager::LoopedLevel(int levelIndex, int buffer) {
    if (buffer == STAY_ON_LAST_LEVEL) return std::min(levelIndex, LEVEL_COUNT - 1);
    // Init keeps the buffer in 1..N; the clamp only guards against a division by zero. In 64 bits,
    // so that no index is too large or too small to subtract from.
    const long long b = std::clamp(buffer, 1, LEVEL_COUNT);
    // The second modulo keeps the remainder non-negative for indexes below the catalogue's length.
    // With 36 pictures and a buffer of 5, index 36 gives 31, 38 gives 33, 41 gives 31 again, and
    // 35 gives 35.
    const long long remainder = ((static_cast<long long>(levelIndex) - LEVEL_COUNT) % b + b) % b;
    return static_cast<int>((LEVEL_COUNT - b) + remainder);
}

int ScenarioManager::CatalogueIndex(int levelIndex) const {
    if (m_loader != Loader::LOAD_SIMPLE) return levelIndex;
    if (levelIndex < 0) return 0;
    return levelIndex < LEVEL_COUNT ? levelIndex : GetLoopedLevel(levelIndex);
}

std::string ScenarioManager::SimpleLevelScene(int levelIndex) const {
    return gp::At(Chunks::SimpleLevels, CatalogueIndex(levelIndex));
}

// Indexes past the table reuse its last size and negative ones its first.
int ScenarioManager::GetLevelSize(int scenarioIndex) const {
    const int last = static_cast<int>(Chunks::ScenarioSizes.size()) - 1;
    return Chunks::ScenarioSizes[std::clamp(scenarioIndex, 0, last)];
}

// Integer division, so the value rises by one step after every IncreaseDifficultEveryXLevels
// levels.
int ScenarioManager::GetTotalDifficulty(int scenarioIndex) const {
    return scenarioIndex / Chunks::IncreaseDifficultEveryXLevels;
}

void ScenarioManager::GenerateDifficultyArray(int scenarioIndex) {
    const int size = GetLevelSize(scenarioIndex);
    const int total = GetTotalDifficulty(scenarioIndex);
    m_difficultyArray.assign(static_cast<std::size_t>(size), 0);
    // The upper bound is exclusive: a total of 4 draws 2, 3 or 4, while a total of 0 draws -2 to 0
    // and is raised to 0.
    for (int& d : m_difficultyArray) d = std::max(0, gp::Random::Range(total - 2, total + 1));
    // Fisher-Yates shuffle: each pass swaps a random element of the first n into slot n - 1, which
    // later passes leave alone.
    for (int n = size; n >= 2; --n) {
        const int k = gp::Random::Range(0, n);
        std::swap(m_difficultyArray[static_cast<std::size_t>(n - 1)],
                  m_difficultyArray[static_cast<std::size_t>(k)]);
    }
}

int ScenarioManager::GetScenarioSize(int index) const {
    auto it = m_levelSizes.find(index);
    if (it == m_levelSizes.end()) {
        throw gp::KeyNotFoundError(gp::Str("GetScenarioSize: scenario ", index, " was never generated"));
    }
    return it->second;
}

// The reference lasts until the level is cleaned. Its handles may be empty by then if a chunk was
// destroyed elsewhere.
const std::vector<gp::Ref<Chunk>>& ScenarioManager::GetChunksForLevel(int levelIndex) const {
    auto it = m_loadedChunkRoots.find(levelIndex);
    if (it == m_loadedChunkRoots.end()) {
        throw gp::KeyNotFoundError(
            gp::Str("GetChunksForLevel: no chunks are registered for level ", levelIndex));
    }
    return it->second;
}

float ScenarioManager::CalculateProgress(float position) const {
    if (m_lastPosition.y == 0.0f && m_firsPosition.y == 0.0f) return 0.0f;
    const float span = m_lastPosition.y - m_firsPosition.y;
    // A scenario with no height has no progress to report (rather than an infinity).
    if (span == 0.0f) return 0.0f;
    // Not clamped: a start of 0 and an end of -20 give 0.25 at height -5, and 1.5 at -30.
    return (position - m_firsPosition.y) / span;
}

gp::Vec3 ScenarioManager::NextChunkPosition() { return Live().m_lastPosition; }

gp::Vec3 ScenarioManager::CurrentChunkPosition() { return Live().m_firsPosition; }

std::shared_ptr<ScenarioDifficulty> ScenarioManager::ScenarioDifficulty() {
    return Live().m_difficultyOverride;
}

int ScenarioManager::m_LoppedLevelBuffer() { return Live().m_loopedLevelbuffer; }

GP_REFLECT(ScenarioManager) {
    t.Base<LMCore::Utils::BaseBehaviour>();
    t.Field("m_loader", &ScenarioManager::m_loader);
    t.Field("m_difficultyOverride", &ScenarioManager::m_difficultyOverride);
    t.Field("m_assureEveryChunk", &ScenarioManager::m_assureEveryChunk);
    t.Field("m_loopedLevelbuffer", &ScenarioManager::m_loopedLevelbuffer);
}
