/*
 * Turns a list of points into a camera-facing strip with two vertices per point and two triangles
 * per segment. AddToQueue takes the points in world space, measures the length along them, places
 * a left and right vertex at each, then queues the strip as a single coloured instance. It is
 * const yet replaces the contents of m_strip, so the mesh holds the geometry of the latest call
 * only.
 */
#include "engine/render/LineRenderer.h"

#include "engine/base/Errors.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/CameraView.h"
#include "engine/render/EnabledList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSerializers.h"
#include "engine/scene/Assets.h"
#include "engine/scene/GameObject.h"

namespace gp {

LineRenderer::LineRenderer() : m_strip(std::make_shared<Mesh>("line")) {}
LineRenderer::~LineRenderer() = default;

void LineRenderer::SetPositionCount(int count) { m_positions.resize(std::size_t(std::max(count, 0))); }
Vec3 LineRenderer::GetPosition(int index) const { return At(m_positions, index); }
void LineRenderer::SetPosition(int index, const Vec3& position) { At(m_positions, index) = position; }
// Resets the multiplier too, so that start and end are the widths actually drawn.
void LineRenderer::SetWidth(float start, float end) {
    m_widthCurve = Curve::Linear(start, end);
    m_widthMultiplier = 1.0f;
}

const std::vector<LineRenderer*>& LineRenderer::AllEnabled() { return EnabledList<LineRenderer>::Items(); }
void LineRenderer::OnEnable() { EnabledList<LineRenderer>::Add(this, m_listSlot); }
void LineRenderer::OnDisable() { EnabledList<LineRenderer>::Remove(m_listSlot); }

std::vector<Vec3> LineRenderer::WorldPositions() const {
    if (m_useWorldSpace) return m_positions;
    const Mat4 m = GetTransform()->LocalToWorldMatrix();
    std::vector<Vec3> out;
    out.reserve(m_positions.size());
    for (const Vec3& p : m_positions) out.emplace_back(m * Vec4(p, 1));
    return out;
}

void LineRenderer::AddToQueue(RenderQueue& queue, const CameraView& camera) const {
    const std::vector<Vec3> points = WorldPositions();
    const std::size_t n = points.size();
    if (n < 2) return;
    std::shared_ptr<Material> material = GetDrawnMaterial();
    if (!material) material = Assets::Load<Material>("Builtin/Line");
    if (!material) return;

    std::vector<float> along(n, 0.0f);
    // Distance travelled up to each point, so width and u follow length, not point index: points
    // at x = 0, 1 and 4 get t = 0, 0.25 and 1.
    for (std::size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
    const float length = along.back();

    std::vector<Vertex> vertices;
    vertices.reserve(n * 2);
    std::vector<std::uint32_t> indices;
    indices.reserve((n - 1) * 6);
    Vec3 lastTangent(1, 0, 0), lastSide(0, 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // An inner point takes its direction from both neighbours, which lets adjoining segments
        // share its vertices; the clamped indices leave each end point its one segment.
        const Vec3 d = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
        const Vec3 tangent = glm::length(d) > 1e-6f ? glm::normalize(d) : lastTangent;
        const Vec3 toEye = camera.orthographic ? -camera.Forward() : camera.position - points[i];
        Vec3 side = glm::cross(toEye, tangent);
        // The cross product vanishes where the line runs straight at the viewer. Keeping the
        // previous side avoids normalising a zero vector there.
        side = glm::length(side) > 1e-6f ? glm::normalize(side) : lastSide;
        lastTangent = tangent;
        lastSide = side;
        const float t = length > 0 ? along[i] / length : 0.0f;
        const float half = 0.5f * m_widthCurve.Evaluate(t) * m_widthMultiplier;
        Vertex left, right;
        left.position = points[i] - side * half;
        right.position = points[i] + side * half;
        left.normal = right.normal = glm::length(toEye) > 1e-6f ? glm::normalize(toEye) : Vec3(0, 0, -1);
        left.uv = {t, 0};
        right.uv = {t, 1};
        left.tangent = right.tangent = Vec4(tangent, 1);
        vertices.push_back(left);
        vertices.push_back(right);
        if (i + 1 < n) {
            // Clockwise as seen from the camera, like every mesh's front.
            const std::uint32_t a = std::uint32_t(i * 2);
            // Even indices are left vertices and odd ones right: the first segment gives triangles
            // 0, 2, 1 and 1, 2, 3.
            indices.insert(indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
        }
    }
    m_strip->SetGeometry(std::move(vertices), std::move(indices));
    RenderQueue::InstanceBatch batch = queue.AddInstancedColored(*m_strip, *material, 1, GetRenderLayer());
    // The vertices are already in world space, so the instance keeps its default values and only
    // the colour is set.
    batch.instances[0] = InstanceData{};
    batch.colors[0] = m_color;
}

}  // namespace gp

GP_REFLECT(gp::LineRenderer) {
    using L = gp::LineRenderer;
    t.Base<gp::RenderComponent>();
    t.Field("m_positions", &L::m_positions);
    t.Field("m_widthCurve", &L::m_widthCurve);
    t.Field("m_widthMultiplier", &L::m_widthMultiplier);
    t.Field("m_color", &L::m_color);
    t.Field("m_useWorldSpace", &L::m_useWorldSpace);
}
