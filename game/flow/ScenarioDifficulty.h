#pragma once
// An authored table of chunk difficulties per level, read by the OVERRIDE_DIFFICULTY loader. It is
// an asset, assets/<Path>.difficulty.json, named by its path without the suffix:
//
//   { "Levels": [ { "m_chunkDifficulties": ["DIFFICULTY_EASY", "DIFFICULTY_MEDIUM"] },
//                 { "m_chunkDifficulties": [1, 4] } ] }
//
// Difficulties are written by name or by number.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/flow/LevelDifficulty.h"

class ScenarioDifficulty {
public:
    static constexpr const char* FILE_SUFFIX = ".difficulty.json";

    std::vector<LevelDifficulty> Levels;

    // Throws gp::SerialError when the document is not such a table; `name` is for the messages.
    static std::shared_ptr<ScenarioDifficulty> Read(const nlohmann::json& json, const std::string& name);
};
