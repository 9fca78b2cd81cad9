/*
 * Reads a picture's baked JSON into an ArtManifest, all or nothing. The helpers and the JSON
 * library report a bad field by throwing; Load catches that and turns it into an empty result with
 * a reason, so a half-filled manifest never reaches the caller.
 */
#include "game/art/ArtManifest.h"

#include <nlohmann/json.hpp>

#include "engine/base/Files.h"
#include "engine/reflect/Serializers.h"

namespace {

using Json = nlohmann::json;

gp::Color ColourOf(const Json& j, const char* key) {
    if (!j.contains(key)) throw std::runtime_error(std::string("no \"") + key + "\"");
    return gp::ParseColor(j.at(key));
}

std::string TextOf(const Json& j, const char* key) {
    // A value of another type is reported like a missing key, so the message names the key either
    // way.
    if (!j.contains(key) || !j.at(key).is_string())
        throw std::runtime_error(std::string("no text \"") + key + "\"");
    return j.at(key).get<std::string>();
}

}  // namespace

std::filesystem::path ArtManifest::PathOf(const std::filesystem::path& assets, const std::string& name) {
    // Assets folder "a" and name "Cat" give a/art/baked/Cat.json.
    return assets / "art" / "baked" / (name + ".json");
}

std::optional<ArtManifest> ArtManifest::Load(const std::filesystem::path& file, std::string* error) {
    std::string text;
    std::string why;
    if (!gp::Files::ReadBounded(file, gp::Files::MAX_ASSET_FILE_BYTES, &text, &why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    try {
        const Json j = Json::parse(text);
        ArtManifest m;
        m.name = TextOf(j, "name");
        m.table = ColourOf(j, "table");
        m.outline = TextOf(j, "outline");
        m.outlineMaterial = TextOf(j, "outlineMaterial");
        const Json& layers = j.at("layers");
        // Checked before the loop, since indexing a const JSON array past its end is undefined.
        if (!layers.is_array() || layers.size() != LAYER_COUNT)
            throw std::runtime_error("\"layers\" is not a list of " + std::to_string(LAYER_COUNT));
        for (int i = 0; i < LAYER_COUNT; ++i) {
            const Json& l = layers[i];
            Layer& layer = m.layers[i];
            layer.colour = ColourOf(l, "colour");
            layer.glitter = ColourOf(l, "glitter");
            // Without the key, glue stays empty; a key that is present must still parse.
            if (l.contains("glue")) layer.glue = ColourOf(l, "glue");
            layer.mask = TextOf(l, "mask");
            layer.material = TextOf(l, "material");
            // The list is required but may be empty; at() throws on a probe with fewer than two
            // entries.
            for (const Json& p : l.at("probes"))
                layer.probes.emplace_back(p.at(0).get<float>(), p.at(1).get<float>());
        }
        return m;
    } catch (const std::exception& e) {
        if (error) *error = file.string() + ": " + e.what();
        return std::nullopt;
    }
}
