/*
 * Reads an asset's JSON text and parses it, turning either failure into one logged error and a
 * false result.
 */
#include "engine/scene/JsonAssets.h"

#include "engine/base/Files.h"
#include "engine/base/Log.h"

namespace gp {

bool JsonAssets::Read(const std::string& file, const std::string& what, const std::string& path,
                      nlohmann::json& out) {
    const auto resolved = Assets::Resolve(file);
    std::string text;
    std::string error;
    if (!Files::ReadBounded(resolved, Files::MAX_ASSET_FILE_BYTES, &text, &error)) {
        Report(what, path, error);
        return false;
    }
    // With exceptions switched off by the false argument, bad text comes back as a discarded
    // value, which the next test catches.
    out = nlohmann::json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        Report(what, path, "not valid JSON");
        return false;
    }
    return true;
}

void JsonAssets::Report(const std::string& what, const std::string& path, const std::string& message) {
    Log::Error(Str(what, " \"", path, "\": ", message));
}

}  // namespace gp
