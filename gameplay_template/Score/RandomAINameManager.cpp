#include "gameplay_template/Score/RandomAINameManager.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Assets.h"

std::vector<std::string> RandomAINameManager::s_nameList;
std::vector<std::string> RandomAINameManager::s_nameListRestricted;
std::int32_t RandomAINameManager::s_currentIndex = 0;
bool RandomAINameManager::s_loaded = false;

namespace {

std::vector<std::string> ReadList(const nlohmann::json& json, const char* key) {
    std::vector<std::string> out;
    if (!json.contains(key) || !json[key].is_array()) {
        gp::Log::Error(gp::Str(RandomAINameManager::NAMES_PATH, ": no list \"", key, "\""));
        return out;
    }
    for (const auto& name : json[key]) {
        if (name.is_string()) out.push_back(name.get<std::string>());
    }
    return out;
}

}  // namespace

void RandomAINameManager::EnsureLoaded() {
    if (s_loaded) return;
    s_loaded = true;
    // The lists and the cursor belong to one engine run (the assets folder may differ).
    gp::Engine::AtStop([] {
        s_nameList.clear();
        s_nameListRestricted.clear();
        s_currentIndex = 0;
        s_loaded = false;
    });
    std::ifstream in(gp::Assets::Resolve(NAMES_PATH), std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        gp::Log::Error(gp::Str(NAMES_PATH, ": cannot be read, so computer players have no names"));
        return;
    }
    s_nameList = ReadList(json, "names");
    s_nameListRestricted = ReadList(json, "restricted");
}

const std::vector<std::string>& RandomAINameManager::NameList() {
    EnsureLoaded();
    return s_nameList;
}

const std::vector<std::string>& RandomAINameManager::NameListRestricted() {
    EnsureLoaded();
    return s_nameListRestricted;
}

std::string RandomAINameManager::Draw(std::vector<std::string>& list) {
    EnsureLoaded();
    if (list.empty()) return "";
    if (s_currentIndex < 0 || static_cast<std::size_t>(s_currentIndex) >= list.size()) s_currentIndex = 0;
    std::string name = list[static_cast<std::size_t>(s_currentIndex)];
    s_currentIndex += 1;
    if (static_cast<std::size_t>(s_currentIndex) >= list.size()) s_currentIndex = 0;
    return name;
}

std::string RandomAINameManager::GetRandomName() { return Draw(s_nameList); }

std::string RandomAINameManager::GetRandomNameRestricted() { return Draw(s_nameListRestricted); }

void RandomAINameManager::ShuffleInPlace(std::vector<std::string>& list) {
    for (std::size_t i = list.size(); i-- > 1;) {
        const int j = gp::Random::Range(0, static_cast<int>(i));
        std::swap(list[i], list[static_cast<std::size_t>(j)]);
    }
}

void RandomAINameManager::ShuffleList(std::int32_t newSeed) {
    EnsureLoaded();
    if (newSeed > 0) gp::Random::InitState(static_cast<std::uint64_t>(newSeed));
    ShuffleInPlace(s_nameList);
    ShuffleInPlace(s_nameListRestricted);
}
