#pragma once
// The rigid-body step for many small flying bodies: gravity, damping, contacts with friction
// against the static colliders and between the bodies themselves, on oneTBB (the entity world's
// ParallelFor). Positions come out bit for bit the same whatever the number of worker threads:
// all parallel work is either per fixed block of bodies or per island of touching bodies, never
// split by how the threads happen to share it.
//
// Dynamic bodies collide as spheres; a box or capsule on a dynamic body is treated as its
// bounding sphere (logged once). Static colliders may be spheres, capsules or oriented boxes.
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/BodyColumns.h"
#include "engine/physics/SolverSettings.h"
#include "engine/physics/SortedCellGrid.h"
#include "engine/physics/StaticColliderSet.h"

namespace gp {

struct StepStats {
    std::size_t bodies = 0;
    std::size_t staticContacts = 0;
    std::size_t pairContacts = 0;
    std::size_t islands = 0;        // groups of bodies solved together (those with contacts)
    std::size_t largestIsland = 0;  // contacts in the biggest group
};

class DynamicBodySolver {
public:
    explicit DynamicBodySolver(const SolverSettings& settings = {}) : m_settings(settings) {}

    // Advances every body of every run by dt seconds (the fixed step, 1/60). Runs are read and
    // written in place; nothing outside them is touched.
    void Step(std::span<const BodyColumns> runs, std::span<const StaticCollider> statics, float dt);
    void Step(std::span<const BodyColumns> runs, const StaticColliderSet& statics, float dt) {
        Step(runs, statics.Enabled(), dt);
    }
    void Step(const BodyColumns& run, const StaticColliderSet& statics, float dt) {
        Step(std::span<const BodyColumns>(&run, 1), statics.Enabled(), dt);
    }

    SolverSettings& Settings() { return m_settings; }
    const SolverSettings& Settings() const { return m_settings; }
    const StepStats& LastStats() const { return m_stats; }

private:
    static constexpr std::uint32_t STATIC_BODY = 0xFFFFFFFFu;

    struct Contact {
        std::uint32_t a = 0, b = STATIC_BODY;  // B is STATIC_BODY or a kinematic or dynamic body
        bool bMoves = false;                   // B is dynamic: impulses change it
        Vec3 normal{0.0f};                     // unit, from B towards A
        Vec3 rA{0.0f}, rB{0.0f};               // body origins to the contact point
        Vec3 tangent1{0.0f}, tangent2{0.0f};
        Vec3 staticVelocity{0.0f};  // kinematic B: its velocity at the point
        float separation = 0.0f;    // at the start of the step, < 0 overlapping
        float friction = 0.0f, restitution = 0.0f, rollingLimit = 0.0f;
        float normalMass = 0.0f, tangentMass1 = 0.0f, tangentMass2 = 0.0f, pushMass = 0.0f;
        glm::mat3 rollingMass{0.0f};
        float minNormalSpeed = 0.0f;  // the step may close the gap but not pass it
        float pushSpeed = 0.0f;       // pseudo-velocity target that removes overlap
        float approachSpeed = 0.0f;   // normal relative speed before solving, < 0 approaching
        float normalImpulse = 0.0f, tangentImpulse1 = 0.0f, tangentImpulse2 = 0.0f;
        float pushImpulse = 0.0f, maxNormalImpulse = 0.0f;
        Vec3 rollingImpulse{0.0f};
    };

    void Gather(std::span<const BodyColumns> runs, float dt);
    void FindPairContacts(float dt);
    void JoinIslands();
    void FindStaticContacts(std::span<const StaticCollider> statics, float dt);
    void SortContactsByIsland();
    void SolveIslands(float dt);
    void IntegrateAndScatter(std::span<const BodyColumns> runs, float dt);

    void PrepareContact(Contact& c, float dt) const;
    void SolveIsland(std::uint32_t begin, std::uint32_t end, float dt);
    bool SolveStick(Contact& c);

    std::uint32_t FindRoot(std::uint32_t body);
    std::size_t BlockCount(std::size_t bodies) const;
    template <class Fn>
    void ForEachBlock(std::size_t count, Fn&& fn) const;

    bool UseThreads() const;

    SolverSettings m_settings;
    StepStats m_stats;

    // Body state for this step, indexed by the bodies' position across the runs.
    std::vector<std::size_t> m_runStart;
    std::vector<Vec3> m_position, m_linear, m_angular, m_push;
    std::vector<Quat> m_rotation;
    std::vector<glm::mat3> m_inverseInertia;  // world space
    std::vector<float> m_inverseMass;
    std::vector<float> m_radius;  // < 0: no collider
    std::vector<PhysicsMaterial> m_material;
    std::vector<std::uint8_t> m_moves;  // 1 for dynamic, 0 for kinematic

    // Contacts found per block of bodies, then grouped by island.
    std::vector<std::vector<Contact>> m_blockContacts;
    std::vector<Contact> m_contacts;
    std::vector<std::uint32_t> m_islandOf, m_islandCount;
    // Per island root: the fastest member's speed. Contacts can hand it to any member, so it
    // bounds how far each member may travel this step.
    std::vector<float> m_islandSpeed;
    std::vector<std::uint32_t> m_islandBegin;  // contact ranges, one entry per island + 1

    // Broad phase for body pairs, rebuilt every step.
    SortedCellGrid m_grid;
    std::vector<Vec4> m_gridSpheres;
    std::vector<std::uint32_t> m_gridIds;
    std::vector<Vec3> m_blockMax;  // per block: largest radius, largest squared speed
    float m_maxRadius = 0.0f, m_maxSpeed = 0.0f;

    std::atomic<bool> m_warnedShape{false};
};

}  // namespace gp
