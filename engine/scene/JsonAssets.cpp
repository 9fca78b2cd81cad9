#include "engine/scene/JsonAssets.h"

#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace gp {

bool JsonAssets::Read(const std::string& file, const std::string& what, const std::string& path, nlohmann::json& out) {
    const auto resolved = Assets::Resolve(file);
    std::ifstream in(resolved, std::ios::binary);
    if (!in) {
        Report(what, path, "cannot read " + resolved.string());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    out = nlohmann::json::parse(text.str(), nullptr, false);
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
