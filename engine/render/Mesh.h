#pragma once
// Triangles with positions, normals, texture coordinates and tangents, kept on the CPU and
// uploaded to a vertex array on first draw (and again in a new GL context or after a change).
// Triangles are wound clockwise seen from their front, as in the left-handed world (+x right,
// +y up, +z forward).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace gp {

struct Vertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 0, 1};
    Vec2 uv{0, 0};
    Vec4 tangent{1, 0, 0, 1};  // xyz along +u, w the handedness of the bitangent (+v)
};

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
};

class Mesh {
public:
    explicit Mesh(std::string name = "");
    Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& Name() const { return m_name; }
    const std::vector<Vertex>& Vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& Indices() const { return m_indices; }
    std::size_t TriangleCount() const { return m_indices.size() / 3; }
    const Bounds& GetBounds() const { return m_bounds; }

    void SetGeometry(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);
    // Tangents from positions, normals and texture coordinates (for normal mapping).
    void RecalculateTangents();

    // Binds the vertex array, uploading first if needed; returns its name (0 without GL).
    unsigned Bind() const;

private:
    void RecalculateBounds();

    std::string m_name;
    std::vector<Vertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    Bounds m_bounds;
    mutable unsigned m_vao = 0, m_vbo = 0, m_ibo = 0;
    mutable std::uint64_t m_generation = 0;
    mutable bool m_dirty = true;
};

}  // namespace gp
