/*
 * Advances bodies by one time step with a sequential impulse solver. The bodies of several column
 * runs are copied into flat arrays, where gravity and damping act first. Sphere contacts are then
 * found between bodies and against static shapes, bodies that touch are joined into islands, and
 * the contacts are sorted so that an island is one contiguous range. Islands share no moving body
 * and can be solved in parallel. Finally positions, rotations and velocities go back into the
 * caller's columns. The stages communicate through member arrays indexed by the flat body number,
 * so their order matters.
 */
#include "engine/physics/DynamicBodySolver.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/ecs/ParallelFor.h"
#include "engine/physics/ColliderGeometry.h"

namespace gp {
namespace {

// Expects a unit n. 0.57735 is about 1/sqrt(3): if |n.x| exceeds it, (n.y, -n.x, 0) is long enough
// to normalize, and otherwise y and z together hold at least about 2/3 of the squared length, so
// the other choice is. Neither branch can divide by a length near zero.
void TangentBasis(const Vec3& n, Vec3* t1, Vec3* t2) {
    if (std::abs(n.x) > 0.57735f) {
        *t1 = glm::normalize(Vec3(n.y, -n.x, 0.0f));
    } else {
        *t1 = glm::normalize(Vec3(0.0f, n.z, -n.y));
    }
    *t2 = glm::cross(n, *t1);
}

// Most islands are one body on the paper, a few contacts each.
constexpr std::size_t ISLANDS_PER_TASK = 64;

// A zero here turns the matching impulse update into a no-op, where a plain division would spread
// infinities through the velocities.
float InverseOrZero(float k) { return k > 0.0f ? 1.0f / k : 0.0f; }

PhysicsMaterial Combine(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    return {std::sqrt(a.friction * b.friction), std::max(a.restitution, b.restitution),
            std::max(a.rollingFriction, b.rollingFriction)};
}

// One explicit step of dq/dt = 0.5 * w * q. The spin multiplies from the left because w is in
// world axes. The step lengthens the quaternion slightly, hence the normalization.
Quat Integrate(const Quat& q, const Vec3& w, float dt) {
    const Quat spin(0.0f, w.x, w.y, w.z);
    const Quat dq = spin * q;
    return glm::normalize(
        Quat(q.w + 0.5f * dt * dq.w, q.x + 0.5f * dt * dq.x, q.y + 0.5f * dt * dq.y, q.z + 0.5f * dt * dq.z));
}

}  // namespace

// Reads the gathered body count, so it is meaningful once Gather has sized m_position. The clamp
// keeps a negative setting from turning into a huge unsigned number; it means threads are used at
// any count.
bool DynamicBodySolver::UseThreads() const {
    return m_position.size() >= static_cast<std::size_t>(std::max(0, m_settings.minBodiesForThreads));
}

// Rounds up: 10 items at 4 per task make 3 blocks. The split ignores whether threads are used, so
// contacts land in the same block buffers, in the same order, either way.
std::size_t DynamicBodySolver::BlockCount(std::size_t count) const {
    const std::size_t per = static_cast<std::size_t>(std::max(1, m_settings.bodiesPerTask));
    return (count + per - 1) / per;
}

// Calls fn(block, begin, end) on disjoint ranges that cover [0, count). Calls may run at the same
// time, so fn should write only to entries of its own range or to a slot picked by its block
// number.
template <class Fn>
void DynamicBodySolver::ForEachBlock(std::size_t count, Fn&& fn) const {
    const std::size_t per = static_cast<std::size_t>(std::max(1, m_settings.bodiesPerTask));
    const std::size_t blocks = BlockCount(count);
    if (blocks <= 1) {
        if (count > 0) fn(std::size_t{0}, std::size_t{0}, count);
        return;
    }
    if (!UseThreads()) {
        for (std::size_t b = 0; b < blocks; ++b) fn(b, b * per, std::min(count, (b + 1) * per));
        return;
    }
    ParallelFor(blocks, [&](std::size_t b) { fn(b, b * per, std::min(count, (b + 1) * per)); });
}

// Pair contacts must come before islands, which are built from them, and islands before static
// contacts, whose search margin uses the island speed. A dt of zero or less returns early, which
// also protects the later divisions by dt; the stats are then all reset and the bodies untouched.
void DynamicBodySolver::Step(std::span<const BodyColumns> runs, std::span<const StaticCollider> statics,
                             float dt) {
    m_stats = {};
    if (dt <= 0.0f) return;
    Gather(runs, dt);
    if (m_position.empty()) return;
    FindPairContacts(dt);
    JoinIslands();
    FindStaticContacts(statics, dt);
    SortContactsByIsland();
    SolveIslands(dt);
    IntegrateAndScatter(runs, dt);
}

void DynamicBodySolver::Gather(std::span<const BodyColumns> runs, float dt) {
    // Running totals of the body counts: runs of 3, 0 and 2 bodies give {0, 3, 3, 5}. Body i of
    // the flat arrays is entry i - m_runStart[r] of its run r.
    m_runStart.assign(1, 0);
    for (const BodyColumns& run : runs) m_runStart.push_back(m_runStart.back() + run.count);
    const std::size_t n = m_runStart.back();
    m_stats.bodies = n;
    m_position.resize(n);
    m_rotation.resize(n);
    m_linear.resize(n);
    m_angular.resize(n);
    m_push.assign(n, Vec3(0.0f));
    m_inverseInertia.resize(n);
    m_inverseMass.resize(n);
    m_radius.resize(n);
    m_material.resize(n);
    m_moves.resize(n);

    const std::size_t blocks = BlockCount(n);
    // Two buffers per block: the even one takes static contacts, the odd one pair contacts. The
    // array never shrinks, so buffers keep their capacity when the body count falls; loops over it
    // must therefore go by BlockCount and not by its size.
    m_blockContacts.resize(std::max<std::size_t>(2 * blocks, m_blockContacts.size()));
    std::vector<Vec3>& blockMax = m_blockMax;
    blockMax.assign(blocks, Vec3(0.0f));

    const Vec3 gravity = m_settings.gravity;
    ForEachBlock(n, [&](std::size_t block, std::size_t begin, std::size_t end) {
        // Finds the last run that starts at or before begin, which steps over empty runs. With
        // starts {0, 3, 3, 5} and begin 3, upper_bound lands on the 5 and the result is run 2, not
        // the empty run 1.
        std::size_t r = static_cast<std::size_t>(
            std::upper_bound(m_runStart.begin(), m_runStart.end(), begin) - m_runStart.begin() - 1);
        float maxRadius = 0.0f, maxSpeed2 = 0.0f;
        bool oddShape = false;
        for (std::size_t i = begin; i < end; ++i) {
            while (i >= m_runStart[r + 1]) ++r;
            const BodyColumns& run = runs[r];
            const std::size_t k = i - m_runStart[r];
            const PhysicsMass mass = run.masses ? run.masses[k] : PhysicsMass::Kinematic();
            // A body with zero inverse mass but some inverse inertia still counts as moving: it
            // can be spun by contacts, yet gravity below leaves it alone.
            const bool moves = mass.inverseMass > 0.0f || mass.inverseInertia != Vec3(0.0f);
            Vec3 v = run.velocities[k].linear, w = run.velocities[k].angular;
            const Quat q = run.rotations ? run.rotations[k] : Quat(1, 0, 0, 0);
            if (moves) {
                if (mass.inverseMass > 0.0f) {
                    const float factor = run.gravityFactors ? run.gravityFactors[k].value : 1.0f;
                    // Gravity goes in before the contacts are solved, so a resting contact can
                    // cancel it within the same step and the body does not sink.
                    v += gravity * (factor * dt);
                }
                if (run.dampings) {
                    // This form stays between 0 and 1 for any damping that is not negative. With
                    // damping 200 and dt 0.02 it scales by 1/5, where 1 - 200 * 0.02 would be -3
                    // and reverse the motion.
                    v *= 1.0f / (1.0f + run.dampings[k].linear * dt);
                    w *= 1.0f / (1.0f + run.dampings[k].angular * dt);
                }
            }
            m_position[i] = run.positions[k];
            m_rotation[i] = q;
            m_linear[i] = v;
            m_angular[i] = w;
            m_inverseMass[i] = mass.inverseMass;
            m_moves[i] = moves ? 1 : 0;
            const Vec3 d = mass.inverseInertia;
            if (d.x == d.y && d.y == d.z) {
                m_inverseInertia[i] = glm::mat3(d.x);  // a sphere's: the same in every frame
            } else {
                const glm::mat3 rot = glm::mat3_cast(q);
                glm::mat3 local(0.0f);
                local[0][0] = d.x;
                local[1][1] = d.y;
                local[2][2] = d.z;
                // Turns the local diagonal into world axes as R * D * transpose(R). It uses the
                // rotation at the start of the step and stays fixed throughout the solve.
                m_inverseInertia[i] = rot * local * glm::transpose(rot);
            }
            if (run.colliders) {
                const PhysicsCollider& collider = run.colliders[k];
                float radius = collider.shape.Radius();
                if (collider.shape.type != ShapeType::SPHERE) {
                    radius = collider.shape.BoundingRadius();
                    oddShape = true;
                }
                m_radius[i] = radius;
                m_material[i] = collider.material;
                maxRadius = std::max(maxRadius, radius);
            } else {
                // A negative radius marks a body without a collider. Both contact searches skip
                // it, but it is still integrated. Zero would not do as the mark, since it is a
                // valid radius.
                m_radius[i] = -1.0f;
                m_material[i] = {};
            }
            maxSpeed2 = std::max(maxSpeed2, glm::dot(v, v));
        }
        // Each block reports its maxima in its own slot, so the tasks need no lock; they are
        // merged after the loop. Speeds are compared squared and the root is taken once at the
        // end.
        blockMax[block] = Vec3(maxRadius, maxSpeed2, 0.0f);
        // Several blocks may get here at once; the exchange lets just the first one log.
        if (oddShape && !m_warnedShape.exchange(true)) {
            Log::Warning(
                "physics: a dynamic body with a box or capsule collider collides as its "
                "bounding sphere");
        }
    });
    m_maxRadius = 0.0f;
    float maxSpeed2 = 0.0f;
    for (const Vec3& m : blockMax) {
        m_maxRadius = std::max(m_maxRadius, m.x);
        maxSpeed2 = std::max(maxSpeed2, m.y);
    }
    m_maxSpeed = std::sqrt(maxSpeed2);
}

void DynamicBodySolver::FindStaticContacts(std::span<const StaticCollider> colliders, float dt) {
    const float reach = m_settings.contactDistance;
    ForEachBlock(m_position.size(), [&](std::size_t block, std::size_t begin, std::size_t end) {
        std::vector<Contact>& out = m_blockContacts[2 * block];
        out.clear();
        for (std::size_t i = begin; i < end; ++i) {
            const float radius = m_radius[i];
            if (radius < 0.0f || !m_moves[i]) continue;
            const Vec3 x = m_position[i];
            // A body touching others may leave at its island's top speed, in any direction.
            const float margin = m_islandSpeed[m_islandOf[i]] * dt + reach;
            // The swept bounds reject far shapes cheaply before the exact test. At island speed 5,
            // dt 0.02 and reach 0.01 the margin is 0.11 beyond the radius.
            const Aabb swept = Aabb::FromCenter(x, Vec3(radius + margin));
            for (const StaticCollider& s : colliders) {
                if (!swept.Overlaps(s.bounds)) continue;
                const SphereContact sc =
                    SphereVsShape(x, radius, s.shape, s.position, s.rotation, s.inverseRotation);
                // Contacts with a gap still open are kept on purpose. The solver lets the body
                // close that gap but not pass it, which stops fast bodies from going through the
                // surface.
                if (sc.separation >= margin) continue;
                Contact c;
                c.a = static_cast<std::uint32_t>(i);
                c.normal = sc.normal;
                // The normal points from the surface to the body, so the arm from its centre to
                // the contact runs against it. Being parallel to the normal, it gives normal
                // impulses no turning effect.
                c.rA = -sc.normal * radius;
                c.separation = sc.separation;
                const PhysicsMaterial m = Combine(m_material[i], s.material);
                c.friction = m.friction;
                c.restitution = m.restitution;
                // Coefficient times radius is a length; multiplied by the normal impulse later, it
                // bounds the angular impulse of rolling resistance.
                c.rollingLimit = m.rollingFriction * radius;
                out.push_back(c);
            }
        }
    });
}

void DynamicBodySolver::FindPairContacts(float dt) {
    const std::size_t n = m_position.size();
    // Clearing comes before the early return because JoinIslands and SortContactsByIsland read
    // these buffers regardless, and would otherwise pick up the previous step's pairs.
    for (std::size_t b = 0; b < BlockCount(n); ++b) m_blockContacts[2 * b + 1].clear();
    if (m_maxRadius <= 0.0f || n < 2) return;

    const float reach = m_settings.contactDistance;
    // Two bodies meeting head-on close at twice the top speed: at 10 and dt 0.02 that is 0.4. The
    // cap keeps one fast body from inflating the grid cells for everybody.
    const float maxSpeculation = std::min(2.0f * m_maxSpeed * dt, m_settings.maxPairSpeculation);
    m_gridSpheres.clear();
    m_gridIds.clear();
    for (std::size_t i = 0; i < n; ++i) {
        if (m_radius[i] < 0.0f) continue;
        m_gridSpheres.push_back(Vec4(m_position[i], m_radius[i]));
        m_gridIds.push_back(static_cast<std::uint32_t>(i));
    }
    // Any pair that can meet this step lies in the same or neighbouring cells.
    const float margin = maxSpeculation + reach;
    m_grid.Build(m_gridSpheres, m_gridIds, 2.0f * m_maxRadius + margin);

    // The blocks here count grid entries, not bodies. The buffers were sized for the bodies, so
    // the grid must not hold more entries than there are bodies; colliderless ones are left out
    // above.
    ForEachBlock(m_grid.Size(), [&](std::size_t block, std::size_t begin, std::size_t end) {
        std::vector<Contact>& out = m_blockContacts[2 * block + 1];
        m_grid.ForEachClosePair(begin, end, margin, [&](std::uint32_t a, std::uint32_t b) {
            if (!m_moves[a] && !m_moves[b]) return;
            // A fixed rule for which body is A keeps the contact independent of the sweep.
            if (a > b) std::swap(a, b);
            // A is the lower index unless that body does not move. With 3 kinematic and 7 moving,
            // A becomes 7. The solver relies on this: it always applies impulses to A, and to B
            // only when bMoves is set.
            if (!m_moves[a]) std::swap(a, b);
            const SphereContact sc =
                SphereVsShape(m_position[a], m_radius[a], ColliderShape::Sphere(m_radius[b]), m_position[b],
                              Quat(1, 0, 0, 0), Quat(1, 0, 0, 0));
            // The full relative speed, sideways motion included, is an upper bound on how fast the
            // gap can close at the current velocities.
            const float closing = glm::length(m_linear[a] - m_linear[b]) * dt;
            if (sc.separation >= std::min(closing, maxSpeculation) + reach) return;
            Contact c;
            c.a = a;
            c.b = b;
            c.bMoves = m_moves[b] != 0;
            c.normal = sc.normal;
            c.rA = -sc.normal * m_radius[a];
            c.rB = sc.normal * m_radius[b];
            c.separation = sc.separation;
            const PhysicsMaterial mat = Combine(m_material[a], m_material[b]);
            c.friction = mat.friction;
            c.restitution = mat.restitution;
            c.rollingLimit = mat.rollingFriction * std::min(m_radius[a], m_radius[b]);
            out.push_back(c);
        });
    });
}

// The first loop walks to the root, the second points every body on the way straight at it: 5 -> 3
// -> 1 leaves 5 -> 1. It writes to m_islandOf even though it looks like a query, so it must not
// run on several threads.
std::uint32_t DynamicBodySolver::FindRoot(std::uint32_t x) {
    std::vector<std::uint32_t>& parent = m_islandOf;
    std::uint32_t root = x;
    while (parent[root] != root) root = parent[root];
    while (parent[x] != root) {
        const std::uint32_t next = parent[x];
        parent[x] = root;
        x = next;
    }
    return root;
}

void DynamicBodySolver::JoinIslands() {
    const std::size_t n = m_position.size();
    const std::size_t blocks = BlockCount(n);
    // Union-find over touching dynamic pairs; the smaller index is always the root, so an island
    // is named by its first body whatever order the unions come in. Afterwards every body points
    // straight at its root.
    std::vector<std::uint32_t>& parent = m_islandOf;
    parent.resize(n);
    for (std::size_t i = 0; i < n; ++i) parent[i] = static_cast<std::uint32_t>(i);
    for (std::size_t b = 0; b < blocks; ++b) {
        for (const Contact& c : m_blockContacts[2 * b + 1]) {
            // Kinematic bodies do not join islands. Otherwise a single moving platform would merge
            // everything resting on it into one island that could not be split among tasks.
            if (!c.bMoves) continue;
            const std::uint32_t ra = FindRoot(c.a), rb = FindRoot(c.b);
            if (ra != rb) parent[std::max(ra, rb)] = std::min(ra, rb);
        }
    }
    m_islandSpeed.assign(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        // This pass also flattens the tree, so later code reads m_islandOf directly, including the
        // parallel static contact search, which could not call FindRoot.
        const std::uint32_t root = FindRoot(static_cast<std::uint32_t>(i));
        m_islandSpeed[root] = std::max(m_islandSpeed[root], glm::length(m_linear[i]));
    }
    // A kinematic partner can carry a body along at its own speed too.
    for (std::size_t b = 0; b < blocks; ++b) {
        for (const Contact& c : m_blockContacts[2 * b + 1]) {
            if (c.bMoves) continue;
            float& speed = m_islandSpeed[parent[c.a]];
            speed = std::max(speed, glm::length(m_linear[c.b]));
        }
    }
}

void DynamicBodySolver::SortContactsByIsland() {
    const std::size_t n = m_position.size();
    const std::size_t blocks = BlockCount(n);
    const std::vector<std::uint32_t>& root = m_islandOf;
    std::size_t staticCount = 0, pairCount = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        staticCount += m_blockContacts[2 * b].size();
        pairCount += m_blockContacts[2 * b + 1].size();
    }
    m_stats.staticContacts = staticCount;
    m_stats.pairContacts = pairCount;

    // Counting sort of the contacts by island, each in body order. Pair contacts go first and
    // static ones last, so every pass ends on the static surfaces: what Gauss-Seidel leaves
    // unsolved stays between bodies, where push-out removes it, instead of driving a body into
    // the ground.
    std::vector<std::uint32_t>& count = m_islandCount;
    count.assign(n + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t b = 0; b < blocks; ++b) {
            for (const Contact& c : m_blockContacts[2 * b + pass]) ++count[root[c.a]];
        }
    }
    m_islandBegin.clear();
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t c = count[i];
        // Bodies without contacts form no island and go straight to integration.
        if (c == 0) continue;
        m_islandBegin.push_back(offset);
        m_stats.largestIsland = std::max<std::size_t>(m_stats.largestIsland, c);
        // From here on count[i] is no longer a count but the island's next write position. Counts
        // {2, 0, 3} give island starts {0, 2}, the closing 5 added below, and write positions 0
        // and 2.
        count[i] = offset;
        offset += c;
    }
    m_islandBegin.push_back(offset);
    m_stats.islands = m_islandBegin.size() - 1;
    m_contacts.resize(offset);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t b = 0; b < blocks; ++b) {
            // Pass 0 reads the odd pair buffers and pass 1 the even static ones. Both append at
            // the island's write position, so the order within a buffer is preserved.
            for (const Contact& c : m_blockContacts[2 * b + 1 - pass]) m_contacts[count[root[c.a]]++] = c;
        }
    }
}

void DynamicBodySolver::SolveIslands(float dt) {
    const std::size_t islands = m_islandBegin.size() - 1;
    if (islands == 0) return;
    if (!UseThreads()) {
        for (std::size_t k = 0; k < islands; ++k) SolveIsland(m_islandBegin[k], m_islandBegin[k + 1], dt);
        return;
    }
    const std::size_t tasks = (islands + ISLANDS_PER_TASK - 1) / ISLANDS_PER_TASK;
    // No locking is needed, since a moving body belongs to one island and kinematic bodies are not
    // written. 130 islands make three tasks of 64, 64 and 2.
    ParallelFor(tasks, [&](std::size_t t) {
        const std::size_t end = std::min(islands, (t + 1) * ISLANDS_PER_TASK);
        for (std::size_t k = t * ISLANDS_PER_TASK; k < end; ++k)
            SolveIsland(m_islandBegin[k], m_islandBegin[k + 1], dt);
    });
}

// Fills in everything that stays constant during the passes. A kinematic B contributes its
// velocity but no inverse mass or inertia, so it acts as infinitely heavy; a static B contributes
// nothing.
void DynamicBodySolver::PrepareContact(Contact& c, float dt) const {
    const float invMA = m_inverseMass[c.a];
    const glm::mat3& IA = m_inverseInertia[c.a];
    float invMB = 0.0f;
    glm::mat3 IB(0.0f);
    Vec3 vB(0.0f), wB(0.0f);
    if (c.b != STATIC_BODY) {
        vB = m_linear[c.b];
        wB = m_angular[c.b];
        if (c.bMoves) {
            invMB = m_inverseMass[c.b];
            IB = m_inverseInertia[c.b];
        }
    }
    // The speed change along dir per unit impulse; its inverse is the effective mass. A solid
    // sphere of mass 1 and radius 0.5 has inverse inertia 10, so a tangent gives 1 + 0.25 * 10 =
    // 3.5 against something immovable, and the normal gives 1.
    auto effective = [&](const Vec3& dir) {
        const Vec3 ra = glm::cross(c.rA, dir), rb = glm::cross(c.rB, dir);
        return invMA + invMB + glm::dot(ra, IA * ra) + glm::dot(rb, IB * rb);
    };
    TangentBasis(c.normal, &c.tangent1, &c.tangent2);
    c.normalMass = InverseOrZero(effective(c.normal));
    c.tangentMass1 = InverseOrZero(effective(c.tangent1));
    c.tangentMass2 = InverseOrZero(effective(c.tangent2));
    // There are no rotation terms because push-out shifts centres without turning the bodies.
    c.pushMass = InverseOrZero(invMA + invMB);
    if (c.rollingLimit > 0.0f) {
        const glm::mat3 k = IA + IB;
        if (k == glm::mat3(k[0][0])) {
            c.rollingMass = glm::mat3(InverseOrZero(k[0][0]));
        } else {
            c.rollingMass = std::abs(glm::determinant(k)) > 1e-20f ? glm::inverse(k) : glm::mat3(0.0f);
        }
    }
    const Vec3 dv = m_linear[c.a] + glm::cross(m_angular[c.a], c.rA) - vB - glm::cross(wB, c.rB);
    // Negative when approaching. It must be taken before any impulse is applied, because the
    // bounce is computed from the speed at impact.
    c.approachSpeed = glm::dot(dv, c.normal);
    // The lowest normal speed allowed: a gap of 0.01 at dt 0.02 permits -0.5, which just closes
    // it. Touching or overlapping bodies get zero.
    c.minNormalSpeed = -std::max(c.separation, 0.0f) / dt;
    const float overlap = -c.separation - m_settings.allowedOverlap;
    // Only part of the excess overlap is removed per step. Overlap 0.05 with 0.01 allowed,
    // fraction 0.2 and dt 0.02 gives 0.2 * 0.04 / 0.02 = 0.4, subject to the cap.
    c.pushSpeed = overlap > 0.0f
                      ? std::min(m_settings.pushOutFraction * overlap / dt, m_settings.maxPushOutSpeed)
                      : 0.0f;
}

// For contacts whose B does not move. Returns true with the impulses applied, or false with
// nothing changed, so that the caller can fall back to clamped friction and rolling.
bool DynamicBodySolver::SolveStick(Contact& c) {
    // Friction and rolling resistance both turn the body, so solved one after the other they
    // converge slowly (a solid sphere keeps 5/7 of the slip per pass) and a grain creeps down a
    // slope it should grip. Against a surface that does not respond, the impulses that make it
    // stick outright are known in closed form: take them if both fit inside their limits.
    const float invM = m_inverseMass[c.a];
    if (invM <= 0.0f) return false;
    Vec3 surfaceVelocity(0.0f), surfaceSpin(0.0f);
    if (c.b != STATIC_BODY) {
        surfaceSpin = m_angular[c.b];
        surfaceVelocity = m_linear[c.b] + glm::cross(surfaceSpin, c.rB);
    }
    Vec3& v = m_linear[c.a];
    Vec3& w = m_angular[c.a];
    // Sticking means turning with the surface and the contact point moving with it.
    Vec3 slip = surfaceVelocity - v - glm::cross(surfaceSpin, c.rA);
    slip -= c.normal * glm::dot(slip, c.normal);
    const Vec3 friction = slip / invM;
    // The spin change needs a total angular impulse of inertia * (surfaceSpin - w). Friction
    // already supplies cross(rA, friction), so rolling resistance makes up the rest. B adds no
    // inverse inertia here, which makes rollingMass the inertia of A.
    const Vec3 rolling = c.rollingMass * (surfaceSpin - w) - glm::cross(c.rA, friction);
    const float t1 = c.tangentImpulse1 + glm::dot(friction, c.tangent1);
    const float t2 = c.tangentImpulse2 + glm::dot(friction, c.tangent2);
    const Vec3 r = c.rollingImpulse + rolling;
    const float frictionLimit = c.friction * c.normalImpulse, rollingLimit = c.rollingLimit * c.normalImpulse;
    // The limits apply to the totals gathered over the passes, not to this pass's share. Both are
    // checked before anything is written.
    if (t1 * t1 + t2 * t2 > frictionLimit * frictionLimit || glm::dot(r, r) > rollingLimit * rollingLimit) {
        return false;
    }
    c.tangentImpulse1 = t1;
    c.tangentImpulse2 = t2;
    c.rollingImpulse = r;
    v += friction * invM;
    w += m_inverseInertia[c.a] * (glm::cross(c.rA, friction) + rolling);
    return true;
}

void DynamicBodySolver::SolveIsland(std::uint32_t begin, std::uint32_t end, float dt) {
    for (std::uint32_t k = begin; k < end; ++k) PrepareContact(m_contacts[k], dt);

    // The island owns its dynamic bodies exclusively; a kinematic partner is only read.
    auto relative = [&](const Contact& c) {
        Vec3 v = m_linear[c.a] + glm::cross(m_angular[c.a], c.rA);
        if (c.b != STATIC_BODY) v -= m_linear[c.b] + glm::cross(m_angular[c.b], c.rB);
        return v;
    };
    // Equal and opposite impulses at the contact point. The bMoves test also keeps parallel
    // islands from writing to a kinematic body they share.
    auto apply = [&](const Contact& c, const Vec3& impulse) {
        m_linear[c.a] += impulse * m_inverseMass[c.a];
        m_angular[c.a] += m_inverseInertia[c.a] * glm::cross(c.rA, impulse);
        if (c.bMoves) {
            m_linear[c.b] -= impulse * m_inverseMass[c.b];
            m_angular[c.b] -= m_inverseInertia[c.b] * glm::cross(c.rB, impulse);
        }
    };

    // One contact without rolling resistance is solved exactly by one pass: for spheres friction
    // never changes the normal speed and takes the final normal impulse as its limit. Rolling
    // resistance and friction both turn the body, so they need the full passes.
    const bool single = end - begin == 1 && m_contacts[begin].rollingLimit <= 0.0f;
    const int iterations = single ? 1 : std::max(1, m_settings.velocityIterations);
    for (int it = 0; it < iterations; ++it) {
        for (std::uint32_t k = begin; k < end; ++k) {
            Contact& c = m_contacts[k];
            // Normal first: for spheres friction acts through the contact point without changing
            // the normal speed, so it can use this pass's normal impulse as its limit.
            {
                const float vn = glm::dot(relative(c), c.normal);
                // The total is clamped, not the change, so a later pass can take back an earlier
                // push. With total 2, mass 1, target 0 and vn 0.5 the total becomes 1.5 and delta
                // is -0.5. An open gap with target -0.5 and vn -0.3 gets no push.
                const float total = std::max(c.normalImpulse + c.normalMass * (c.minNormalSpeed - vn), 0.0f);
                const float delta = total - c.normalImpulse;
                c.normalImpulse = total;
                c.maxNormalImpulse = std::max(c.maxNormalImpulse, total);
                apply(c, c.normal * delta);
            }
            // A contact that has never pushed has nothing for friction or rolling to hold.
            if (c.maxNormalImpulse <= 0.0f) continue;
            if (!c.bMoves && c.rollingLimit > 0.0f && SolveStick(c)) continue;
            if (c.friction > 0.0f) {
                const Vec3 dv = relative(c);
                // When the normal impulse has fallen back to zero, the limit is zero as well and
                // the friction gathered earlier is withdrawn. That is why the skip above looks at
                // the largest impulse and not the current one.
                const float limit = c.friction * c.normalImpulse;
                float t1 = c.tangentImpulse1 - c.tangentMass1 * glm::dot(dv, c.tangent1);
                float t2 = c.tangentImpulse2 - c.tangentMass2 * glm::dot(dv, c.tangent2);
                const float len2 = t1 * t1 + t2 * t2;
                if (len2 > limit * limit) {
                    // Scaling both parts keeps the direction: (3, 4) with limit 2 becomes (1.2,
                    // 1.6). len2 is above zero here, so the division is defined.
                    const float s = limit / std::sqrt(len2);
                    t1 *= s;
                    t2 *= s;
                }
                const Vec3 impulse =
                    c.tangent1 * (t1 - c.tangentImpulse1) + c.tangent2 * (t2 - c.tangentImpulse2);
                c.tangentImpulse1 = t1;
                c.tangentImpulse2 = t2;
                apply(c, impulse);
            }
            if (c.rollingLimit > 0.0f) {
                Vec3 w = m_angular[c.a];
                if (c.b != STATIC_BODY) w -= m_angular[c.b];
                // Works like friction but on relative spin, and changes angular velocity alone.
                // The total is clamped as a vector, so resistance stays opposed to the rolling
                // direction.
                Vec3 total = c.rollingImpulse - c.rollingMass * w;
                const float limit = c.rollingLimit * c.normalImpulse;
                const float len2 = glm::dot(total, total);
                if (len2 > limit * limit) total *= limit / std::sqrt(len2);
                const Vec3 delta = total - c.rollingImpulse;
                c.rollingImpulse = total;
                m_angular[c.a] += m_inverseInertia[c.a] * delta;
                if (c.bMoves) m_angular[c.b] -= m_inverseInertia[c.b] * delta;
            }
        }
    }

    // Bounce once the contacts have settled, only for real impacts that pushed.
    const float threshold = m_settings.restitutionThreshold;
    for (std::uint32_t k = begin; k < end; ++k) {
        Contact& c = m_contacts[k];
        // Slow approaches are left out so that resting bodies do not keep hopping from the speed
        // gravity adds each step.
        if (c.restitution <= 0.0f || c.approachSpeed > -threshold || c.maxNormalImpulse <= 0.0f) continue;
        const float vn = glm::dot(relative(c), c.normal);
        // Aims for a normal speed of -restitution * approachSpeed. Approaching at -4 with
        // restitution 0.5 and now at rest, a contact with mass 1 and impulse 4 goes to 6, and the
        // extra 2 sends the body off at 2.
        const float total =
            std::max(c.normalImpulse - c.normalMass * (vn + c.restitution * c.approachSpeed), 0.0f);
        const float delta = total - c.normalImpulse;
        c.normalImpulse = total;
        apply(c, c.normal * delta);
    }

    // Overlap is removed with pseudo velocities that move the bodies this step only. Contacts that
    // do not overlap take part too, so that no push drives a body through another surface: their
    // target lets the pseudo motion close what is left of the gap after the real motion, no more.
    // Without any overlap in the island every push stays zero, so the passes are skipped.
    bool overlapping = false;
    for (std::uint32_t k = begin; k < end && !overlapping; ++k) overlapping = m_contacts[k].pushSpeed > 0.0f;
    if (!overlapping) return;
    for (std::uint32_t k = begin; k < end; ++k) {
        Contact& c = m_contacts[k];
        if (c.separation >= 0.0f) {
            const float vn = glm::dot(relative(c), c.normal);
            // Uses the velocity after bouncing, so it has to follow that loop. With gap 0.01, dt
            // 0.02 and vn -0.3 the target is -0.2: the real motion uses 0.3 of the 0.5 available.
            c.pushSpeed = -(c.separation / dt + vn);
        }
    }
    for (int it = 0; it < m_settings.pushOutIterations; ++it) {
        for (std::uint32_t k = begin; k < end; ++k) {
            Contact& c = m_contacts[k];
            Vec3 p = m_push[c.a];
            if (c.bMoves) p -= m_push[c.b];
            // The same clamped total as for the normal impulse, but acting on m_push instead of
            // the real velocities, so removing overlap does not leave the bodies flying apart.
            const float total =
                std::max(c.pushImpulse + c.pushMass * (c.pushSpeed - glm::dot(p, c.normal)), 0.0f);
            const float delta = total - c.pushImpulse;
            c.pushImpulse = total;
            m_push[c.a] += c.normal * (delta * m_inverseMass[c.a]);
            if (c.bMoves) m_push[c.b] -= c.normal * (delta * m_inverseMass[c.b]);
        }
    }
}

// Must get the same runs as Gather, since m_runStart maps flat indices back into their columns.
void DynamicBodySolver::IntegrateAndScatter(std::span<const BodyColumns> runs, float dt) {
    ForEachBlock(m_position.size(), [&](std::size_t, std::size_t begin, std::size_t end) {
        std::size_t r = static_cast<std::size_t>(
            std::upper_bound(m_runStart.begin(), m_runStart.end(), begin) - m_runStart.begin() - 1);
        for (std::size_t i = begin; i < end; ++i) {
            while (i >= m_runStart[r + 1]) ++r;
            const BodyColumns& run = runs[r];
            const std::size_t k = i - m_runStart[r];
            // The push moves the position but is left out of the velocity stored below, so it
            // lasts for this step alone. Kinematic bodies have no push and simply follow their own
            // velocity.
            run.positions[k] = m_position[i] + (m_linear[i] + m_push[i]) * dt;
            if (run.rotations) run.rotations[k] = Integrate(m_rotation[i], m_angular[i], dt);
            run.velocities[k] = {m_linear[i], m_angular[i]};
        }
    });
}

}  // namespace gp
