/*
 * Turns palette JSON into an object of the class its "type" key names. Static initialisers fill a
 * table of factories and register Read as the loader for the palette suffix; Read then looks up
 * the factory, makes the object and has its reflected fields filled in.
 */
#include "game/art/SimplePaletteScriptable.h"

#include <map>

#include "engine/reflect/Reflect.h"
#include "engine/scene/JsonAssets.h"

namespace {

// The map is built on first use, so a RegisterKind call from another source file's static
// initialiser finds it ready in whatever order the files initialise.
std::map<std::string, SimplePaletteScriptable::Factory>& Kinds() {
    static std::map<std::string, SimplePaletteScriptable::Factory> s_kinds;
    return s_kinds;
}

const bool s_loader = [] {
    gp::JsonAssets::RegisterLoader<SimplePaletteScriptable>(SimplePaletteScriptable::FILE_SUFFIX, "palette",
                                                            &SimplePaletteScriptable::Read);
    return true;
}();

}  // namespace

bool SimplePaletteScriptable::RegisterKind(const std::string& typeName, Factory factory) {
    // A second registration under the same name replaces the first.
    Kinds()[typeName] = std::move(factory);
    return true;
}

std::shared_ptr<SimplePaletteScriptable> SimplePaletteScriptable::Read(const gp::Json& json,
                                                                       const std::string& name) {
    if (!json.is_object()) throw gp::SerialError("expected an object, found " + gp::JsonTypeName(json));
    gp::Json fields = json;
    std::shared_ptr<SimplePaletteScriptable> palette;
    if (fields.contains("type")) {
        if (!fields["type"].is_string()) throw gp::SerialError("\"type\" must name a palette class");
        const std::string type = fields["type"].get<std::string>();
        auto kind = Kinds().find(type);
        if (kind == Kinds().end()) throw gp::SerialError("no palette class is called \"" + type + "\"");
        palette = kind->second();
        // Taken out of the copy because it selects the class and is not one of its fields.
        fields.erase("type");
    } else {
        palette = std::make_shared<SimplePaletteScriptable>();
    }
    gp::ReadContext ctx;
    ctx.where = name;
    // The fields belong to the palette's own class: read through a pointer to the whole object.
    gp::ReadStructFields(typeid(*palette), dynamic_cast<void*>(palette.get()), fields, ctx);
    return palette;
}

GP_REFLECT(SimplePaletteScriptable) {}
