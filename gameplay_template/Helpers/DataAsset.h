#pragma once
// Authored data assets of the template (upgrade curves, experience tables): a registered class
// read field by field from "assets/<Path>.asset.json" and shared through the asset cache, so a
// field `std::shared_ptr<ExpData> m_xpData` is authored as "m_xpData": "Data/Experience/Levels".
//
//   GP_REFLECT(LMGameplay::ExpData) { t.Field("levelData", &ExpData::levelData); }
//   static const bool s_loader = LMGameplay::DataAsset::RegisterLoader<LMGameplay::ExpData>("experience
//   table");
//
// A file that is missing or not JSON, or a field that cannot be read, logs one error with the
// path; the asset then does not load and the field that named it stays none.
#include <memory>
#include <string>

#include "engine/reflect/Serializers.h"
#include "engine/scene/JsonAssets.h"

namespace LMGameplay {

class DataAsset {
public:
    static constexpr const char* SUFFIX = ".asset.json";

    // `what` names the kind in messages.
    template <class T>
    static bool RegisterLoader(std::string what) {
        gp::JsonAssets::RegisterLoader<T>(SUFFIX, std::move(what),
                                          [](const nlohmann::json& json, const std::string& path) {
                                              auto asset = std::make_shared<T>();
                                              gp::ReadContext ctx;
                                              ctx.where = path + SUFFIX;
                                              gp::ReadStructFields(typeid(T), asset.get(), json, ctx);
                                              return asset;
                                          });
        return true;
    }
};

}  // namespace LMGameplay
