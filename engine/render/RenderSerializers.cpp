/*
 * Converts render value types between JSON and memory, and registers the names that some enums and
 * struct fields carry in JSON. The Read methods for masks, rects, ranges, curves and particle
 * colours pick a branch by the JSON type they are given and throw SerialError for a shape they
 * don't know. The Write methods use a bare value where one is enough and a longer form otherwise.
 * Material slots and nested gradients go through other serializers, with the ReadContext handed on
 * to them.
 */
#include "engine/render/RenderSerializers.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/scene/Layers.h"

namespace gp {
namespace {

// Checks the type before the conversion so that the error can name the value at fault; `what` is
// used only for that message.
float Number(const Json& j, const char* what) {
    if (!j.is_number())
        throw SerialError(std::string("expected a number for ") + what + ", found " + JsonTypeName(j));
    return j.get<float>();
}

}  // namespace

void Serializer<MaterialSlot>::Read(MaterialSlot& v, const Json& j, ReadContext& ctx) {
    // Reads into a local pointer first, so v keeps its old slot if the inner Read throws.
    std::shared_ptr<Material> m;
    Serializer<std::shared_ptr<Material>>::Read(m, j, ctx);
    v = MaterialSlot(std::move(m));
}

Json Serializer<MaterialSlot>::Write(const MaterialSlot& v) {
    return Serializer<std::shared_ptr<Material>>::Write(v.Shared());
}

void Serializer<LayerMask>::Read(LayerMask& v, const Json& j, ReadContext&) {
    if (j.is_number_integer()) {
        // Goes through long long so that both signed and unsigned 32-bit spellings give the same
        // bits: -1 and 4294967295 both become 0xFFFFFFFF.
        v.value = static_cast<std::uint32_t>(j.get<long long>());
    } else if (j.is_string() && j.get<std::string>() == "Everything") {
        v.value = RenderLayers::EVERYTHING;
    } else if (j.is_string() && j.get<std::string>() == "Nothing") {
        v.value = 0;
    } else if (j.is_array()) {
        // The mask is built aside and stored only once the whole list is read, so a bad name
        // leaves v unchanged. Layers defined for earlier names in the list stay defined. An empty
        // list gives 0, the same as "Nothing", and a repeated name just sets its bit again.
        std::uint32_t mask = 0;
        for (const Json& name : j) {
            if (!name.is_string()) throw SerialError("expected layer names in the list");
            // As for an object's layer: a new name gets a free number.
            const int layer = Layers::Define(name.get<std::string>());
            if (layer < 0) throw SerialError("no free layer for \"" + name.get<std::string>() + "\"");
            mask |= RenderLayers::Mask(layer);
        }
        v.value = mask;
    } else {
        throw SerialError(
            "expected a layer mask (a number, \"Everything\", \"Nothing\" or a list of "
            "layer names), found " +
            JsonTypeName(j));
    }
}

void Serializer<ViewportRect>::Read(ViewportRect& v, const Json& j, ReadContext&) {
    if (j.is_array()) {
        if (j.size() != 4) throw SerialError("expected [x, y, width, height]");
        v = {Number(j[0], "x"), Number(j[1], "y"), Number(j[2], "width"), Number(j[3], "height")};
    } else if (j.is_object()) {
        // A key that is absent leaves that member as v had it, so {"height": 0.8} changes the
        // height alone. The array form replaces all four members.
        if (j.contains("x")) v.x = Number(j["x"], "x");
        if (j.contains("y")) v.y = Number(j["y"], "y");
        if (j.contains("width")) v.width = Number(j["width"], "width");
        if (j.contains("height")) v.height = Number(j["height"], "height");
    } else {
        throw SerialError("expected a rect [x, y, width, height], found " + JsonTypeName(j));
    }
}

void Serializer<FloatRange>::Read(FloatRange& v, const Json& j, ReadContext&) {
    if (j.is_number()) {
        v = FloatRange(j.get<float>());
    } else if (j.is_array() && j.size() == 2) {
        v = {Number(j[0], "min"), Number(j[1], "max")};
    } else if (j.is_object()) {
        // As with the rect's object form, an absent bound keeps the value already in v.
        if (j.contains("min")) v.min = Number(j["min"], "min");
        if (j.contains("max")) v.max = Number(j["max"], "max");
    } else {
        throw SerialError("expected a number or [min, max], found " + JsonTypeName(j));
    }
}

Json Serializer<FloatRange>::Write(const FloatRange& v) {
    if (v.IsConstant()) return v.min;
    return Json::array({v.min, v.max});
}

void Serializer<Curve>::Read(Curve& v, const Json& j, ReadContext&) {
    if (j.is_number()) {
        v = Curve(j.get<float>());
        return;
    }
    // An empty list is refused here, so a curve read from a list has at least one key.
    if (!j.is_array() || j.empty())
        throw SerialError("expected a number or a list of keys, found " + JsonTypeName(j));
    // Keys are gathered in file order and may mix the two spellings. Any bad key throws before v
    // is assigned.
    std::vector<CurveKey> keys;
    for (const Json& k : j) {
        if (k.is_array() && k.size() == 2) {
            keys.push_back({Number(k[0], "a key's time"), Number(k[1], "a key's value")});
        } else if (k.is_object() && k.contains("time") && k.contains("value")) {
            keys.push_back({Number(k["time"], "a key's time"), Number(k["value"], "a key's value")});
        } else {
            throw SerialError("expected a key [time, value] or {\"time\": t, \"value\": v}");
        }
    }
    v = Curve(std::move(keys));
}

Json Serializer<Curve>::Write(const Curve& v) {
    // A single key is written as its bare value and its time is dropped. Two keys such as (0, 1)
    // and (1, 0) become [[0, 1], [1, 0]].
    if (v.Keys().size() == 1) return v.Keys()[0].value;
    Json out = Json::array();
    for (const CurveKey& k : v.Keys()) out.push_back(Json::array({k.time, k.value}));
    return out;
}

void Serializer<ParticleColor>::Read(ParticleColor& v, const Json& j, ReadContext& ctx) {
    if (j.is_string() || j.is_array()) {
        v = ParticleColor(ParseColor(j));
        return;
    }
    if (!j.is_object()) throw SerialError("expected a colour or {\"mode\": ..., \"gradient\": ...}");
    // Starts from a default value, not from v: keys that are absent take the defaults, and a throw
    // further down leaves v as it was.
    ParticleColor out;
    if (j.contains("gradient")) {
        Serializer<Gradient>::Read(out.gradient, j["gradient"], ctx);
        // Giving a gradient implies GRADIENT mode. The "mode" key must be read after this, so that
        // {"mode": "RANDOM_COLOR", "gradient": ...} ends as RANDOM_COLOR.
        out.mode = ParticleColorMode::GRADIENT;
    }
    if (j.contains("color")) out.color = ParseColor(j["color"]);
    if (j.contains("mode")) Serializer<ParticleColorMode>::Read(out.mode, j["mode"], ctx);
    v = std::move(out);
}

Json Serializer<ParticleColor>::Write(const ParticleColor& v) {
    // Only the part that the mode uses is written: COLOR drops the gradient, and the other modes
    // drop the plain colour.
    if (v.mode == ParticleColorMode::COLOR) return Serializer<Color>::Write(v.color);
    return Json{{"mode", Serializer<ParticleColorMode>::Write(v.mode)},
                {"gradient", Serializer<Gradient>::Write(v.gradient)}};
}

}  // namespace gp

// The strings are the spellings used in JSON, so changing one changes the format of existing data.
GP_REFLECT_ENUM(gp::GradientMode, {{"BLEND", gp::GradientMode::BLEND}, {"FIXED", gp::GradientMode::FIXED}});
GP_REFLECT_ENUM(gp::ParticleColorMode, {{"COLOR", gp::ParticleColorMode::COLOR},
                                        {"GRADIENT", gp::ParticleColorMode::GRADIENT},
                                        {"RANDOM_COLOR", gp::ParticleColorMode::RANDOM_COLOR}});
GP_REFLECT_ENUM(gp::ClearMode, {{"COLOR", gp::ClearMode::COLOR},
                                {"DEPTH_ONLY", gp::ClearMode::DEPTH_ONLY},
                                {"NOTHING", gp::ClearMode::NOTHING}});

GP_REFLECT(gp::GradientColorKey) {
    t.Field("color", &gp::GradientColorKey::color);
    t.Field("time", &gp::GradientColorKey::time);
}
GP_REFLECT(gp::GradientAlphaKey) {
    t.Field("alpha", &gp::GradientAlphaKey::alpha);
    t.Field("time", &gp::GradientAlphaKey::time);
}
// The key lists are made of the two key structs registered above, each field under its own JSON
// name.
GP_REFLECT(gp::Gradient) {
    t.Field("mode", &gp::Gradient::mode);
    t.Field("colorKeys", &gp::Gradient::colorKeys);
    t.Field("alphaKeys", &gp::Gradient::alphaKeys);
}
