/*
 * Answers ray and sphere queries against a mesh's triangles and gives other physics code a box
 * built from the mesh bounds. Both triangle queries fetch the mesh and the object's pose anew on
 * each call and walk the whole index list, so their cost grows with the triangle count. The ray
 * query carries the ray into mesh space, while the sphere query carries the triangles into world
 * space, where the sphere stays round under uneven scale.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>
#include <limits>

#include "engine/physics/ShapeQueries.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace gp {
namespace {

// The object's pose with its world scale, as the other colliders read it.
struct ScaledPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;

    Vec3 ToWorld(const Vec3& local) const { return position + rotation * (local * scale); }
};

ScaledPose PoseOf(const Transform* t) { return {t->GetPosition(), t->GetRotation(), t->GetLossyScale()}; }

}  // namespace

std::shared_ptr<Mesh> MeshCollider::GetMesh() const {
    // The collider's own mesh wins; the renderer is looked up on each call, so a mesh swapped
    // there is picked up without notice.
    if (m_mesh) return m_mesh;
    const MeshRenderer* renderer = GetComponent<MeshRenderer>();
    return renderer ? renderer->GetMesh() : nullptr;
}

bool MeshCollider::GetLocalShape(const Vec3& scale, LocalShape* out) const {
    const std::shared_ptr<Mesh> mesh = GetMesh();
    if (!mesh || mesh->Vertices().empty()) return false;
    const Bounds& b = mesh->GetBounds();
    // The absolute value keeps half extents positive under a mirrored scale: size 2 with scale -3
    // gives 3. The offset keeps its sign, so the box lands on the mirrored side.
    out->shape = ColliderShape::Box(0.5f * glm::abs(b.Size() * scale));
    out->offset = b.Center() * scale;
    return true;
}

bool MeshCollider::RaycastTriangles(const Vec3& origin, const Vec3& direction, float maxDistance,
                                    float* distance, Vec3* normal) const {
    const std::shared_ptr<Mesh> mesh = GetMesh();
    if (!mesh) return false;
    const ScaledPose pose = PoseOf(GetTransform());
    // The mapping below divides by each scale component, so a flattened object cannot be hit by
    // rays.
    if (pose.scale.x == 0.0f || pose.scale.y == 0.0f || pose.scale.z == 0.0f) return false;
    // Into the mesh's own frame: the map is affine, so the ray parameter stays a world distance.
    const Quat inverse = glm::conjugate(pose.rotation);
    const Vec3 o = (inverse * (origin - pose.position)) / pose.scale;
    // The direction is left unnormalized on purpose. With scale 2, a ray from x = 10 towards -x
    // becomes 5 and -0.5; it meets local x = 0.5 at t = 9, the world distance to x = 1.
    const Vec3 d = (inverse * direction) / pose.scale;
    const auto& v = mesh->Vertices();
    const auto& idx = mesh->Indices();
    float best = std::numeric_limits<float>::max();
    Vec3 bestNormal(0, 1, 0);
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vec3& a = v[idx[i]].position;
        const Vec3& b = v[idx[i + 1]].position;
        const Vec3& c = v[idx[i + 2]].position;
        float t;
        if (RaycastTriangle(o, d, a, b, c, &t) && t <= maxDistance && t < best) {
            best = t;
            bestNormal = glm::cross(b - a, c - a);
        }
    }
    if (best == std::numeric_limits<float>::max()) return false;
    // Normals take the inverse scale; face the ray's origin.
    Vec3 n = glm::normalize(pose.rotation * (bestNormal / pose.scale));
    if (glm::dot(n, direction) > 0.0f) n = -n;
    *distance = best;
    *normal = n;
    return true;
}

bool MeshCollider::TrianglesOverlapSphere(const Vec3& center, float radius) const {
    const std::shared_ptr<Mesh> mesh = GetMesh();
    if (!mesh) return false;
    const ScaledPose pose = PoseOf(GetTransform());
    const auto& v = mesh->Vertices();
    const auto& idx = mesh->Indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vec3 a = pose.ToWorld(v[idx[i]].position);
        const Vec3 b = pose.ToWorld(v[idx[i + 1]].position);
        const Vec3 c = pose.ToWorld(v[idx[i + 2]].position);
        const Vec3 gap = ClosestPointOnTriangle(center, a, b, c) - center;
        // Strictly less, so a triangle exactly at the radius does not count.
        if (glm::dot(gap, gap) < radius * radius) return true;
    }
    return false;
}

}  // namespace gp

GP_REFLECT(gp::MeshCollider) {
    t.Base<gp::Collider>();
    t.Field("m_mesh", &gp::MeshCollider::m_mesh);
    t.Field("m_convex", &gp::MeshCollider::m_convex);
}
