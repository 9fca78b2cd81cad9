#pragma once
// Random points for placing things inside authored volumes. Nothing in the game's flow calls them.
#include "engine/base/Math.h"
#include "engine/render/Mesh.h"

class ColliderExtension {
public:
    // Each coordinate an independent uniform draw between the box's minimum and maximum (x, then
    // y, then z).
    static gp::Vec3 RandomPointInBounds(const gp::Bounds& bounds);
};
