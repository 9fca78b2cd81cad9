/*
 * Turns asset files into JSON and checks single values for the clip and controller readers. A
 * failed read, bad syntax, an unknown key and a non-number all leave as SerialError, so callers
 * can add the place and rethrow one type.
 */
#include "engine/animation/AnimationReading.h"

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/reflect/Serializers.h"

namespace gp::animation_reading {

nlohmann::json ReadJsonFile(const std::string& assetPath) {
    const auto file = Assets::Resolve(assetPath);
    std::string text;
    std::string error;
    if (!Files::ReadBounded(file, Files::MAX_ASSET_FILE_BYTES, &text, &error)) throw SerialError(error);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw SerialError(std::string("not valid JSON: ") + e.what());
    }
}

void CheckKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
               std::string_view what) {
    // `object` has to be a JSON object: key() throws a different exception for an array, so
    // callers test is_object() first.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (std::string_view a : allowed) known = known || it.key() == a;
        if (!known) {
            std::string list;
            for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            throw SerialError(Str("unknown key \"", it.key(), "\" in ", what, " (known: ", list, ")"));
        }
    }
}

float ReadNumber(const nlohmann::json& value, std::string_view what) {
    if (!value.is_number()) throw SerialError(Str(what, ": expected a number, found ", JsonTypeName(value)));
    // Integers pass too. Only the type is checked here; callers test range and finiteness.
    return value.get<float>();
}

}  // namespace gp::animation_reading
