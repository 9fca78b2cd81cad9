#include "engine/physics/DynamicBodyBuffer.h"

namespace gp {
namespace {

template <class T>
void RemoveSwapAt(std::vector<T>& v, std::size_t index) {
    v[index] = v.back();
    v.pop_back();
}

}  // namespace

std::size_t DynamicBodyBuffer::Add(const BodyDef& def) {
    m_positions.push_back(def.Position);
    m_rotations.push_back(def.Rotation);
    m_velocities.push_back(def.Velocity);
    m_colliders.push_back(def.Collider);
    m_masses.push_back(def.Mass);
    m_gravityFactors.push_back(def.GravityFactor);
    m_dampings.push_back(def.Damping);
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
    c.Count = m_positions.size();
    c.Positions = m_positions.data();
    c.Velocities = m_velocities.data();
    c.Rotations = m_rotations.data();
    c.Masses = m_masses.data();
    c.Colliders = m_colliders.data();
    c.GravityFactors = m_gravityFactors.data();
    c.Dampings = m_dampings.data();
    return c;
}

}  // namespace gp
