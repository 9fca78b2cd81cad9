#include "game/art/SimplePaletteScriptable.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Assets.h"

namespace {

std::map<std::string, SimplePaletteScriptable::Factory>& Kinds() {
    static std::map<std::string, SimplePaletteScriptable::Factory> s_kinds;
    return s_kinds;
}

}  // namespace

bool SimplePaletteScriptable::RegisterKind(const std::string& typeName, Factory factory) {
    Kinds()[typeName] = std::move(factory);
    return true;
}

std::shared_ptr<SimplePaletteScriptable> SimplePaletteScriptable::Parse(const std::string& text,
                                                                        const std::string& name) {
    gp::Json json = gp::Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) throw gp::SerialError("not a JSON object");
    std::shared_ptr<SimplePaletteScriptable> palette;
    if (json.contains("type")) {
        if (!json["type"].is_string()) throw gp::SerialError("\"type\" must name a palette class");
        const std::string type = json["type"].get<std::string>();
        auto kind = Kinds().find(type);
        if (kind == Kinds().end()) throw gp::SerialError("no palette class is called \"" + type + "\"");
        palette = kind->second();
        json.erase("type");
    } else {
        palette = std::make_shared<SimplePaletteScriptable>();
    }
    gp::ReadContext ctx;
    ctx.where = name;
    // The fields belong to the palette's own class: read through a pointer to the whole object.
    gp::ReadStructFields(typeid(*palette), dynamic_cast<void*>(palette.get()), json, ctx);
    return palette;
}

namespace {

const bool s_loader = [] {
    gp::Assets::RegisterLoader<SimplePaletteScriptable>(
        [](const std::string& path) -> std::shared_ptr<SimplePaletteScriptable> {
            const auto file = gp::Assets::Resolve(path + SimplePaletteScriptable::FILE_SUFFIX);
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                gp::Log::Error(gp::Str("palette \"", path, "\": cannot read ", file.string()));
                return nullptr;
            }
            std::ostringstream text;
            text << in.rdbuf();
            try {
                return SimplePaletteScriptable::Parse(text.str(), path);
            } catch (const gp::SerialError& e) {
                gp::Log::Error(gp::Str("palette \"", path, "\": ", e.what()));
                return nullptr;
            }
        });
    return true;
}();

}  // namespace

GP_REFLECT(SimplePaletteScriptable) {}
