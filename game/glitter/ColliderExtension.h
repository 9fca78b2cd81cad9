#pragma once
// Random points for placing things inside authored volumes. Nothing in the game's flow calls them.
#include "engine/base/Math.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"

class ColliderExtension {
public:
    // The collider object's world position plus a uniform point inside the unit sphere scaled by
    // the collider's radius times the object's local x scale.
    static gp::Vec3 RandomPointInSphere(const gp::SphereCollider& col);
    // Each coordinate an independent uniform draw between the box's minimum and maximum (x, then
    // y, then z).
    static gp::Vec3 RandomPointInBounds(const gp::Bounds& bounds);
};
