/*
 * Reads a difficulty table through its reflected field and registers that reader for the file
 * suffix, so the asset system can load such tables.
 */
#include "game/flow/ScenarioDifficulty.h"

#include "engine/reflect/Reflect.h"
#include "engine/scene/JsonAssets.h"

std::shared_ptr<ScenarioDifficulty> ScenarioDifficulty::Read(const gp::Json& json, const std::string& name) {
    auto table = std::make_shared<ScenarioDifficulty>();
    gp::ReadContext ctx;
    ctx.where = name;
    gp::Serializer<ScenarioDifficulty>::Read(*table, json, ctx);
    return table;
}

namespace {
// The flag exists for its initialiser, which registers the loader during static initialisation,
// without an explicit call.
const bool s_loader = [] {
    gp::JsonAssets::RegisterLoader<ScenarioDifficulty>(ScenarioDifficulty::FILE_SUFFIX, "difficulty table",
                                                       &ScenarioDifficulty::Read);
    return true;
}();
}  // namespace

GP_REFLECT(ScenarioDifficulty) { t.Field("Levels", &ScenarioDifficulty::Levels); }
