#pragma once
// A collider made from a mesh's triangles (the mesh of its own, or else the MeshRenderer's on the
// same object).
//
// Raycasts and sphere overlaps use the triangles themselves, from either side. Everything that
// needs a solid shape uses the mesh's bounding box along the object's axes instead: penetration
// tests and trigger contacts (for convex meshes only; a non-convex mesh has no inside, so those
// skip it) and the entity physics step, which collides grains with boxes, spheres and capsules
// only and gets the bounding box of any mesh collider. A flat mesh therefore gives a box of no
// thickness.
//
//   { "type": "MeshCollider", "fields": { "m_mesh": "Builtin/Cube", "m_convex": true } }
#include <memory>

#include "engine/physics/Collider.h"

namespace gp {

class Mesh;

class MeshCollider final : public Collider {
public:
    // The mesh in use: its own, or else the one drawn by the object's MeshRenderer; may be null.
    std::shared_ptr<Mesh> GetMesh() const;
    void SetMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }
    bool IsConvex() const override { return m_convex; }
    void SetConvex(bool convex) { m_convex = convex; }

    // Nearest triangle hit by the ray (direction unit) within maxDistance, at the object's pose.
    bool RaycastTriangles(const Vec3& origin, const Vec3& direction, float maxDistance, float* distance,
                          Vec3* normal) const;
    // Whether any triangle passes closer than `radius` to `center`.
    bool TrianglesOverlapSphere(const Vec3& center, float radius) const;

protected:
    bool GetLocalShape(const Vec3& scale, LocalShape* out) const override;

private:
    std::shared_ptr<Mesh> m_mesh;
    bool m_convex = false;
    GP_REFLECT_ACCESS(MeshCollider);
};

}  // namespace gp
