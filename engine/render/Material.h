#pragma once
// A shader with its property values (colours, floats, textures by name), keywords and render
// state. Materials are shared by reference: every renderer that holds the same material shows a
// change to it at once. Clone() makes an independent instance for one object.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/render/RenderState.h"

namespace gp {

class Shader;
class ShaderProgram;
class Texture;

class Material {
public:
    // Name of the main colour, which SetColor(Color) / GetColor() address.
    static constexpr const char* COLOR = "_Color";

    explicit Material(std::shared_ptr<Shader> shader, std::string name = "");
    // Null (logged) when the shader cannot be found.
    static std::shared_ptr<Material> Create(const std::string& shaderName, std::string name = "");

    // An independent copy with the same values, named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::shared_ptr<Shader>& GetShader() const { return m_shader; }
    // Keeps the values; the render state goes back to the new shader's defaults.
    void SetShader(std::shared_ptr<Shader> shader);

    // Values not set on the material read as the shader's defaults (white, 0, no texture when the
    // shader does not declare the property).
    void SetColor(std::string_view name, Color value);
    void SetColor(Color value) { SetColor(COLOR, value); }
    Color GetColor(std::string_view name) const;
    Color GetColor() const { return GetColor(COLOR); }
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    // Set on the material or declared by its shader.
    bool HasProperty(std::string_view name) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::set<std::string, std::less<>>& Keywords() const { return m_keywords; }

    BlendMode GetBlendMode() const { return m_state.blend; }
    void SetBlendMode(BlendMode mode) { m_state.blend = mode; }
    CullMode GetCullMode() const { return m_state.cull; }
    void SetCullMode(CullMode mode) { m_state.cull = mode; }
    bool GetDepthWrite() const { return m_state.depthWrite; }
    void SetDepthWrite(bool on) { m_state.depthWrite = on; }
    bool GetDepthTest() const { return m_state.depthTest; }
    void SetDepthTest(bool on) { m_state.depthTest = on; }
    int GetRenderQueue() const;
    void SetRenderQueue(int queue) { m_state.queue = queue; }  // -1: by blend mode

    // Grows with every change of the shader, a property value or the keywords: what was drawn with
    // an earlier revision looks different now.
    std::uint64_t Revision() const { return m_revision; }

    // For the renderer: the compiled variant for the current keywords; null when it does not build.
    const ShaderProgram* Program(bool instanced) const;
    const std::map<std::string, Color, std::less<>>& Colors() const { return m_colors; }
    const std::map<std::string, float, std::less<>>& Floats() const { return m_floats; }
    const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Textures() const {
        return m_textures;
    }

private:
    void RebuildKeywordKey();

    std::string m_name;
    std::shared_ptr<Shader> m_shader;
    std::map<std::string, Color, std::less<>> m_colors;
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> m_textures;
    std::set<std::string, std::less<>> m_keywords;
    std::string m_keywordKey;
    RenderState m_state;
    std::uint64_t m_revision = 0;
};

}  // namespace gp
