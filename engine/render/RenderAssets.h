#pragma once
// Loaders for render assets by path (relative to the assets folder), registered with Assets:
//
//   Texture   "Textures/Paper" reads Textures/Paper.png; "Builtin/White", "Builtin/Black",
//             "Builtin/FlatNormal", "Builtin/GlueNormal", "Builtin/GlitterNormal" and
//             "Builtin/SoftDot" are made in code.
//   Mesh      "Builtin/Quad", "Builtin/Cube", "Builtin/Cylinder", "Builtin/Sphere",
//             "Builtin/Capsule", "Builtin/Flake", "Builtin/Plane".
//   Material  "Builtin/Particle" (soft dots) and "Builtin/Line" (plain), both on the Particle
//             shader, are made in code; "Materials/Glitter" reads Materials/Glitter.material.json:
//
//     { "shader": "Paper",
//       "colors": { "_Color": [1, 1, 1, 0.8] },        (or "#RRGGBB" / "#RRGGBBAA")
//       "floats": { "_Glossiness": 0.6 },
//       "textures": { "_BumpMap": "Builtin/GlueNormal" },
//       "keywords": ["_NORMALMAP"],
//       "blend": "alpha", "cull": "off", "queue": 3000, "zwrite": false, "ztest": true }
//
// Every key but "shader" is optional. Loading the same path twice gives the same (shared) object.
#include <memory>
#include <string>

namespace gp {

class Material;

class RenderAssets {
public:
    static void RegisterLoaders();
    // Parses material JSON text; null (with *error) when it is not a material.
    static std::shared_ptr<Material> ParseMaterial(const std::string& json, const std::string& name,
                                                   std::string* error);
};

}  // namespace gp
