#pragma once
// Assets kept as JSON files: assets/<Path><suffix>, loaded by path without the suffix. The module
// that owns the type gives the parse step; a file that cannot be read, is not JSON or does not
// parse (SerialError) is logged once with its path and loads as none.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/reflect/ValueType.h"
#include "engine/scene/Assets.h"

namespace gp {

class JsonAssets {
public:
    template <class A>
    using Parser = std::function<std::shared_ptr<A>(const nlohmann::json& json, const std::string& path)>;

    // `what` names the kind in messages ("palette").
    template <class A>
    static void RegisterLoader(std::string suffix, std::string what, Parser<A> parse) {
        Assets::RegisterLoader<A>([suffix, what, parse](const std::string& path) -> std::shared_ptr<A> {
            nlohmann::json json;
            if (!Read(path + suffix, what, path, json)) return nullptr;
            try {
                return parse(json, path);
            } catch (const SerialError& e) {
                Report(what, path, e.what());
                return nullptr;
            }
        });
    }

private:
    static bool Read(const std::string& file, const std::string& what, const std::string& path,
                     nlohmann::json& out);
    static void Report(const std::string& what, const std::string& path, const std::string& message);
};

}  // namespace gp
