#include "engine/render/Shader.h"

#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Assets.h"

namespace gp {
namespace {

std::filesystem::path& DirectoryRef() {
    static std::filesystem::path dir = std::filesystem::path(GP_SOURCE_DIR) / "assets" / "shaders";
    return dir;
}

// Holds null for names that failed, so a lookup must tell a missing entry from a null one.
std::map<std::string, std::shared_ptr<Shader>>& Cache() {
    static std::map<std::string, std::shared_ptr<Shader>> cache;
    return cache;
}

// A shader file by its authored name, which must stay inside the shader folder.
bool ReadShaderFile(const std::string& name, std::string* out, std::string* error) {
    std::filesystem::path path;
    if (!Assets::JoinInside(Shader::Directory(), name, &path, error)) return false;
    return Files::ReadBounded(path, Files::MAX_ASSET_FILE_BYTES, out, error);
}

// A number of a #pragma line; throws, as the parse of a bad default has always failed the shader.
template <class T>
T Number(const std::string& word) {
    // Throws std::invalid_argument through Expand; Parse catches it and turns it into an ordinary
    // failure.
    T value{};
    if (Numbers::Parse(word, value) != Numbers::Result::OK) throw std::invalid_argument(word);
    return value;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

}  // namespace

// Defined here because destroying the variants' unique_ptrs needs the full ShaderProgram type,
// which the header only declares.
Shader::~Shader() = default;

// Names already in the cache keep what they loaded until ClearCache is called.
void Shader::SetDirectory(std::filesystem::path directory) { DirectoryRef() = std::move(directory); }
const std::filesystem::path& Shader::Directory() { return DirectoryRef(); }
// Shaders still held by a shared_ptr elsewhere live on; only the next Find reads the file again.
void Shader::ClearCache() { Cache().clear(); }

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string source;
    std::string error;
    // A shader that does not load is remembered as none, so that the materials on it report their
    // own error without repeating the shader's.
    if (!ReadShaderFile(name + ".glsl", &source, &error)) {
        Log::Error(Str("shader ", ShortText(name), ": ", error));
        cache[name] = nullptr;
        return nullptr;
    }
    // May be null when the source does not parse, and is cached all the same, so the error is
    // logged once.
    auto shader = FromSource(name, source);
    cache[name] = shader;
    return shader;
}

std::shared_ptr<Shader> Shader::FromSource(std::string name, const std::string& source) {
    std::shared_ptr<Shader> shader(new Shader());
    shader->m_name = std::move(name);
    std::string error;
    if (!shader->Parse(source, &error)) {
        Log::Error(Str("shader ", shader->m_name, ": ", error));
        return nullptr;
    }
    return shader;
}

bool Shader::Expand(const std::string& file, const std::string& text, int depth, std::string* out,
                    std::string* error) {
    // The root file has depth 0, so includes may nest eight deep. This is also what ends a file
    // that includes itself.
    if (depth > 8) {
        *error = "includes nest too deeply at " + file;
        return false;
    }
    // An index is given per inclusion, not per file name: a file included twice takes two entries.
    // The index is kept in a local because nested calls append to m_files.
    const int fileIndex = int(m_files.size());
    m_files.push_back(file);
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    *out += "#line 1 " + std::to_string(fileIndex) + "\n";
    while (std::getline(in, line)) {
        ++lineNo;
        // Lines are read as plain text without evaluating #ifdef, so an include or a property
        // inside an inactive block still counts.
        const auto words = Words(line);
        if (words.size() >= 2 && words[0] == "#include") {
            std::string inc = words[1];
            if (inc.size() >= 2 && inc.front() == '"' && inc.back() == '"')
                inc = inc.substr(1, inc.size() - 2);
            std::string included;
            std::string why;
            if (!ReadShaderFile(inc, &included, &why)) {
                *error =
                    file + ":" + std::to_string(lineNo) + ": cannot include " + ShortText(inc) + ": " + why;
                return false;
            }
            if (!Expand(inc, included, depth + 1, out, error)) return false;
            *out += "#line " + std::to_string(lineNo + 1) + " " + std::to_string(fileIndex) + "\n";
            continue;
        }
        if (words.size() >= 2 && words[0] == "#pragma") {
            const std::string where = file + ":" + std::to_string(lineNo) + ": ";
            const std::string& what = words[1];
            if (what == "property") {
                if (words.size() < 4) {
                    *error = where + "a property needs a type, a name and a default";
                    return false;
                }
                ShaderProperty p;
                p.name = words[3];
                if (words[2] == "color") {
                    if (words.size() < 7) {
                        *error = where + "a color property needs four numbers";
                        return false;
                    }
                    p.type = ShaderPropertyType::COLOR;
                    // \"color _Color 1 0.5 0\" has exactly seven words and takes alpha 1; an
                    // eighth word sets alpha.
                    p.value = {Number<float>(words[4]), Number<float>(words[5]), Number<float>(words[6]),
                               words.size() > 7 ? Number<float>(words[7]) : 1.0f};
                } else if (words[2] == "float") {
                    p.type = ShaderPropertyType::FLOAT;
                    p.value.x = words.size() > 4 ? Number<float>(words[4]) : 0.0f;
                } else if (words[2] == "texture") {
                    p.type = ShaderPropertyType::TEXTURE;
                    const std::string def = words.size() > 4 ? words[4] : "white";
                    p.texture = def == "normal"  ? DefaultTexture::NORMAL
                                : def == "black" ? DefaultTexture::BLACK
                                                 : DefaultTexture::WHITE;
                } else {
                    *error = where + "unknown property type '" + words[2] + "'";
                    return false;
                }
                m_properties.push_back(std::move(p));
            } else if (what == "cull" && words.size() >= 3) {
                m_state.cull = words[2] == "off"     ? CullMode::OFF
                               : words[2] == "front" ? CullMode::FRONT
                                                     : CullMode::BACK;
            } else if (what == "blend" && words.size() >= 3) {
                m_state.blend = words[2] == "alpha"      ? BlendMode::ALPHA
                                : words[2] == "additive" ? BlendMode::ADDITIVE
                                                         : BlendMode::OPAQUE;
            } else if (what == "queue" && words.size() >= 3) {
                m_state.queue = Number<int>(words[2]);
            } else if (what == "zwrite" && words.size() >= 3) {
                m_state.depthWrite = words[2] != "off";
            } else if (what == "ztest" && words.size() >= 3) {
                m_state.depthTest = words[2] != "off";
            } else {
                *out += line + "\n";  // a GLSL pragma of its own
                continue;
            }
            *out += "\n";  // keeps the line numbers of the file
            continue;
        }
        *out += line + "\n";
    }
    return true;
}

bool Shader::Parse(const std::string& source, std::string* error) {
    m_files.clear();
    m_body.clear();
    // Properties and state read before a failure stay in the object, but FromSource then drops the
    // whole shader.
    try {
        return Expand(m_name + ".glsl", source, 0, &m_body, error);
    } catch (const std::exception&) {
        *error = "a property default is not a number";
        return false;
    }
}

const ShaderProperty* Shader::FindProperty(std::string_view name) const {
    for (const ShaderProperty& p : m_properties)
        if (p.name == name) return &p;
    return nullptr;
}

// Keywords are used as given: the same set in another order makes a second variant, hence the
// sorted order asked of callers. \"_NORMALMAP\" drawn instanced has the key
// \"_NORMALMAP|INSTANCING\" and a label ending in \"[_NORMALMAP INSTANCING]\" before the file
// list.
const ShaderProgram* Shader::Variant(const std::string& keywords, bool instanced) const {
    const std::string key = instanced ? keywords + "|INSTANCING" : keywords;
    auto it = m_variants.find(key);
    if (it == m_variants.end()) {
        std::string defines;
        for (const std::string& k : Words(keywords)) defines += "#define " + k + "\n";
        if (instanced) defines += "#define INSTANCING\n";
        std::string label = m_name;
        if (!keywords.empty() || instanced) {
            label += " [" + keywords +
                     (instanced ? (keywords.empty() ? "" : " ") + std::string("INSTANCING") : "") + "]";
        }
        std::string files;
        for (std::size_t i = 0; i < m_files.size(); ++i)
            files += (i ? ", " : "") + std::to_string(i) + " = " + m_files[i];
        label += " (source strings: " + files + ")";
        // GLSL wants #version ahead of everything else, so the defines come after it. They do not
        // shift reported line numbers, because the body opens with its own #line.
        const std::string head = "#version 330 core\n";
        auto program = std::make_unique<ShaderProgram>(label, head + "#define VERTEX\n" + defines + m_body,
                                                       head + "#define FRAGMENT\n" + defines + m_body);
        it = m_variants.emplace(key, std::move(program)).first;
    }
    // Ensure is asked on every call, not just after creation, since a new GL context needs the
    // program built again. The entry stays in the map even when it cannot be built.
    return it->second->Ensure() ? it->second.get() : nullptr;
}

}  // namespace gp
