#include "game/flow/ScenarioDifficulty.h"

#include <fstream>
#include <sstream>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Assets.h"

std::shared_ptr<ScenarioDifficulty> ScenarioDifficulty::Parse(const std::string& text, const std::string& name) {
    const gp::Json json = gp::Json::parse(text, nullptr, false);
    if (json.is_discarded()) throw gp::SerialError("not valid JSON");
    auto table = std::make_shared<ScenarioDifficulty>();
    gp::ReadContext ctx;
    ctx.where = name;
    gp::Serializer<ScenarioDifficulty>::Read(*table, json, ctx);
    return table;
}

namespace {

const bool s_loader = [] {
    gp::Assets::RegisterLoader<ScenarioDifficulty>([](const std::string& path) -> std::shared_ptr<ScenarioDifficulty> {
        const auto file = gp::Assets::Resolve(path + ScenarioDifficulty::FILE_SUFFIX);
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            gp::Log::Error(gp::Str("difficulty table \"", path, "\": cannot read ", file.string()));
            return nullptr;
        }
        std::ostringstream text;
        text << in.rdbuf();
        try {
            return ScenarioDifficulty::Parse(text.str(), path);
        } catch (const gp::SerialError& e) {
            gp::Log::Error(gp::Str("difficulty table \"", path, "\": ", e.what()));
            return nullptr;
        }
    });
    return true;
}();

}  // namespace

GP_REFLECT(ScenarioDifficulty) { t.Field("Levels", &ScenarioDifficulty::Levels); }
