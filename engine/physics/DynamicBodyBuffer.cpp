/*
 * Keeps bodies as parallel vectors, one per property, with body i at index i of each. Add,
 * RemoveSwap, Clear and Reserve therefore touch all seven together, and Columns hands out raw
 * pointers into them, to be used in place.
 */
#include "engine/physics/DynamicBodyBuffer.h"

namespace gp {
namespace {

template <class T>
void RemoveSwapAt(std::vector<T>& v, std::size_t index) {
    // index must be below the size, so v cannot be empty. Removing index 1 of four bodies puts
    // body 3 there; removing the last one copies it onto itself before the pop.
    v[index] = v.back();
    v.pop_back();
}

}  // namespace

std::size_t DynamicBodyBuffer::Add(const BodyDef& def) {
    m_positions.push_back(def.position);
    m_rotations.push_back(def.rotation);
    m_velocities.push_back(def.velocity);
    m_colliders.push_back(def.collider);
    m_masses.push_back(def.mass);
    m_gravityFactors.push_back(def.gravityFactor);
    m_dampings.push_back(def.damping);
    return m_positions.size() - 1;
}

void DynamicBodyBuffer::RemoveSwap(std::size_t index) {
    RemoveSwapAt(m_positions, index);
    RemoveSwapAt(m_rotations, index);
    RemoveSwapAt(m_velocities, index);
    RemoveSwapAt(m_colliders, index);
    RemoveSwapAt(m_masses, index);
    RemoveSwapAt(m_gravityFactors, index);
    RemoveSwapAt(m_dampings, index);
}

void DynamicBodyBuffer::Clear() {
    m_positions.clear();
    m_rotations.clear();
    m_velocities.clear();
    m_colliders.clear();
    m_masses.clear();
    m_gravityFactors.clear();
    m_dampings.clear();
}

// May move the storage, which leaves pointers taken from Columns earlier dangling.
void DynamicBodyBuffer::Reserve(std::size_t count) {
    m_positions.reserve(count);
    m_rotations.reserve(count);
    m_velocities.reserve(count);
    m_colliders.reserve(count);
    m_masses.reserve(count);
    m_gravityFactors.reserve(count);
    m_dampings.reserve(count);
}

BodyColumns DynamicBodyBuffer::Columns() {
    BodyColumns c;
    c.count = m_positions.size();
    c.positions = m_positions.data();
    c.velocities = m_velocities.data();
    c.rotations = m_rotations.data();
    c.masses = m_masses.data();
    c.colliders = m_colliders.data();
    c.gravityFactors = m_gravityFactors.data();
    c.dampings = m_dampings.data();
    return c;
}

}  // namespace gp
