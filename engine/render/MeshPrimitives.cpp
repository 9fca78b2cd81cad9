/*
 * Builds vertex and index lists for simple shapes and turns them into Mesh objects. Each maker
 * adds vertices to a Builder, joins them by index and calls Finish(), which creates the mesh and
 * computes its tangents. Makers needn't care about winding, because Triangle() derives it from the
 * vertex normals, which therefore have to be right when a triangle is added. The accessors at the
 * end build their mesh on the first call and then hand out that same object.
 */
#include "engine/render/MeshPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Image.h"

namespace gp {
namespace {

// Collects one mesh; Finish() moves the lists out, so a builder serves for a single mesh.
struct Builder {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    std::uint32_t Add(Vec3 p, Vec3 n, Vec2 uv) {
        // The tangent is a placeholder that Finish() replaces.
        vertices.push_back({p, n, uv, Vec4(1, 0, 0, 1)});
        return std::uint32_t(vertices.size() - 1);
    }
    // Any order in: stored clockwise seen from the side the vertex normals point to.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3 pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
        const Vec3 n = vertices[a].normal + vertices[b].normal + vertices[c].normal;
        // In this left-handed world cross(b - a, c - a) points out of a clockwise front face.
        if (glm::dot(glm::cross(pb - pa, pc - pa), n) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // The corners must follow the outline in either direction, as the quad is split along a-c.
    void QuadFace(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_shared<Mesh>(name, std::move(vertices), std::move(indices));
        mesh->RecalculateTangents();
        return mesh;
    }
};

std::shared_ptr<Mesh> MakeQuad() {
    Builder b;
    const Vec3 n(0, 0, -1);
    auto v0 = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
    auto v1 = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
    auto v2 = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
    auto v3 = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
    b.QuadFace(v0, v1, v2, v3);
    return b.Finish("Quad");
}

std::shared_ptr<Mesh> MakeBox() {
    Builder b;
    // Each of the six faces gets four vertices of its own, 24 in all, because corners shared
    // between faces couldn't keep flat normals.
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            Vec3 n(0);
            n[axis] = side;
            // Two axes across the face.
            Vec3 u(0), v(0);
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            const Vec3 c = n * 0.5f;
            auto a = b.Add(c - u * 0.5f - v * 0.5f, n, {0, 0});
            auto d = b.Add(c + u * 0.5f - v * 0.5f, n, {1, 0});
            auto e = b.Add(c + u * 0.5f + v * 0.5f, n, {1, 1});
            auto f = b.Add(c - u * 0.5f + v * 0.5f, n, {0, 1});
            b.QuadFace(a, d, e, f);
        }
    }
    return b.Finish("Box");
}

std::shared_ptr<Mesh> MakeFlake() {
    Builder b;
    const Vec3 n(0, 0, -1);
    // A fan over the rim without a centre vertex: tens of thousands are drawn at once, and
    // software renderers pay per vertex.
    std::uint32_t rim[6];
    for (int i = 0; i < 6; ++i) {
        const float a = glm::radians(60.0f * float(i));
        const Vec2 p(std::cos(a) * 0.5f, std::sin(a) * 0.5f);
        rim[i] = b.Add({p.x, p.y, 0}, n, p + Vec2(0.5f));
    }
    // Four triangles cover the hexagon: (0,1,2), (0,2,3), (0,3,4) and (0,4,5).
    for (int i = 1; i < 5; ++i) b.Triangle(rim[0], rim[i], rim[i + 1]);
    return b.Finish("Flake");
}

}  // namespace

std::shared_ptr<Mesh> MeshPrimitives::CreateCylinder(float radius, float height, int segments) {
    Builder b;
    const float h = height * 0.5f;
    segments = std::max(segments, 3);
    // One column more than there are segments: the last lies on the first in space but has u = 1
    // instead of 0, so the texture doesn't run backwards across the last segment.
    for (int i = 0; i <= segments; ++i) {
        const float t = float(i) / float(segments);
        const float a = t * glm::two_pi<float>();
        const Vec3 n(std::cos(a), 0, std::sin(a));
        b.Add(n * radius + Vec3(0, -h, 0), n, {t, 0});
        b.Add(n * radius + Vec3(0, h, 0), n, {t, 1});
    }
    for (int i = 0; i < segments; ++i) {
        // Columns are stored as bottom, top: k and k + 1 are this column, k + 2 and k + 3 the
        // next.
        const std::uint32_t k = std::uint32_t(i * 2);
        b.QuadFace(k, k + 2, k + 3, k + 1);
    }
    // The caps repeat the rim with normals along y, which keeps the edge to the side hard. With 24
    // segments that makes 50 side vertices and 26 for each cap.
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 n(0, side, 0);
        auto centre = b.Add({0, side * h, 0}, n, {0.5f, 0.5f});
        const std::uint32_t first = std::uint32_t(b.vertices.size());
        for (int i = 0; i <= segments; ++i) {
            const float a = float(i) / float(segments) * glm::two_pi<float>();
            const Vec2 p(std::cos(a), std::sin(a));
            b.Add({p.x * radius, side * h, p.y * radius}, n, p * 0.5f + Vec2(0.5f));
        }
        for (int i = 0; i < segments; ++i) b.Triangle(centre, first + i, first + i + 1);
    }
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> MeshPrimitives::CreateSphere(float radius, int segments, int rings) {
    Builder b;
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    // The poles are full rows too, with all their vertices at one point but each with its own u.
    // 24 segments and 16 rings give 25 * 17 = 425 vertices.
    for (int r = 0; r <= rings; ++r) {
        const float v = float(r) / float(rings);
        const float polar = v * glm::pi<float>();  // 0 at the bottom
        for (int s = 0; s <= segments; ++s) {
            const float u = float(s) / float(segments);
            const float a = u * glm::two_pi<float>();
            const Vec3 n(std::sin(polar) * std::cos(a), -std::cos(polar), std::sin(polar) * std::sin(a));
            b.Add(n * radius, n, {u, v});
        }
    }
    const std::uint32_t row = std::uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t k = std::uint32_t(r) * row + std::uint32_t(s);
            // At the bottom pole k and k + 1 coincide, and at the top pole k + row and k + row + 1
            // do, so the triangle that would have no area is left out.
            if (r > 0) b.Triangle(k, k + 1, k + row + 1);
            if (r < rings - 1) b.Triangle(k, k + row + 1, k + row);
        }
    }
    return b.Finish("Sphere");
}

std::shared_ptr<Mesh> MeshPrimitives::CreateCapsule(float radius, float height, int segments, int rings) {
    Builder b;
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    // A height below 2 * radius gives 0 here, and the shape becomes a sphere of the given radius.
    const float half = std::max(height * 0.5f - radius, 0.0f);  // half the straight part
    // Rows from the bottom pole to the top pole; the two equator rows bound the straight part.
    std::vector<std::pair<float, float>> rows;  // polar angle (0 at the bottom), y offset
    for (int r = 0; r <= rings; ++r) rows.push_back({float(r) / float(rings) * glm::half_pi<float>(), -half});
    // The equator is added a second time, at +half. With 8 rings there are 18 rows, and rows 8 and
    // 9 form the straight part.
    for (int r = 0; r <= rings; ++r)
        rows.push_back({glm::half_pi<float>() + float(r) / float(rings) * glm::half_pi<float>(), half});
    const float total = 2 * (half + radius);
    for (const auto& [polar, offset] : rows) {
        for (int s = 0; s <= segments; ++s) {
            const float u = float(s) / float(segments);
            const float a = u * glm::two_pi<float>();
            const Vec3 n(std::sin(polar) * std::cos(a), -std::cos(polar), std::sin(polar) * std::sin(a));
            const Vec3 p = n * radius + Vec3(0, offset, 0);
            // v follows the height, not the polar angle, so the texture isn't stretched along the
            // straight part. For radius 0.5 and height 2, the lower equator at y = -0.5 gets v =
            // 0.25. The test avoids dividing by zero for a capsule without size.
            b.Add(p, n, {u, total > 0 ? (p.y + half + radius) / total : 0.5f});
        }
    }
    const std::uint32_t row = std::uint32_t(segments + 1);
    const int rowCount = int(rows.size());
    for (int r = 0; r + 1 < rowCount; ++r) {
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t k = std::uint32_t(r) * row + std::uint32_t(s);
            if (r > 0) b.Triangle(k, k + 1, k + row + 1);
            if (r + 1 < rowCount - 1) b.Triangle(k, k + row + 1, k + row);
        }
    }
    return b.Finish("Capsule");
}

std::shared_ptr<Mesh> MeshPrimitives::CreatePlane(float size, int cells) {
    Builder b;
    cells = std::max(cells, 1);
    const Vec3 n(0, 1, 0);
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            // The UVs run from 0 to 1 once over the whole plane, whatever the number of cells.
            const Vec2 t(float(i) / float(cells), float(j) / float(cells));
            b.Add({(t.x - 0.5f) * size, 0, (t.y - 0.5f) * size}, n, t);
        }
    const std::uint32_t row = std::uint32_t(cells + 1);
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const std::uint32_t k = std::uint32_t(j) * row + std::uint32_t(i);
            b.QuadFace(k, k + 1, k + row + 1, k + row);
        }
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> MeshPrimitives::CreateQuadOverAlpha(const Image& image, int cellTexels, int margin) {
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || cellTexels <= 0) return Quad();
    margin = std::max(margin, 0);
    // Rounded up so that a partial cell at the edge counts: 100 texels in cells of 32 make 4
    // cells.
    const int cellsX = (w + cellTexels - 1) / cellTexels, cellsY = (h + cellTexels - 1) / cellTexels;
    // Cell rows from the bottom of the picture (v = 0), as the UVs run.
    std::vector<std::uint8_t> kept(std::size_t(cellsX) * std::size_t(cellsY), 0);
    bool all = true;
    for (int cy = 0; cy < cellsY; ++cy) {
        for (int cx = 0; cx < cellsX; ++cx) {
            // Taken round the edges too: a repeating texture filters across them.
            bool alpha = false;
            for (int v = cy * cellTexels - margin; v < (cy + 1) * cellTexels + margin && !alpha; ++v) {
                // Wraps v into 0..h-1, adding h because % keeps the sign in C++, then flips it, as
                // pixel row 0 is the top. For h = 64, v = -1 wraps to 63 and reads row 0.
                const int row = h - 1 - ((v % h) + h) % h;
                const std::uint8_t* texels = &image.pixels[std::size_t(row) * std::size_t(w) * 4];
                for (int x = cx * cellTexels - margin; x < (cx + 1) * cellTexels + margin; ++x) {
                    // Four bytes per texel, alpha last; any value but 0 keeps the cell.
                    if (texels[std::size_t(((x % w) + w) % w) * 4 + 3]) {
                        alpha = true;
                        break;
                    }
                }
            }
            kept[std::size_t(cy) * std::size_t(cellsX) + std::size_t(cx)] = alpha;
            all = all && alpha;
        }
    }
    // This is the shared mesh, not a new one, so a caller that changes the result would change it
    // for other users of Quad().
    if (all) return Quad();
    Builder b;
    const Vec3 n(0, 0, -1);
    // The clamp cuts off a partial last cell: with w = 100 and cells of 32, the right edge is 128
    // / 100, taken as 1.
    const auto u = [&](int texel) { return std::min(float(texel) / float(w), 1.0f); };
    const auto v = [&](int texel) { return std::min(float(texel) / float(h), 1.0f); };
    // One quad for each run of kept cells along a row.
    for (int cy = 0; cy < cellsY; ++cy) {
        for (int cx = 0; cx < cellsX;) {
            if (!kept[std::size_t(cy) * std::size_t(cellsX) + std::size_t(cx)]) {
                ++cx;
                continue;
            }
            // `end` is one past the run: kept cells 0 1 1 0 1 give one quad over cells 1 to 2 and
            // another over cell 4.
            int end = cx;
            while (end < cellsX && kept[std::size_t(cy) * std::size_t(cellsX) + std::size_t(end)]) ++end;
            const float ua = u(cx * cellTexels), ub = u(end * cellTexels);
            const float va = v(cy * cellTexels), vb = v((cy + 1) * cellTexels);
            // Positions are the UVs less 0.5, which puts each piece where Quad() would show it.
            auto a = b.Add({ua - 0.5f, va - 0.5f, 0}, n, {ua, va});
            auto c = b.Add({ub - 0.5f, va - 0.5f, 0}, n, {ub, va});
            auto d = b.Add({ub - 0.5f, vb - 0.5f, 0}, n, {ub, vb});
            auto e = b.Add({ua - 0.5f, vb - 0.5f, 0}, n, {ua, vb});
            b.QuadFace(a, c, d, e);
            cx = end;
        }
    }
    return b.Finish("Quad over alpha");
}

const std::shared_ptr<Mesh>& MeshPrimitives::Quad() {
    // Lives until the program exits, when ~Mesh() skips its GL calls if the device is no longer
    // available.
    static auto m = MakeQuad();
    return m;
}
const std::shared_ptr<Mesh>& MeshPrimitives::Box() {
    static auto m = MakeBox();
    return m;
}
const std::shared_ptr<Mesh>& MeshPrimitives::Cylinder() {
    static auto m = CreateCylinder(0.5f, 2.0f, 24);
    return m;
}
const std::shared_ptr<Mesh>& MeshPrimitives::Sphere() {
    static auto m = CreateSphere(0.5f, 24, 16);
    return m;
}
const std::shared_ptr<Mesh>& MeshPrimitives::Capsule() {
    static auto m = CreateCapsule(0.5f, 2.0f, 24, 8);
    return m;
}
const std::shared_ptr<Mesh>& MeshPrimitives::Flake() {
    static auto m = MakeFlake();
    return m;
}
const std::shared_ptr<Mesh>& MeshPrimitives::Plane() {
    static auto m = CreatePlane(10.0f, 10);
    return m;
}

}  // namespace gp
