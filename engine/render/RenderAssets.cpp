/*
 * Turns asset paths into textures, meshes and materials. Static initialisation registers one
 * loader per type with Assets, and later loads by path arrive at those functions. LoadMaterial
 * reads a file and hands its text to ParseMaterial, which asks Assets for the textures it names
 * and so comes back through LoadTexture. Materials and meshes that cannot be made are logged here
 * and returned as null.
 */
#include "engine/render/RenderAssets.h"

#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Assets.h"

namespace gp {
namespace {

using Json = nlohmann::json;

// The size test comes first because the unsigned subtraction would wrap for a string shorter than
// the suffix.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The map is a local static, built on the first call, so a static initialiser in another source
// file can add to it whatever the initialisation order.
std::map<std::string, std::function<std::shared_ptr<Texture>()>>& MadeTextures() {
    static std::map<std::string, std::function<std::shared_ptr<Texture>()>> s_made;
    return s_made;
}

// The fixed names are compared first, then the added makers, then the path is taken as a file. An
// entry added under one of the four fixed names is therefore never reached.
std::shared_ptr<Texture> LoadTexture(const std::string& path) {
    if (path == "Builtin/White") return Texture::White();
    if (path == "Builtin/Black") return Texture::Black();
    if (path == "Builtin/FlatNormal") return Texture::FlatNormal();
    if (path == "Builtin/SoftDot") return ProceduralTextures::SoftDot();
    if (auto made = MadeTextures().find(path); made != MadeTextures().end()) return made->second();
    // "Textures/Paper" and "Textures/Paper.png" resolve to the same file.
    return Texture::Load(Assets::Resolve(EndsWith(path, ".png") ? path : path + ".png"));
}

std::shared_ptr<Mesh> LoadMesh(const std::string& path) {
    if (path == "Builtin/Quad") return MeshPrimitives::Quad();
    if (path == "Builtin/Cube") return MeshPrimitives::Box();
    if (path == "Builtin/Cylinder") return MeshPrimitives::Cylinder();
    if (path == "Builtin/Sphere") return MeshPrimitives::Sphere();
    if (path == "Builtin/Capsule") return MeshPrimitives::Capsule();
    if (path == "Builtin/Flake") return MeshPrimitives::Flake();
    if (path == "Builtin/Plane") return MeshPrimitives::Plane();
    Log::Error(Str("mesh \"", path, "\": only the built-in meshes exist"));
    return nullptr;
}

// Writes *out only on success. Array components are taken as they are, without clamping, so values
// above 1 pass through; a missing fourth one means alpha 1.
bool ParseColor(const Json& j, Color* out) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (const Json& v : j)
            if (!v.is_number()) return false;
        *out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
                j.size() == 4 ? j[3].get<float>() : 1.0f};
        return true;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        // The cast matters: isxdigit is undefined for negative char values, which non-ASCII bytes
        // can give.
        for (std::size_t i = 1; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
        unsigned v[4] = {0, 0, 0, 255};
        // Two digits per channel: "#FF8000" has three pairs, giving 255, 128 and 0, while alpha
        // keeps its preset 255. The result is about (1, 0.502, 0, 1).
        for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i)
            Numbers::Parse(std::string_view(s).substr(1 + i * 2, 2), v[i], 16);  // checked digits above
        *out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
        return true;
    }
    return false;
}

// The defaults of particle systems and line renderers that have no material of their own.
std::shared_ptr<Material> BuiltinMaterial(const std::string& path) {
    const bool particle = path == "Builtin/Particle";
    // Null for any other name; LoadMaterial turns that into the logged error.
    if (!particle && path != "Builtin/Line") return nullptr;
    auto m = Material::Create("Particle", path);
    if (m && particle) m->SetTexture("_MainTex", Assets::Load<Texture>("Builtin/SoftDot"));
    return m;
}

std::shared_ptr<Material> LoadMaterial(const std::string& path) {
    // The whole prefix is reserved: an unknown name under it fails here and is never looked up as
    // a file.
    if (path.starts_with("Builtin/")) {
        auto m = BuiltinMaterial(path);
        if (!m) Log::Error(Str("material \"", path, "\": there is no such built-in material"));
        return m;
    }
    const auto file = Assets::Resolve(path + ".material.json");
    std::string text;
    std::string error;
    // The read is capped at MAX_ASSET_FILE_BYTES, and `error` carries the reason into the log.
    // ParseMaterial reuses the same string for its own failures.
    if (!Files::ReadBounded(file, Files::MAX_ASSET_FILE_BYTES, &text, &error)) {
        Log::Error(Str("material \"", path, "\": ", error));
        return nullptr;
    }
    auto material = RenderAssets::ParseMaterial(text, path, &error);
    if (!material) Log::Error(Str("material \"", path, "\": ", error));
    return material;
}

// The value itself carries no information; its initialiser exists to run RegisterLoaders during
// static initialisation.
const bool s_registered = [] {
    RenderAssets::RegisterLoaders();
    return true;
}();

}  // namespace

// Adding the same path again replaces the earlier maker. `make` must hold a callable, because
// LoadTexture invokes it unchecked and an empty std::function throws.
void RenderAssets::AddMadeTexture(const std::string& path, std::function<std::shared_ptr<Texture>()> make) {
    MadeTextures()[path] = std::move(make);
}

void RenderAssets::RegisterLoaders() {
    Assets::RegisterLoader<Texture>(LoadTexture);
    Assets::RegisterLoader<Mesh>(LoadMesh);
    Assets::RegisterLoader<Material>(LoadMaterial);
}

// Fails with null only when the text is not a JSON object, "shader" is missing or not a string, or
// the shader is not found. `error` is written without a check, so it must not be null.
std::shared_ptr<Material> RenderAssets::ParseMaterial(const std::string& text, const std::string& name,
                                                      std::string* error) {
    // The last argument turns exceptions off; malformed text gives a discarded value, tested next.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        *error = "not a JSON object";
        return nullptr;
    }
    // contains() must come before the index: on a non-const object, operator[] inserts a null
    // entry for a missing key.
    if (!j.contains("shader") || !j["shader"].is_string()) {
        *error = "\"shader\" must name a shader";
        return nullptr;
    }
    auto shader = Shader::Find(j["shader"].get<std::string>());
    if (!shader) {
        *error = "no shader \"" + j["shader"].get<std::string>() + "\"";
        return nullptr;
    }
    auto m = std::make_shared<Material>(shader, name);
    // A bad entry is reported and skipped; the rest of the material still loads.
    auto warn = [&](const std::string& what) { Log::Warning(Str("material \"", name, "\": ", what)); };
    // A section of the wrong type is skipped without a warning, here and in the sections below;
    // warnings are for bad entries inside a valid section.
    if (j.contains("colors") && j["colors"].is_object()) {
        for (auto& [key, value] : j["colors"].items()) {
            Color c;
            if (ParseColor(value, &c)) {
                m->SetColor(key, c);
            } else {
                warn("colour " + key + " is not [r, g, b(, a)] or \"#RRGGBB(AA)\"");
            }
        }
    }
    if (j.contains("floats") && j["floats"].is_object()) {
        for (auto& [key, value] : j["floats"].items()) {
            if (value.is_number()) {
                m->SetFloat(key, value.get<float>());
            } else {
                warn("float " + key + " is not a number");
            }
        }
    }
    if (j.contains("textures") && j["textures"].is_object()) {
        for (auto& [key, value] : j["textures"].items()) {
            // A value that is not a string becomes null and shares the warning for a failed load.
            std::shared_ptr<Texture> t =
                value.is_string() ? Assets::Load<Texture>(value.get<std::string>()) : nullptr;
            if (t) {
                m->SetTexture(key, t);
            } else {
                warn("texture " + key + " cannot be loaded");
            }
        }
    }
    // Entries that are not strings are passed over silently.
    if (j.contains("keywords") && j["keywords"].is_array()) {
        for (const Json& k : j["keywords"])
            if (k.is_string()) m->EnableKeyword(k.get<std::string>());
    }
    // An unknown word leaves the blend mode the material was constructed with; "cull" below works
    // the same way.
    if (j.contains("blend") && j["blend"].is_string()) {
        const std::string b = j["blend"].get<std::string>();
        if (b == "alpha")
            m->SetBlendMode(BlendMode::ALPHA);
        else if (b == "additive")
            m->SetBlendMode(BlendMode::ADDITIVE);
        else if (b == "opaque")
            m->SetBlendMode(BlendMode::OPAQUE);
        else
            warn("blend \"" + b + "\" is not opaque, alpha or additive");
    }
    if (j.contains("cull") && j["cull"].is_string()) {
        const std::string c = j["cull"].get<std::string>();
        if (c == "off")
            m->SetCullMode(CullMode::OFF);
        else if (c == "back")
            m->SetCullMode(CullMode::BACK);
        else if (c == "front")
            m->SetCullMode(CullMode::FRONT);
        else
            warn("cull \"" + c + "\" is not back, front or off");
    }
    // Needs a JSON integer: 3000 is used, but 3000.0 counts as floating point and is ignored.
    // Likewise the two depth flags take true or false, not 0 or 1.
    if (j.contains("queue") && j["queue"].is_number_integer()) m->SetRenderQueue(j["queue"].get<int>());
    if (j.contains("zwrite") && j["zwrite"].is_boolean()) m->SetDepthWrite(j["zwrite"].get<bool>());
    if (j.contains("ztest") && j["ztest"].is_boolean()) m->SetDepthTest(j["ztest"].get<bool>());
    return m;
}

}  // namespace gp
