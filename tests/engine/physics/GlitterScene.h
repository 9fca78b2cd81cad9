#pragma once
// The glitter setting the physics is tuned for: a flat paper box (top at y = 0.75, x in [-5, 5],
// z in [-7.5, 7.5]) on a larger table, and grains as the game authors them. The rest and freeze
// rules mirror the game's: a grain counts as settled once its velocity is inside the rest box and
// loses its body at the start of the next frame.
#include <cstdint>
#include <vector>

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
// Rolling resistance at least the friction: a grain slides to a stop like a flake, never rolls.
inline PhysicsMaterial GrainMaterial() { return {0.8f, 0.0f, 1.0f}; }

inline void AddPaperAndTable(StaticColliderSet& statics) {
    statics.Add({ColliderShape::Box({PAPER_HALF_X, 0.01f, PAPER_HALF_Z}), PaperMaterial()},
                {0.0f, PAPER_TOP - 0.01f, 0.0f});
    statics.Add({ColliderShape::Box({10.0f, 0.35f, 12.0f}), PaperMaterial()},
                {0.0f, PAPER_TOP - 0.02f - 0.35f, 0.0f});
}

inline BodyDef Grain(const Vec3& position, const Vec3& velocity, float radius = 0.04f) {
    BodyDef d;
    d.position = position;
    d.velocity.linear = velocity;
    d.collider = {ColliderShape::Sphere(radius), GrainMaterial()};
    d.mass = PhysicsMass::FromShape(d.collider.shape, 0.002f);
    d.damping = {0.1f, 1.0f};
    return d;
}

inline bool InRestBox(const Vec3& v) {
    return v.x > -0.2f && v.x < 0.2f && v.y > -0.2f && v.y < 0.2f && v.z < 0.2f;
}

inline bool OnPaperRect(const Vec3& p) {
    return p.x >= -PAPER_HALF_X && p.x <= PAPER_HALF_X && p.z >= -PAPER_HALF_Z && p.z <= PAPER_HALF_Z;
}

// Gap between a grain's underside and the paper's top.
inline float HeightAbovePaper(const Vec3& p, float radius) { return p.y - radius - PAPER_TOP; }

// A pour: spawns grains, steps them and freezes settled ones like the game does. Records, per
// grain, where it froze and how long after its first touch of the paper it settled.
class PourSim {
public:
    struct Frozen {
        Vec3 position;
        float radius;
        int framesFromFirstContact;  // -1: settled without touching the paper (on another grain)
        Vec3 firstContact;           // where it first touched the paper
    };

    explicit PourSim(std::uint64_t seed = 1) : m_rng(seed) { AddPaperAndTable(m_statics); }

    // 30 grains inside the unit sphere around the spout, falling at 2 to 5 units/s.
    void SpawnAtSpout(const Vec3& spout, int count = 30) {
        for (int i = 0; i < count; ++i) {
            const Vec3 p = spout + m_rng.InsideUnitSphere();
            Add(Grain(p, {0.0f, -m_rng.Range(2.0f, 5.0f), 0.0f}, m_rng.Range(0.03f, 0.05f)));
        }
    }

    void Add(const BodyDef& grain) {
        m_bodies.Add(grain);
        m_settled.push_back(0);
        m_firstContact.push_back(-1);
        m_contactAt.push_back(Vec3(0.0f));
    }

    // One frame: freeze what settled last frame, step, run the rest test.
    void Frame() {
        for (std::size_t i = m_bodies.Size(); i-- > 0;) {
            if (!m_settled[i]) continue;
            const float radius = m_bodies.Colliders()[i].shape.Radius();
            m_frozen.push_back({m_bodies.Positions()[i], radius,
                                m_firstContact[i] < 0 ? -1 : m_frame - m_firstContact[i], m_contactAt[i]});
            m_bodies.RemoveSwap(i);
            m_settled[i] = m_settled.back();
            m_settled.pop_back();
            m_firstContact[i] = m_firstContact.back();
            m_firstContact.pop_back();
            m_contactAt[i] = m_contactAt.back();
            m_contactAt.pop_back();
        }
        m_solver.Step(m_bodies.Columns(), m_statics, DT);
        ++m_frame;
        for (std::size_t i = 0; i < m_bodies.Size(); ++i) {
            const float radius = m_bodies.Colliders()[i].shape.Radius();
            if (m_firstContact[i] < 0 && HeightAbovePaper(m_bodies.Positions()[i], radius) < 0.002f) {
                m_firstContact[i] = m_frame;
                m_contactAt[i] = m_bodies.Positions()[i];
            }
            if (InRestBox(m_bodies.Velocities()[i].linear)) m_settled[i] = 1;
        }
    }

    // Steps until nothing flies any more (or the frame limit is reached).
    void RunUntilFrozen(int maxFrames = 600) {
        for (int i = 0; i < maxFrames && m_bodies.Size() > 0; ++i) Frame();
    }

    DynamicBodyBuffer& Bodies() { return m_bodies; }
    DynamicBodySolver& Solver() { return m_solver; }
    const std::vector<Frozen>& FrozenGrains() const { return m_frozen; }

private:
    Rng m_rng;
    StaticColliderSet m_statics;
    DynamicBodyBuffer m_bodies;
    DynamicBodySolver m_solver;
    std::vector<std::uint8_t> m_settled;
    std::vector<int> m_firstContact;
    std::vector<Vec3> m_contactAt;
    std::vector<Frozen> m_frozen;
    int m_frame = 0;
};

}  // namespace gp::test
