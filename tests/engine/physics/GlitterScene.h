#pragma once
// The glitter setting the physics is tuned for: a flat paper box (top at y = 0.75, x in [-5, 5],
// z in [-7.5, 7.5]) on a larger table, and grains as the game authors them. The rest and freeze
// rules mirror the game's: a grain counts as settled once its velocity is inside the rest box and
// loses its body at the start of the next frame.
#include <cstdint>

#include "engine/base/Random.h"
#include "engine/physics/DynamicBodyBuffer.h"
#include "engine/physics/DynamicBodySolver.h"
#include "engine/physics/StaticColliderSet.h"

namespace gp::test {

constexpr float PAPER_TOP = 0.75f;
constexpr float PAPER_HALF_X = 5.0f;
constexpr float PAPER_HALF_Z = 7.5f;
constexpr float DT = 1.0f / 60.0f;

inline PhysicsMaterial PaperMaterial() { return {0.8f, 0.0f, 0.0f}; }
inline PhysicsMaterial GrainMaterial() { return {0.8f, 0.0f, 1.0f}; }

inline void AddPaperAndTable(StaticColliderSet& statics) {
    statics.Add({ColliderShape::Box({PAPER_HALF_X, 0.01f, PAPER_HALF_Z}), PaperMaterial()},
                {0.0f, PAPER_TOP - 0.01f, 0.0f});
    statics.Add({ColliderShape::Box({10.0f, 0.35f, 12.0f}), PaperMaterial()},
                {0.0f, PAPER_TOP - 0.02f - 0.35f, 0.0f});
}

inline BodyDef Grain(const Vec3& position, const Vec3& velocity, float radius = 0.04f) {
    BodyDef d;
    d.Position = position;
    d.Velocity.Linear = velocity;
    d.Collider = {ColliderShape::Sphere(radius), GrainMaterial()};
    d.Mass = PhysicsMass::FromShape(d.Collider.Shape, 0.002f);
    d.Damping = {0.1f, 1.0f};
    return d;
}

inline bool InRestBox(const Vec3& v) {
    return v.x > -0.2f && v.x < 0.2f && v.y > -0.2f && v.y < 0.2f && v.z < 0.2f;
}

inline bool OnPaperRect(const Vec3& p) {
    return p.x >= -PAPER_HALF_X && p.x <= PAPER_HALF_X && p.z >= -PAPER_HALF_Z && p.z <= PAPER_HALF_Z;
}

// A pour: spawns grains around a spout, steps them and freezes settled ones like the game does.
class PourSim {
public:
    explicit PourSim(std::uint64_t seed = 1) : m_rng(seed) { AddPaperAndTable(m_statics); }

    // 30 grains inside the unit sphere around the spout, falling at 2 to 5 units/s.
    void Spawn(const Vec3& spout, int count = 30) {
        for (int i = 0; i < count; ++i) {
            const Vec3 p = spout + m_rng.InsideUnitSphere();
            const float speed = m_rng.Range(2.0f, 5.0f);
            const float radius = m_rng.Range(0.03f, 0.05f);
            m_bodies.Add(Grain(p, {0.0f, -speed, 0.0f}, radius));
            m_settled.push_back(0);
        }
    }

    // One frame: freeze what settled last frame, step, run the rest test.
    void Frame() {
        for (std::size_t i = m_bodies.Size(); i-- > 0;) {
            if (!m_settled[i]) continue;
            const Vec3 p = m_bodies.Positions()[i];
            if (OnPaperRect(p) && p.y > PAPER_TOP - 0.01f) ++m_landed; else ++m_offPaper;
            m_frozen.push_back(p);
            m_bodies.RemoveSwap(i);
            m_settled[i] = m_settled.back();
            m_settled.pop_back();
        }
        const BodyColumns run = m_bodies.Columns();
        m_solver.Step(run, m_statics, DT);
        for (std::size_t i = 0; i < m_bodies.Size(); ++i) {
            if (InRestBox(m_bodies.Velocities()[i].Linear)) m_settled[i] = 1;
        }
    }

    DynamicBodyBuffer& Bodies() { return m_bodies; }
    DynamicBodySolver& Solver() { return m_solver; }
    StaticColliderSet& Statics() { return m_statics; }
    const std::vector<Vec3>& Frozen() const { return m_frozen; }
    int Landed() const { return m_landed; }
    int OffPaper() const { return m_offPaper; }

private:
    Rng m_rng;
    StaticColliderSet m_statics;
    DynamicBodyBuffer m_bodies;
    DynamicBodySolver m_solver;
    std::vector<std::uint8_t> m_settled;
    std::vector<Vec3> m_frozen;
    int m_landed = 0, m_offPaper = 0;
};

}  // namespace gp::test
