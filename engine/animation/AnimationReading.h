#pragma once
// Helpers shared by the clip and controller readers: strict JSON reading with messages that say
// where in the file a value is wrong.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace gp::animation_reading {

// The file's JSON; throws SerialError when it cannot be opened or parsed.
nlohmann::json ReadJsonFile(const std::string& assetPath);
// Throws SerialError for a key of `object` not in `allowed` (catches misspelt keys).
void CheckKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
               std::string_view what);
// A number; throws SerialError naming `what` otherwise.
float ReadNumber(const nlohmann::json& value, std::string_view what);

}  // namespace gp::animation_reading
