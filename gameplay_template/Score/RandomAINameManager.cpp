/*
 * Hands out opponent names in sequence from two lists that are read from a JSON asset on first
 * use. A loader registered during static initialisation turns the file into a cached pair of
 * lists, and the first draw, shuffle or list access copies them into static vectors. Drawing and
 * shuffling then work on those copies through one shared cursor, until the engine stops and the
 * state is cleared for the next run.
 */
#include "gameplay_template/Score/RandomAINameManager.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/reflect/Serializers.h"
#include "engine/scene/Assets.h"
#include "engine/scene/JsonAssets.h"

std::vector<std::string> RandomAINameManager::m_nameList;
std::vector<std::string> RandomAINameManager::m_nameListRestricted;
std::int32_t RandomAINameManager::m_currentIndex = 0;
bool RandomAINameManager::s_loaded = false;

namespace {

// The shipped lists, as the asset cache keeps them; each run shuffles its own copies.
struct NameLists {
    std::vector<std::string> names;
    std::vector<std::string> restricted;
};

std::vector<std::string> ReadList(const nlohmann::json& json, const char* key) {
    // The key is checked before indexing because operator[] on a const json object is undefined
    // for an absent key.
    if (!json.is_object() || !json.contains(key) || !json[key].is_array())
        throw gp::SerialError(gp::Str("no list \"", key, "\""));
    std::vector<std::string> out;
    for (const auto& name : json[key]) {
        // One entry that is not a string rejects the whole file, so neither list is filled from
        // it.
        if (!name.is_string()) throw gp::SerialError(gp::Str("\"", key, "\" holds ", gp::JsonTypeName(name)));
        out.push_back(name.get<std::string>());
    }
    return out;
}

const bool s_namesLoader = [] {
    gp::JsonAssets::RegisterLoader<NameLists>(".json", "opponent names",
                                              [](const nlohmann::json& json, const std::string&) {
                                                  auto lists = std::make_shared<NameLists>();
                                                  lists->names = ReadList(json, "names");
                                                  lists->restricted = ReadList(json, "restricted");
                                                  return lists;
                                              });
    return true;
}();

}  // namespace

void RandomAINameManager::EnsureLoaded() {
    if (s_loaded) return;
    // Set before loading, so a failed load is not tried again in this run and the stop handler is
    // registered once.
    s_loaded = true;
    // The copies and the cursor belong to one engine run (the assets folder may differ).
    gp::Engine::AtStop([] {
        m_nameList.clear();
        m_nameListRestricted.clear();
        m_currentIndex = 0;
        s_loaded = false;
    });
    // A file that cannot be read has said so; the lists stay empty.
    if (const auto lists = gp::Assets::Load<NameLists>(NAMES_PATH)) {
        m_nameList = lists->names;
        m_nameListRestricted = lists->restricted;
    }
}

const std::vector<std::string>& RandomAINameManager::NameList() {
    EnsureLoaded();
    return m_nameList;
}

const std::vector<std::string>& RandomAINameManager::NameListRestricted() {
    EnsureLoaded();
    return m_nameListRestricted;
}

std::string RandomAINameManager::Draw(std::vector<std::string>& list) {
    EnsureLoaded();
    if (list.empty()) return "";
    // The other list may have moved the cursor: at 200, a draw from 170 names takes index 0 and
    // leaves 1, where the longer list then continues.
    if (m_currentIndex < 0 || static_cast<std::size_t>(m_currentIndex) >= list.size()) m_currentIndex = 0;
    std::string name = list[static_cast<std::size_t>(m_currentIndex)];
    m_currentIndex += 1;
    if (static_cast<std::size_t>(m_currentIndex) >= list.size()) m_currentIndex = 0;
    return name;
}

std::string RandomAINameManager::GetRandomName() { return Draw(m_nameList); }

std::string RandomAINameManager::GetRandomNameRestricted() { return Draw(m_nameListRestricted); }

void RandomAINameManager::ShuffleInPlace(std::vector<std::string>& list) {
    // With A, B, C: i=2, j=0 gives C, B, A; then i=1, j=0 gives B, C, A. Lists of fewer than two
    // names skip the loop.
    for (std::size_t i = list.size(); i-- > 1;) {
        const int j = gp::Random::Range(0, static_cast<int>(i));
        std::swap(list[i], list[static_cast<std::size_t>(j)]);
    }
}

// Shuffles the current order and keeps the cursor, so repeating a seed within a run need not
// repeat the order.
void RandomAINameManager::ShuffleList(std::int32_t newSeed) {
    EnsureLoaded();
    if (newSeed > 0) gp::Random::InitState(static_cast<std::uint64_t>(newSeed));
    ShuffleInPlace(m_nameList);
    ShuffleInPlace(m_nameListRestricted);
}
