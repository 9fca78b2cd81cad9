#include "engine/physics/DynamicBodySolver.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/ecs/ParallelFor.h"
#include "engine/physics/ColliderGeometry.h"

namespace gp {
namespace {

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

float InverseOrZero(float k) { return k > 0.0f ? 1.0f / k : 0.0f; }

PhysicsMaterial Combine(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    return {std::sqrt(a.Friction * b.Friction), std::max(a.Restitution, b.Restitution),
            std::max(a.RollingFriction, b.RollingFriction)};
}

Quat Integrate(const Quat& q, const Vec3& w, float dt) {
    const Quat spin(0.0f, w.x, w.y, w.z);
    const Quat dq = spin * q;
    return glm::normalize(Quat(q.w + 0.5f * dt * dq.w, q.x + 0.5f * dt * dq.x,
                               q.y + 0.5f * dt * dq.y, q.z + 0.5f * dt * dq.z));
}

}  // namespace

bool DynamicBodySolver::UseThreads() const {
    return m_position.size() >= static_cast<std::size_t>(std::max(0, m_settings.MinBodiesForThreads));
}

std::size_t DynamicBodySolver::BlockCount(std::size_t count) const {
    const std::size_t per = static_cast<std::size_t>(std::max(1, m_settings.BodiesPerTask));
    return (count + per - 1) / per;
}

template <class Fn>
void DynamicBodySolver::ForEachBlock(std::size_t count, Fn&& fn) const {
    const std::size_t per = static_cast<std::size_t>(std::max(1, m_settings.BodiesPerTask));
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
    m_runStart.assign(1, 0);
    for (const BodyColumns& run : runs) m_runStart.push_back(m_runStart.back() + run.Count);
    const std::size_t n = m_runStart.back();
    m_stats.Bodies = n;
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
    m_blockContacts.resize(std::max<std::size_t>(2 * blocks, m_blockContacts.size()));
    std::vector<Vec3>& blockMax = m_blockMax;
    blockMax.assign(blocks, Vec3(0.0f));

    const Vec3 gravity = m_settings.Gravity;
    ForEachBlock(n, [&](std::size_t block, std::size_t begin, std::size_t end) {
        std::size_t r = static_cast<std::size_t>(
            std::upper_bound(m_runStart.begin(), m_runStart.end(), begin) - m_runStart.begin() - 1);
        float maxRadius = 0.0f, maxSpeed2 = 0.0f;
        bool oddShape = false;
        for (std::size_t i = begin; i < end; ++i) {
            while (i >= m_runStart[r + 1]) ++r;
            const BodyColumns& run = runs[r];
            const std::size_t k = i - m_runStart[r];
            const PhysicsMass mass = run.Masses ? run.Masses[k] : PhysicsMass::Kinematic();
            const bool moves = mass.InverseMass > 0.0f || mass.InverseInertia != Vec3(0.0f);
            Vec3 v = run.Velocities[k].Linear, w = run.Velocities[k].Angular;
            const Quat q = run.Rotations ? run.Rotations[k] : Quat(1, 0, 0, 0);
            if (moves) {
                if (mass.InverseMass > 0.0f) {
                    const float factor = run.GravityFactors ? run.GravityFactors[k].Value : 1.0f;
                    v += gravity * (factor * dt);
                }
                if (run.Dampings) {
                    v *= 1.0f / (1.0f + run.Dampings[k].Linear * dt);
                    w *= 1.0f / (1.0f + run.Dampings[k].Angular * dt);
                }
            }
            m_position[i] = run.Positions[k];
            m_rotation[i] = q;
            m_linear[i] = v;
            m_angular[i] = w;
            m_inverseMass[i] = mass.InverseMass;
            m_moves[i] = moves ? 1 : 0;
            const Vec3 d = mass.InverseInertia;
            if (d.x == d.y && d.y == d.z) {
                m_inverseInertia[i] = glm::mat3(d.x);  // a sphere's: the same in every frame
            } else {
                const glm::mat3 rot = glm::mat3_cast(q);
                glm::mat3 local(0.0f);
                local[0][0] = d.x;
                local[1][1] = d.y;
                local[2][2] = d.z;
                m_inverseInertia[i] = rot * local * glm::transpose(rot);
            }
            if (run.Colliders) {
                const PhysicsCollider& collider = run.Colliders[k];
                float radius = collider.Shape.Radius();
                if (collider.Shape.Type != ShapeType::SPHERE) {
                    radius = collider.Shape.BoundingRadius();
                    oddShape = true;
                }
                m_radius[i] = radius;
                m_material[i] = collider.Material;
                maxRadius = std::max(maxRadius, radius);
            } else {
                m_radius[i] = -1.0f;
                m_material[i] = {};
            }
            maxSpeed2 = std::max(maxSpeed2, glm::dot(v, v));
        }
        blockMax[block] = Vec3(maxRadius, maxSpeed2, 0.0f);
        if (oddShape && !m_warnedShape.exchange(true)) {
            Log::Warning("physics: a dynamic body with a box or capsule collider collides as its "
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
    const float reach = m_settings.ContactDistance;
    ForEachBlock(m_position.size(), [&](std::size_t block, std::size_t begin, std::size_t end) {
        std::vector<Contact>& out = m_blockContacts[2 * block];
        out.clear();
        for (std::size_t i = begin; i < end; ++i) {
            const float radius = m_radius[i];
            if (radius < 0.0f || !m_moves[i]) continue;
            const Vec3 x = m_position[i];
            // A body touching others may leave at its island's top speed, in any direction.
            const float margin = m_islandSpeed[m_islandOf[i]] * dt + reach;
            const Aabb swept = Aabb::FromCenter(x, Vec3(radius + margin));
            for (const StaticCollider& s : colliders) {
                if (!swept.Overlaps(s.Bounds)) continue;
                const SphereContact sc =
                    SphereVsShape(x, radius, s.Shape, s.Position, s.Rotation, s.InverseRotation);
                if (sc.Separation >= margin) continue;
                Contact c;
                c.A = static_cast<std::uint32_t>(i);
                c.Normal = sc.Normal;
                c.RA = -sc.Normal * radius;
                c.Separation = sc.Separation;
                const PhysicsMaterial m = Combine(m_material[i], s.Material);
                c.Friction = m.Friction;
                c.Restitution = m.Restitution;
                c.RollingLimit = m.RollingFriction * radius;
                out.push_back(c);
            }
        }
    });
}

void DynamicBodySolver::FindPairContacts(float dt) {
    const std::size_t n = m_position.size();
    for (std::size_t b = 0; b < BlockCount(n); ++b) m_blockContacts[2 * b + 1].clear();
    if (m_maxRadius <= 0.0f || n < 2) return;

    const float reach = m_settings.ContactDistance;
    const float maxSpeculation = std::min(2.0f * m_maxSpeed * dt, m_settings.MaxPairSpeculation);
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

    ForEachBlock(m_grid.Size(), [&](std::size_t block, std::size_t begin, std::size_t end) {
        std::vector<Contact>& out = m_blockContacts[2 * block + 1];
        m_grid.ForEachClosePair(begin, end, margin, [&](std::uint32_t a, std::uint32_t b) {
            if (!m_moves[a] && !m_moves[b]) return;
            // A fixed rule for which body is A keeps the contact independent of the sweep.
            if (a > b) std::swap(a, b);
            if (!m_moves[a]) std::swap(a, b);
            const SphereContact sc = SphereVsShape(m_position[a], m_radius[a],
                                                   ColliderShape::Sphere(m_radius[b]), m_position[b],
                                                   Quat(1, 0, 0, 0), Quat(1, 0, 0, 0));
            const float closing = glm::length(m_linear[a] - m_linear[b]) * dt;
            if (sc.Separation >= std::min(closing, maxSpeculation) + reach) return;
            Contact c;
            c.A = a;
            c.B = b;
            c.BMoves = m_moves[b] != 0;
            c.Normal = sc.Normal;
            c.RA = -sc.Normal * m_radius[a];
            c.RB = sc.Normal * m_radius[b];
            c.Separation = sc.Separation;
            const PhysicsMaterial mat = Combine(m_material[a], m_material[b]);
            c.Friction = mat.Friction;
            c.Restitution = mat.Restitution;
            c.RollingLimit = mat.RollingFriction * std::min(m_radius[a], m_radius[b]);
            out.push_back(c);
        });
    });
}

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
            if (!c.BMoves) continue;
            const std::uint32_t ra = FindRoot(c.A), rb = FindRoot(c.B);
            if (ra != rb) parent[std::max(ra, rb)] = std::min(ra, rb);
        }
    }
    m_islandSpeed.assign(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t root = FindRoot(static_cast<std::uint32_t>(i));
        m_islandSpeed[root] = std::max(m_islandSpeed[root], glm::length(m_linear[i]));
    }
    // A kinematic partner can carry a body along at its own speed too.
    for (std::size_t b = 0; b < blocks; ++b) {
        for (const Contact& c : m_blockContacts[2 * b + 1]) {
            if (c.BMoves) continue;
            float& speed = m_islandSpeed[parent[c.A]];
            speed = std::max(speed, glm::length(m_linear[c.B]));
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
    m_stats.StaticContacts = staticCount;
    m_stats.PairContacts = pairCount;

    // Counting sort of the contacts by island, each in body order. Pair contacts go first and
    // static ones last, so every pass ends on the static surfaces: what Gauss-Seidel leaves
    // unsolved stays between bodies, where push-out removes it, instead of driving a body into
    // the ground.
    std::vector<std::uint32_t>& count = m_islandCount;
    count.assign(n + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t b = 0; b < blocks; ++b) {
            for (const Contact& c : m_blockContacts[2 * b + pass]) ++count[root[c.A]];
        }
    }
    m_islandBegin.clear();
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t c = count[i];
        if (c == 0) continue;
        m_islandBegin.push_back(offset);
        m_stats.LargestIsland = std::max<std::size_t>(m_stats.LargestIsland, c);
        count[i] = offset;
        offset += c;
    }
    m_islandBegin.push_back(offset);
    m_stats.Islands = m_islandBegin.size() - 1;
    m_contacts.resize(offset);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t b = 0; b < blocks; ++b) {
            for (const Contact& c : m_blockContacts[2 * b + 1 - pass]) m_contacts[count[root[c.A]]++] = c;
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
    ParallelFor(tasks, [&](std::size_t t) {
        const std::size_t end = std::min(islands, (t + 1) * ISLANDS_PER_TASK);
        for (std::size_t k = t * ISLANDS_PER_TASK; k < end; ++k) SolveIsland(m_islandBegin[k], m_islandBegin[k + 1], dt);
    });
}

void DynamicBodySolver::PrepareContact(Contact& c, float dt) const {
    const float invMA = m_inverseMass[c.A];
    const glm::mat3& IA = m_inverseInertia[c.A];
    float invMB = 0.0f;
    glm::mat3 IB(0.0f);
    Vec3 vB(0.0f), wB(0.0f);
    if (c.B != STATIC_BODY) {
        vB = m_linear[c.B];
        wB = m_angular[c.B];
        if (c.BMoves) {
            invMB = m_inverseMass[c.B];
            IB = m_inverseInertia[c.B];
        }
    }
    auto effective = [&](const Vec3& dir) {
        const Vec3 ra = glm::cross(c.RA, dir), rb = glm::cross(c.RB, dir);
        return invMA + invMB + glm::dot(ra, IA * ra) + glm::dot(rb, IB * rb);
    };
    TangentBasis(c.Normal, &c.Tangent1, &c.Tangent2);
    c.NormalMass = InverseOrZero(effective(c.Normal));
    c.TangentMass1 = InverseOrZero(effective(c.Tangent1));
    c.TangentMass2 = InverseOrZero(effective(c.Tangent2));
    c.PushMass = InverseOrZero(invMA + invMB);
    if (c.RollingLimit > 0.0f) {
        const glm::mat3 k = IA + IB;
        if (k == glm::mat3(k[0][0])) {
            c.RollingMass = glm::mat3(InverseOrZero(k[0][0]));
        } else {
            c.RollingMass = std::abs(glm::determinant(k)) > 1e-20f ? glm::inverse(k) : glm::mat3(0.0f);
        }
    }
    const Vec3 dv = m_linear[c.A] + glm::cross(m_angular[c.A], c.RA) - vB - glm::cross(wB, c.RB);
    c.ApproachSpeed = glm::dot(dv, c.Normal);
    c.MinNormalSpeed = -std::max(c.Separation, 0.0f) / dt;
    const float overlap = -c.Separation - m_settings.AllowedOverlap;
    c.PushSpeed = overlap > 0.0f
                      ? std::min(m_settings.PushOutFraction * overlap / dt, m_settings.MaxPushOutSpeed)
                      : 0.0f;
}

bool DynamicBodySolver::SolveStick(Contact& c) {
    // Friction and rolling resistance both turn the body, so solved one after the other they
    // converge slowly (a solid sphere keeps 5/7 of the slip per pass) and a grain creeps down a
    // slope it should grip. Against a surface that does not respond, the impulses that make it
    // stick outright are known in closed form: take them if both fit inside their limits.
    const float invM = m_inverseMass[c.A];
    if (invM <= 0.0f) return false;
    Vec3 surfaceVelocity(0.0f), surfaceSpin(0.0f);
    if (c.B != STATIC_BODY) {
        surfaceSpin = m_angular[c.B];
        surfaceVelocity = m_linear[c.B] + glm::cross(surfaceSpin, c.RB);
    }
    Vec3& v = m_linear[c.A];
    Vec3& w = m_angular[c.A];
    // Sticking means turning with the surface and the contact point moving with it.
    Vec3 slip = surfaceVelocity - v - glm::cross(surfaceSpin, c.RA);
    slip -= c.Normal * glm::dot(slip, c.Normal);
    const Vec3 friction = slip / invM;
    const Vec3 rolling = c.RollingMass * (surfaceSpin - w) - glm::cross(c.RA, friction);
    const float t1 = c.TangentImpulse1 + glm::dot(friction, c.Tangent1);
    const float t2 = c.TangentImpulse2 + glm::dot(friction, c.Tangent2);
    const Vec3 r = c.RollingImpulse + rolling;
    const float frictionLimit = c.Friction * c.NormalImpulse, rollingLimit = c.RollingLimit * c.NormalImpulse;
    if (t1 * t1 + t2 * t2 > frictionLimit * frictionLimit || glm::dot(r, r) > rollingLimit * rollingLimit) {
        return false;
    }
    c.TangentImpulse1 = t1;
    c.TangentImpulse2 = t2;
    c.RollingImpulse = r;
    v += friction * invM;
    w += m_inverseInertia[c.A] * (glm::cross(c.RA, friction) + rolling);
    return true;
}

void DynamicBodySolver::SolveIsland(std::uint32_t begin, std::uint32_t end, float dt) {
    for (std::uint32_t k = begin; k < end; ++k) PrepareContact(m_contacts[k], dt);

    // The island owns its dynamic bodies exclusively; a kinematic partner is only read.
    auto relative = [&](const Contact& c) {
        Vec3 v = m_linear[c.A] + glm::cross(m_angular[c.A], c.RA);
        if (c.B != STATIC_BODY) v -= m_linear[c.B] + glm::cross(m_angular[c.B], c.RB);
        return v;
    };
    auto apply = [&](const Contact& c, const Vec3& impulse) {
        m_linear[c.A] += impulse * m_inverseMass[c.A];
        m_angular[c.A] += m_inverseInertia[c.A] * glm::cross(c.RA, impulse);
        if (c.BMoves) {
            m_linear[c.B] -= impulse * m_inverseMass[c.B];
            m_angular[c.B] -= m_inverseInertia[c.B] * glm::cross(c.RB, impulse);
        }
    };

    // One contact without rolling resistance is solved exactly by one pass: for spheres friction
    // never changes the normal speed and takes the final normal impulse as its limit. Rolling
    // resistance and friction both turn the body, so they need the full passes.
    const bool single = end - begin == 1 && m_contacts[begin].RollingLimit <= 0.0f;
    const int iterations = single ? 1 : std::max(1, m_settings.VelocityIterations);
    for (int it = 0; it < iterations; ++it) {
        for (std::uint32_t k = begin; k < end; ++k) {
            Contact& c = m_contacts[k];
            // Normal first: for spheres friction acts through the contact point without changing
            // the normal speed, so it can use this pass's normal impulse as its limit.
            {
                const float vn = glm::dot(relative(c), c.Normal);
                const float total = std::max(c.NormalImpulse + c.NormalMass * (c.MinNormalSpeed - vn), 0.0f);
                const float delta = total - c.NormalImpulse;
                c.NormalImpulse = total;
                c.MaxNormalImpulse = std::max(c.MaxNormalImpulse, total);
                apply(c, c.Normal * delta);
            }
            // A contact that has never pushed has nothing for friction or rolling to hold.
            if (c.MaxNormalImpulse <= 0.0f) continue;
            if (!c.BMoves && c.RollingLimit > 0.0f && SolveStick(c)) continue;
            if (c.Friction > 0.0f) {
                const Vec3 dv = relative(c);
                const float limit = c.Friction * c.NormalImpulse;
                float t1 = c.TangentImpulse1 - c.TangentMass1 * glm::dot(dv, c.Tangent1);
                float t2 = c.TangentImpulse2 - c.TangentMass2 * glm::dot(dv, c.Tangent2);
                const float len2 = t1 * t1 + t2 * t2;
                if (len2 > limit * limit) {
                    const float s = limit / std::sqrt(len2);
                    t1 *= s;
                    t2 *= s;
                }
                const Vec3 impulse = c.Tangent1 * (t1 - c.TangentImpulse1) + c.Tangent2 * (t2 - c.TangentImpulse2);
                c.TangentImpulse1 = t1;
                c.TangentImpulse2 = t2;
                apply(c, impulse);
            }
            if (c.RollingLimit > 0.0f) {
                Vec3 w = m_angular[c.A];
                if (c.B != STATIC_BODY) w -= m_angular[c.B];
                Vec3 total = c.RollingImpulse - c.RollingMass * w;
                const float limit = c.RollingLimit * c.NormalImpulse;
                const float len2 = glm::dot(total, total);
                if (len2 > limit * limit) total *= limit / std::sqrt(len2);
                const Vec3 delta = total - c.RollingImpulse;
                c.RollingImpulse = total;
                m_angular[c.A] += m_inverseInertia[c.A] * delta;
                if (c.BMoves) m_angular[c.B] -= m_inverseInertia[c.B] * delta;
            }
        }
    }

    // Bounce once the contacts have settled, only for real impacts that pushed.
    const float threshold = m_settings.RestitutionThreshold;
    for (std::uint32_t k = begin; k < end; ++k) {
        Contact& c = m_contacts[k];
        if (c.Restitution <= 0.0f || c.ApproachSpeed > -threshold || c.MaxNormalImpulse <= 0.0f) continue;
        const float vn = glm::dot(relative(c), c.Normal);
        const float total =
            std::max(c.NormalImpulse - c.NormalMass * (vn + c.Restitution * c.ApproachSpeed), 0.0f);
        const float delta = total - c.NormalImpulse;
        c.NormalImpulse = total;
        apply(c, c.Normal * delta);
    }

    // Overlap is removed with pseudo velocities that move the bodies this step only. Contacts that
    // do not overlap take part too, so that no push drives a body through another surface: their
    // target lets the pseudo motion close what is left of the gap after the real motion, no more.
    // Without any overlap in the island every push stays zero, so the passes are skipped.
    bool overlapping = false;
    for (std::uint32_t k = begin; k < end && !overlapping; ++k) overlapping = m_contacts[k].PushSpeed > 0.0f;
    if (!overlapping) return;
    for (std::uint32_t k = begin; k < end; ++k) {
        Contact& c = m_contacts[k];
        if (c.Separation >= 0.0f) {
            const float vn = glm::dot(relative(c), c.Normal);
            c.PushSpeed = -(c.Separation / dt + vn);
        }
    }
    for (int it = 0; it < m_settings.PushOutIterations; ++it) {
        for (std::uint32_t k = begin; k < end; ++k) {
            Contact& c = m_contacts[k];
            Vec3 p = m_push[c.A];
            if (c.BMoves) p -= m_push[c.B];
            const float total =
                std::max(c.PushImpulse + c.PushMass * (c.PushSpeed - glm::dot(p, c.Normal)), 0.0f);
            const float delta = total - c.PushImpulse;
            c.PushImpulse = total;
            m_push[c.A] += c.Normal * (delta * m_inverseMass[c.A]);
            if (c.BMoves) m_push[c.B] -= c.Normal * (delta * m_inverseMass[c.B]);
        }
    }
}

void DynamicBodySolver::IntegrateAndScatter(std::span<const BodyColumns> runs, float dt) {
    ForEachBlock(m_position.size(), [&](std::size_t, std::size_t begin, std::size_t end) {
        std::size_t r = static_cast<std::size_t>(
            std::upper_bound(m_runStart.begin(), m_runStart.end(), begin) - m_runStart.begin() - 1);
        for (std::size_t i = begin; i < end; ++i) {
            while (i >= m_runStart[r + 1]) ++r;
            const BodyColumns& run = runs[r];
            const std::size_t k = i - m_runStart[r];
            run.Positions[k] = m_position[i] + (m_linear[i] + m_push[i]) * dt;
            if (run.Rotations) run.Rotations[k] = Integrate(m_rotation[i], m_angular[i], dt);
            run.Velocities[k] = {m_linear[i], m_angular[i]};
        }
    });
}

}  // namespace gp
