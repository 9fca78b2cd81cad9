#pragma once
// One compiled and linked variant of a shader. It rebuilds itself in a new GL context and, when
// it fails to compile, logs once and stays unusable in that context.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gp {

class ShaderProgram {
public:
    enum class UniformKind { COLOR, FLOAT, TEXTURE, OTHER };
    // A uniform a material feeds: its GLSL name is the property name ("_Color", "_BumpMap").
    struct MaterialUniform {
        std::string name;
        UniformKind kind = UniformKind::OTHER;
        int location = -1;
        int textureUnit = -1;
    };
    // Locations of the uniforms the renderer sets itself; -1 where a shader does not use one.
    struct Builtins {
        int model = -1, normalMatrix = -1, view = -1, projection = -1, viewProjection = -1;
        int cameraPosition = -1, lightDirection = -1, lightColor = -1, ambient = -1, time = -1;
    };

    ShaderProgram(std::string label, std::string vertexSource, std::string fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Builds in the current context if needed; false when it cannot.
    bool Ensure() const;
    unsigned Handle() const { return m_handle; }
    const std::string& Label() const { return m_label; }
    const Builtins& BuiltinLocations() const { return m_builtins; }
    const std::vector<MaterialUniform>& MaterialUniforms() const { return m_uniforms; }
    int Location(std::string_view name) const;

private:
    bool Build() const;

    std::string m_label;
    std::string m_vertexSource, m_fragmentSource;
    mutable unsigned m_handle = 0;
    mutable std::uint64_t m_generation = 0;
    mutable bool m_failed = false;
    mutable Builtins m_builtins;
    mutable std::vector<MaterialUniform> m_uniforms;
    mutable std::vector<std::pair<std::string, int>> m_allUniforms;
};

}  // namespace gp
