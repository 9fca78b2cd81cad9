#pragma once
// A GLSL 330 core shader from one file in assets/shaders. The file holds both stages, each under
// `#ifdef VERTEX` / `#ifdef FRAGMENT`, may `#include "Other.glsl"`, and declares its material
// properties and render-state defaults with pragmas:
//
//   #pragma property color _Color 1 1 1 1
//   #pragma property float _Glossiness 0.4
//   #pragma property texture _BumpMap normal      (white, black or normal when a material has none)
//   #pragma cull off | back | front
//   #pragma blend opaque | alpha | additive
//   #pragma queue 3000
//   #pragma zwrite off
//   #pragma ztest off
//
// Keywords become #define lines; each keyword set (and instanced drawing, INSTANCING) is its own
// compiled variant, built on first use.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/RenderState.h"

namespace gp {

class ShaderProgram;

enum class ShaderPropertyType { COLOR, FLOAT, TEXTURE };
enum class DefaultTexture { WHITE, BLACK, NORMAL };

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::FLOAT;
    Vec4 value{0, 0, 0, 0};  // colour, or the float in x
    DefaultTexture texture = DefaultTexture::WHITE;
};

class Shader {
public:
    // Loads <directory>/<name>.glsl once and keeps it; null (logged once) when the file is missing
    // or does not parse.
    static std::shared_ptr<Shader> Find(const std::string& name);
    // Includes resolve against the shader directory.
    static std::shared_ptr<Shader> FromSource(std::string name, const std::string& source);

    static void SetDirectory(std::filesystem::path directory);
    static const std::filesystem::path& Directory();
    static void ClearCache();

    ~Shader();

    const std::string& Name() const { return m_name; }
    const std::vector<ShaderProperty>& Properties() const { return m_properties; }
    const ShaderProperty* FindProperty(std::string_view name) const;
    const RenderState& DefaultState() const { return m_state; }

    // `keywords`: sorted, space separated ("_NORMALMAP"). Null when the variant does not build.
    const ShaderProgram* Variant(const std::string& keywords, bool instanced) const;

private:
    Shader() = default;
    bool Parse(const std::string& source, std::string* error);
    bool Expand(const std::string& file, const std::string& text, int depth, std::string* out,
                std::string* error);

    std::string m_name;
    std::string m_body;                // includes expanded, pragmas blanked
    std::vector<std::string> m_files;  // source-string numbers of #line, for error messages
    std::vector<ShaderProperty> m_properties;
    RenderState m_state;
    mutable std::unordered_map<std::string, std::unique_ptr<ShaderProgram>> m_variants;
};

}  // namespace gp
