#pragma once
// Authored data assets of the template (upgrade curves, experience tables): a registered class
// read field by field from "assets/<Path>.asset.json" and shared through the asset cache, so a
// field `std::shared_ptr<ExpData> m_xpData` is authored as "m_xpData": "Data/Experience/Levels".
//
//   GP_REFLECT(LMGameplay::ExpData) { t.Field("levelData", &ExpData::levelData); }
//   static const bool s_loader = LMGameplay::DataAsset::RegisterLoader<LMGameplay::ExpData>();
//
// A file that is missing or not JSON, or a field that cannot be read, logs one error with the
// file and the field; the asset then does not load and the field that named it stays none.
#include <memory>
#include <string>
#include <typeindex>

#include "engine/scene/Assets.h"

namespace LMGameplay {

class DataAsset {
public:
    static constexpr const char* SUFFIX = ".asset.json";

    template <class T>
    static bool RegisterLoader() {
        gp::Assets::RegisterLoader<T>([](const std::string& path) -> std::shared_ptr<T> {
            auto asset = std::make_shared<T>();
            if (!Read(typeid(T), asset.get(), path)) return nullptr;
            return asset;
        });
        return true;
    }

    // Reads the registered fields of `value` (of `type`) from the file at `path`; false with one
    // logged error when it cannot.
    static bool Read(std::type_index type, void* value, const std::string& path);
};

}  // namespace LMGameplay
