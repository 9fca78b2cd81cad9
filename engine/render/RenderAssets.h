#pragma once
// Loaders for render assets by path (relative to the assets folder), registered with Assets:
//
//   Texture   "Textures/Paper" reads Textures/Paper.png; "Builtin/White", "Builtin/Black",
//             "Builtin/FlatNormal" and "Builtin/SoftDot" are made in code, and so is any texture
//             that a module adds under a path of its own with AddMadeTexture.
//   Mesh      "Builtin/Quad", "Builtin/Cube", "Builtin/Cylinder", "Builtin/Sphere",
//             "Builtin/Capsule", "Builtin/Flake", "Builtin/Plane".
//   Material  "Builtin/Particle" (soft dots) and "Builtin/Line" (plain), both on the Particle
//             shader, are made in code; "Materials/Glitter" reads Materials/Glitter.material.json:
//
//     { "shader": "Paper",
//       "colors": { "_Color": [1, 1, 1, 0.8] },        (or "#RRGGBB" / "#RRGGBBAA")
//       "floats": { "_Glossiness": 0.6 },
//       "textures": { "_BumpMap": "Builtin/FlatNormal" },
//       "keywords": ["_NORMALMAP"],
//       "blend": "alpha", "cull": "off", "queue": 3000, "zwrite": false, "ztest": true }
//
// Every key but "shader" is optional. Loading the same path twice gives the same (shared) object.
#include <functional>
#include <memory>
#include <string>

namespace gp {

class Material;
class Texture;

class RenderAssets {
public:
    static void RegisterLoaders();
    // A texture made in code under `path`, made on its first load (and again after the cache is
    // cleared). For a module's own textures, registered from a static initialiser as asset loaders
    // are; the engine's own "Builtin/" textures above cannot be taken over.
    static void AddMadeTexture(const std::string& path, std::function<std::shared_ptr<Texture>()> make);
    // Parses material JSON text; null (with *error) when it is not a material.
    static std::shared_ptr<Material> ParseMaterial(const std::string& json, const std::string& name,
                                                   std::string* error);
};

}  // namespace gp
