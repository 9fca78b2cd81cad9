/*
 * Holds triangle geometry in CPU memory and mirrors it into GL buffers on demand. Changes to
 * vertices, indices or tangents touch no GL state; they set m_dirty, and the next Bind() uploads
 * everything again. GL names belong to one device generation, so Bind() and the destructor both
 * compare m_generation with the device before they use them.
 */
#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>

#include "engine/platform/GraphicsDevice.h"

namespace gp {

Mesh::Mesh(std::string name) : m_name(std::move(name)) {}

Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices)
    : m_name(std::move(name)) {
    SetGeometry(std::move(vertices), std::move(indices));
}

// Names from an earlier generation are not deleted: the same numbers may by now belong to other
// objects in the new context.
Mesh::~Mesh() {
    if (m_vao && GraphicsDevice::IsAvailable() && m_generation == GraphicsDevice::Generation()) {
        glDeleteVertexArrays(1, &m_vao);
        glDeleteBuffers(1, &m_vbo);
        glDeleteBuffers(1, &m_ibo);
    }
}

void Mesh::SetGeometry(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices) {
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    RecalculateBounds();
    m_dirty = true;
}

void Mesh::RecalculateBounds() {
    if (m_vertices.empty()) {
        m_bounds = {};
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh that
    // lies away from it.
    m_bounds.min = m_bounds.max = m_vertices[0].position;
    for (const Vertex& v : m_vertices) {
        m_bounds.min = glm::min(m_bounds.min, v.position);
        m_bounds.max = glm::max(m_bounds.max, v.position);
    }
}

// Solves each triangle for the directions in which u and v grow, sums them per vertex so shared
// vertices blend their triangles, then makes each tangent perpendicular to its normal. With UVs
// (0,0), (1,0), (0,1) det is 1, so t is e1 and s is e2. Normals must be unit length and indices in
// range.
void Mesh::RecalculateTangents() {
    std::vector<Vec3> tan(m_vertices.size(), Vec3(0)), bit(m_vertices.size(), Vec3(0));
    for (std::size_t i = 0; i + 2 < m_indices.size(); i += 3) {
        const std::uint32_t a = m_indices[i], b = m_indices[i + 1], c = m_indices[i + 2];
        const Vec3 e1 = m_vertices[b].position - m_vertices[a].position;
        const Vec3 e2 = m_vertices[c].position - m_vertices[a].position;
        const Vec2 d1 = m_vertices[b].uv - m_vertices[a].uv;
        const Vec2 d2 = m_vertices[c].uv - m_vertices[a].uv;
        const float det = d1.x * d2.y - d2.x * d1.y;
        // A triangle without area in UV space has no such directions and would divide by zero, so
        // it adds nothing.
        if (std::abs(det) < 1e-12f) continue;
        const float r = 1.0f / det;
        const Vec3 t = (e1 * d2.y - e2 * d1.y) * r;
        const Vec3 s = (e2 * d1.x - e1 * d2.x) * r;
        for (std::uint32_t v : {a, b, c}) {
            tan[v] += t;
            bit[v] += s;
        }
    }
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        const Vec3 n = m_vertices[i].normal;
        Vec3 t = tan[i] - n * glm::dot(n, tan[i]);
        if (glm::dot(t, t) < 1e-12f) {
            // No usable texture coordinates: any direction across the surface will do.
            t = glm::cross(std::abs(n.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), n);
        }
        t = glm::normalize(t);
        // The sign is -1 where the UVs are mirrored, so that cross(n, t) * w points along +v.
        const float w = glm::dot(glm::cross(n, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
        m_vertices[i].tangent = Vec4(t, w);
    }
    m_dirty = true;
}

unsigned Mesh::Bind() const {
    if (!GraphicsDevice::IsAvailable()) return 0;
    if (m_generation != GraphicsDevice::Generation()) {
        m_vao = m_vbo = m_ibo = 0;  // died with their context
        m_generation = GraphicsDevice::Generation();
        m_dirty = true;
    }
    if (!m_vao) {
        glGenVertexArrays(1, &m_vao);
        glGenBuffers(1, &m_vbo);
        glGenBuffers(1, &m_ibo);
    }
    // The vertex array must be bound before the uploads, because it records the index buffer
    // binding and the attribute setup below.
    glBindVertexArray(m_vao);
    if (m_dirty) {
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertices.size() * sizeof(Vertex)), m_vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_indices.size() * sizeof(std::uint32_t)),
                     m_indices.data(), GL_STATIC_DRAW);
        const auto attrib = [](GLuint index, GLint size, std::size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offset));
        };
        // These attribute locations and component counts must agree with the vertex inputs of the
        // shaders that draw the mesh.
        attrib(0, 3, offsetof(Vertex, position));
        attrib(1, 3, offsetof(Vertex, normal));
        attrib(2, 2, offsetof(Vertex, uv));
        attrib(3, 4, offsetof(Vertex, tangent));
        m_dirty = false;
    }
    return m_vao;
}

}  // namespace gp
