/*
 * Turns a pair of GLSL sources into a linked GL program on demand and records where its uniforms
 * are. Construction makes no GL calls; Ensure runs Build at most once per context generation and
 * remembers either the handle or the failure. The handle, the locations and the texture units hold
 * only for the generation they were built in, so read them after Ensure has returned true in the
 * current context.
 */
#include "engine/render/ShaderProgram.h"

#include <epoxy/gl.h>

#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/GraphicsDevice.h"

namespace gp {
namespace {

void LogInfoLog(const std::string& what, const std::string& log) {
    Log::Error(what);
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty()) Log::Error("  " + line);
}

unsigned Compile(GLenum stage, const std::string& source, const std::string& label) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // GL counts the terminating zero in the length and reports 0 when there is no log. One
        // character at least keeps the buffer valid, and c_str() below drops the zero again.
        std::string log(std::size_t(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        LogInfoLog(Str("shader ", label, ": the ", stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
                       " stage does not compile"),
                   log.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string label, std::string vertexSource, std::string fragmentSource)
    : m_label(std::move(label)),
      m_vertexSource(std::move(vertexSource)),
      m_fragmentSource(std::move(fragmentSource)) {}

// A handle from an earlier generation died with its context, and the same number may name another
// program in the new one, so it is not deleted.
ShaderProgram::~ShaderProgram() {
    if (m_handle && GraphicsDevice::IsAvailable() && m_generation == GraphicsDevice::Generation())
        glDeleteProgram(m_handle);
}

bool ShaderProgram::Ensure() const {
    if (!GraphicsDevice::IsAvailable()) return false;
    // This must come before the two checks below: a new context voids the old handle and also
    // gives a failed build another try.
    if (m_generation != GraphicsDevice::Generation()) {
        m_handle = 0;
        m_failed = false;
        m_generation = GraphicsDevice::Generation();
    }
    if (m_handle) return true;
    if (m_failed) return false;
    m_failed = !Build();
    return !m_failed;
}

bool ShaderProgram::Build() const {
    const unsigned vs = Compile(GL_VERTEX_SHADER, m_vertexSource, m_label);
    // The fragment stage is skipped when the vertex stage fails, so one failure logs one stage.
    const unsigned fs = vs ? Compile(GL_FRAGMENT_SHADER, m_fragmentSource, m_label) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only flagged for deletion here; GL frees them together with the
    // program, on the failure path too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(std::size_t(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        LogInfoLog(Str("shader ", m_label, ": does not link"), log.c_str());
        glDeleteProgram(program);
        return false;
    }
    m_handle = program;

    m_allUniforms.clear();
    m_uniforms.clear();
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    // glUniform1i writes to the current program, so it has to be bound before the loop. It stays
    // bound on return.
    glUseProgram(program);
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof name, &length, &size, &type, name);
        std::string n(name, std::size_t(length));
        const int location = glGetUniformLocation(program, n.c_str());
        m_allUniforms.emplace_back(n, location);
        // A leading underscore marks a material property. Its 2D samplers take units from 0 in the
        // order GL lists them: _Color, _BumpMap, _MainTex get -1, 0, 1.
        if (n.empty() || n[0] != '_') continue;
        MaterialUniform u{n, UniformKind::OTHER, location, -1};
        if (type == GL_FLOAT_VEC4) u.kind = UniformKind::COLOR;
        if (type == GL_FLOAT) u.kind = UniformKind::FLOAT;
        if (type == GL_SAMPLER_2D) {
            u.kind = UniformKind::TEXTURE;
            u.textureUnit = nextUnit++;
            glUniform1i(location, u.textureUnit);  // kept by the program from now on
        }
        m_uniforms.push_back(std::move(u));
    }
    m_builtins.model = Location("u_Model");
    m_builtins.normalMatrix = Location("u_NormalMatrix");
    m_builtins.view = Location("u_View");
    m_builtins.projection = Location("u_Projection");
    m_builtins.viewProjection = Location("u_ViewProjection");
    m_builtins.cameraPosition = Location("u_CameraPosition");
    m_builtins.lightDirection = Location("u_LightDirection");
    m_builtins.lightColor = Location("u_LightColor");
    m_builtins.ambient = Location("u_Ambient");
    m_builtins.time = Location("u_Time");
    return true;
}

// Searches the list Build filled. The -1 for an unknown name can go straight to glUniform calls,
// which ignore it.
int ShaderProgram::Location(std::string_view name) const {
    for (const auto& [n, location] : m_allUniforms)
        if (n == name) return location;
    return -1;
}

}  // namespace gp
