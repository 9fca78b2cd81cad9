/*
 * Keeps a material's own colours, numbers, textures, keywords and render state on top of a shared
 * shader. Colours and floats are looked up here first, then among the shader's defaults, then fall
 * back to a fixed value. Changes to a stored value or keyword raise m_revision, while setting what
 * is already there leaves it alone. Keywords are also kept joined as one key, which picks the
 * shader variant.
 */
#include "engine/render/Material.h"

#include "engine/base/Log.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace gp {

Material::Material(std::shared_ptr<Shader> shader, std::string name)
    : m_name(std::move(name)), m_shader(std::move(shader)) {
    if (m_shader) m_state = m_shader->DefaultState();
}

std::shared_ptr<Material> Material::Create(const std::string& shaderName, std::string name) {
    // An unknown shader gives a null material, so callers must check the result. An empty name
    // falls back to the shader's name.
    auto shader = Shader::Find(shaderName);
    if (!shader) return nullptr;
    return std::make_shared<Material>(std::move(shader), name.empty() ? shaderName : std::move(name));
}

std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    // The suffix is added each time: cloning a clone of "Wall" gives "Wall (Instance) (Instance)".
    copy->m_name = m_name + " (Instance)";
    return copy;
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    m_shader = std::move(shader);
    // The render state starts over from the new shader's defaults, so earlier changes to it are
    // lost. Colours, floats, textures and keywords stay and apply to the new shader by name.
    m_state = m_shader ? m_shader->DefaultState() : RenderState{};
    ++m_revision;
}

void Material::SetColor(std::string_view name, Color value) {
    auto it = m_colors.find(name);
    if (it == m_colors.end()) {
        m_colors.emplace(std::string(name), value);
    } else if (it->second != value) {
        it->second = value;
    } else {
        // An equal value returns before the revision is raised.
        return;
    }
    ++m_revision;
}

Color Material::GetColor(std::string_view name) const {
    if (auto it = m_colors.find(name); it != m_colors.end()) return it->second;
    // A property of the same name but another type does not count, and the result is then white.
    if (m_shader)
        if (const ShaderProperty* p = m_shader->FindProperty(name); p && p->type == ShaderPropertyType::COLOR)
            return {p->value.x, p->value.y, p->value.z, p->value.w};
    return Color::White();
}

void Material::SetFloat(std::string_view name, float value) {
    auto it = m_floats.find(name);
    if (it == m_floats.end()) {
        m_floats.emplace(std::string(name), value);
    } else if (it->second != value) {
        it->second = value;
    } else {
        return;
    }
    ++m_revision;
}

float Material::GetFloat(std::string_view name) const {
    if (auto it = m_floats.find(name); it != m_floats.end()) return it->second;
    if (m_shader)
        if (const ShaderProperty* p = m_shader->FindProperty(name); p && p->type == ShaderPropertyType::FLOAT)
            return p->value.x;
    return 0.0f;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    // A null texture still leaves an entry under the name, so HasProperty answers true for it
    // afterwards.
    std::shared_ptr<Texture>& slot = m_textures[std::string(name)];
    if (slot != texture) ++m_revision;
    slot = std::move(texture);
}

// Unlike colours and floats, textures have no shader default to fall back on: a name that was not
// set gives null.
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    if (auto it = m_textures.find(name); it != m_textures.end()) return it->second;
    return nullptr;
}

bool Material::HasProperty(std::string_view name) const {
    if (m_colors.count(name) || m_floats.count(name) || m_textures.count(name)) return true;
    return m_shader && m_shader->FindProperty(name);
}

void Material::EnableKeyword(std::string_view keyword) {
    // The insertion reports whether the keyword is new; enabling it twice neither rebuilds the key
    // nor raises the revision.
    if (m_keywords.emplace(keyword).second) {
        RebuildKeywordKey();
        ++m_revision;
    }
}

void Material::DisableKeyword(std::string_view keyword) {
    auto it = m_keywords.find(keyword);
    if (it == m_keywords.end()) return;
    m_keywords.erase(it);
    RebuildKeywordKey();
    ++m_revision;
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return m_keywords.find(keyword) != m_keywords.end();
}

// Must run after every change to m_keywords, because Program uses the stored key and not the set.
// Two keywords A and B are joined by one space; no keywords give an empty key.
void Material::RebuildKeywordKey() {
    m_keywordKey.clear();
    for (const std::string& k : m_keywords) {
        if (!m_keywordKey.empty()) m_keywordKey += ' ';
        m_keywordKey += k;
    }
}

int Material::GetRenderQueue() const {
    // A negative queue means the state sets none, and the blend mode then decides; zero is a valid
    // queue.
    if (m_state.queue >= 0) return m_state.queue;
    return m_state.blend == BlendMode::OPAQUE ? RENDER_QUEUE_GEOMETRY : RENDER_QUEUE_TRANSPARENT;
}

const ShaderProgram* Material::Program(bool instanced) const {
    // The variant is asked for on each call, so a new shader or keyword takes effect at the next
    // one. Without a shader the result is null.
    return m_shader ? m_shader->Variant(m_keywordKey, instanced) : nullptr;
}

}  // namespace gp
