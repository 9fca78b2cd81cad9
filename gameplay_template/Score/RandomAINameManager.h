#pragma once
// Names for computer-controlled players, from the list shipped in "assets/Data/RandomAINames.json":
// "names" (255, several scripts) and "restricted" (170, Latin script only, without a few
// nicknames). One cursor serves both lists and starts at 0 each run; a draw returns the name at
// the cursor and advances it, back to 0 at the end of that list. A cursor past the end of the
// shorter list (after draws from the longer one) starts that list again from 0.
//
// ShuffleList re-seeds the engine's shared generator with a seed above 0, then shuffles both lists
// so that every name leaves its place (a single cycle). A missing or broken file logs one error and
// leaves the lists empty; draws then return "".
#include <cstdint>
#include <string>
#include <vector>

class RandomAINameManager {
public:
    static constexpr const char* NAMES_PATH = "Data/RandomAINames";  // .json

    static void ShuffleList(std::int32_t newSeed);
    static std::string GetRandomName();
    static std::string GetRandomNameRestricted();

    static const std::vector<std::string>& NameList();
    static const std::vector<std::string>& NameListRestricted();
    static std::int32_t CurrentIndex() { return m_currentIndex; }

    // Every item moves: for i from the end down to 1, swap with j uniformly in [0, i).
    static void ShuffleInPlace(std::vector<std::string>& list);

private:
    static void EnsureLoaded();
    static std::string Draw(std::vector<std::string>& list);

    // Statics named m_ as the template names them (the lists and the cursor of its name source).
    static std::vector<std::string> m_nameList;
    static std::vector<std::string> m_nameListRestricted;
    static std::int32_t m_currentIndex;
    static bool s_loaded;
};
