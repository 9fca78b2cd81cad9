/*
 * Fills an existing object of a registered type from its JSON file: the path gets its suffix, the
 * text is parsed, then the fields are read by reflection. Each failure is logged with the file
 * name and becomes false. The object is written in place, so after a failed field read it may be
 * partly filled.
 */
#include "gameplay_template/Helpers/DataAsset.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/reflect/Serializers.h"

namespace LMGameplay {

bool DataAsset::Read(std::type_index type, void* value, const std::string& path) {
    const std::string file = path + SUFFIX;
    std::ifstream in(gp::Assets::Resolve(file), std::ios::binary);
    if (!in) {
        gp::Log::Error(gp::Str("data asset \"", file, "\": no such file"));
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last argument turns parse exceptions off: bad text, an empty file included, gives a
    // discarded value to test.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        gp::Log::Error(gp::Str("data asset \"", file, "\": not JSON"));
        return false;
    }
    gp::ReadContext ctx;
    ctx.where = file;
    try {
        gp::ReadStructFields(type, value, json, ctx);
    } catch (const gp::SerialError& e) {
        gp::Log::Error(gp::Str("data asset \"", file, "\": ", e.what()));
        return false;
    }
    return true;
}

}  // namespace LMGameplay
