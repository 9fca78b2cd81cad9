/*
 * Simulates particles on the CPU and queues them for drawing as one instanced batch. Simulate()
 * first moves and removes the existing particles, then walks the elapsed time through one or more
 * passes, turning the rate and the bursts into Emit() calls. New particles therefore start at age
 * 0 and first move in the next step. m_time, m_rateCarry and m_burstsFired hold the progress of
 * the current pass; Play() resets them, and a looping system clears the time and the burst counts
 * at each wrap.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Reflect.h"
#include "engine/render/CameraView.h"
#include "engine/render/EnabledList.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSerializers.h"
#include "engine/scene/Assets.h"
#include "engine/scene/GameObject.h"

namespace gp {
namespace {

// A pass shorter than this would make a looping system wrap without end.
constexpr float MIN_DURATION = 0.001f;
// A frame longer than this many passes skips the passes in between.
constexpr int MAX_WRAPS_PER_STEP = 64;

// Scales a random point of the unit ball to length 1. Points too close to the centre are drawn
// again, since dividing by their length would be unstable; after eight such draws the result is
// straight up.
Vec3 RandomDirection(Rng& rng) {
    for (int i = 0; i < 8; ++i) {
        const Vec3 v = rng.InsideUnitSphere();
        const float len = glm::length(v);
        if (len > 1e-4f) return v / len;
    }
    return {0, 1, 0};
}

}  // namespace

void ParticleSystem::Awake() {
    // Without a seed of its own each copy draws a fresh one, so copies do not move in step.
    m_rng.Seed(m_randomSeed ? m_randomSeed : Random::Shared().NextU32());
}

// Takes effect at once, and a nonzero seed is used again by Awake(). Zero makes Awake() draw a
// fresh one.
void ParticleSystem::SetRandomSeed(std::uint32_t seed) {
    m_randomSeed = seed;
    m_rng.Seed(seed);
}

void ParticleSystem::OnEnable() {
    EnabledList<ParticleSystem>::Add(this, m_listSlot);
    if (m_playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    EnabledList<ParticleSystem>::Remove(m_listSlot);
    Stop();
    Clear();
}

const std::vector<ParticleSystem*>& ParticleSystem::AllEnabled() {
    return EnabledList<ParticleSystem>::Items();
}

void ParticleSystem::SimulateAll(float dt) {
    for (ParticleSystem* ps : EnabledList<ParticleSystem>::Items()) ps->Simulate(dt);
}

// A call while already playing changes nothing, so it does not restart the pass. Particles left
// from an earlier run stay, and a burst at time 0 fires in the next Simulate(), not here.
void ParticleSystem::Play() {
    if (m_playing) return;
    m_playing = true;
    m_time = 0;
    m_rateCarry = 0;
    m_burstsFired.assign(m_bursts.size(), 0);
}

void ParticleSystem::Stop() { m_playing = false; }

void ParticleSystem::Clear() { m_particles.clear(); }

void ParticleSystem::Emit(int count) {
    // Never more tries than there is room for: a huge count would only spin.
    const int room = std::max(m_maxParticles - static_cast<int>(m_particles.size()), 0);
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) EmitOne();
}

// Picks an offset and a unit direction in the emitter's local space, then turns both into world
// space. The transform's scale is not applied, so m_radius is in world units.
void ParticleSystem::EmitOne() {
    if (static_cast<int>(m_particles.size()) >= m_maxParticles) return;
    const Transform* t = GetTransform();
    const Vec3 origin = t->GetPosition();
    const Quat rotation = t->GetRotation();

    Vec3 offset(0), direction(0, 0, 1);
    switch (m_shape) {
        case ParticleShape::POINT:
            direction = RandomDirection(m_rng);
            break;
        case ParticleShape::SPHERE: {
            const Vec3 s = m_rng.InsideUnitSphere();
            offset = s * m_radius;
            const float len = glm::length(s);
            direction = len > 1e-4f ? s / len : RandomDirection(m_rng);
            break;
        }
        case ParticleShape::CONE: {
            // A uniform point of the unit disc; the further out, the more the direction leans out.
            const float r = std::sqrt(m_rng.Value01());
            const float phi = m_rng.Value01() * 6.2831853f;
            const Vec2 out(std::cos(phi), std::sin(phi));
            offset = Vec3(out * (r * m_radius), 0.0f);
            const float lean = glm::radians(m_angle) * r;
            direction = Vec3(out * std::sin(lean), std::cos(lean));
            break;
        }
    }

    // The picks share one generator, so changing their order, or adding one, changes what a given
    // seed produces.
    Particle p;
    p.position = origin + rotation * offset;
    p.velocity = rotation * direction * m_startSpeed.Pick(m_rng);
    p.lifetime = m_startLifetime.Pick(m_rng);
    p.size = m_startSize.Pick(m_rng);
    p.angle = m_startRotation.Pick(m_rng);
    p.angularSpeed = m_rotationSpeed.Pick(m_rng);
    p.axis = RandomDirection(m_rng);
    const float duration = std::max(m_duration, MIN_DURATION);
    p.color = m_startColor.Pick(std::clamp(m_time / duration, 0.0f, 1.0f), m_rng);
    m_particles.push_back(p);
}

// Fires each burst until its next cycle lies beyond `to` or at the end of the pass. With time 0,
// interval 0.5, cycles 3 and duration 1 it fires at 0 and 0.5; the third cycle, due at 1, is
// dropped. Without an interval, a burst fires once per pass, whatever its cycle count.
void ParticleSystem::FireBursts(float to) {
    // Cycles not yet fired are caught up, so a long frame never skips a burst.
    const float duration = std::max(m_duration, MIN_DURATION);
    // SetBursts() can change the list in mid-pass; added entries start with no cycles fired.
    if (m_burstsFired.size() != m_bursts.size()) m_burstsFired.resize(m_bursts.size(), 0);
    for (std::size_t i = 0; i < m_bursts.size(); ++i) {
        const ParticleBurst& b = m_bursts[i];
        // Repeating without an interval would fire without end: that is one cycle.
        const int cycles = b.interval > 0 ? b.cycles : std::max(b.cycles, 1);
        int& fired = m_burstsFired[i];
        for (;;) {
            if (cycles > 0 && fired >= cycles) break;
            const float at = b.time + float(fired) * std::max(b.interval, 0.0f);
            // An interval too small to move the time on would repeat without end.
            if (fired > 0 && at <= b.time + float(fired - 1) * std::max(b.interval, 0.0f)) break;
            if (at > to || at >= duration) break;
            // Counted even when Emit() finds no room, so a burst that meets a full system is not
            // retried later.
            ++fired;
            Emit(b.count);
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) return;
    const Vec3 gravity(0, GRAVITY * m_gravityModifier, 0);
    for (std::size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, which avoids shifting the rest but does not keep
            // their order. The index stays put so that the moved particle is stepped too.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        // Velocity is updated before position, so gravity already affects this step's movement.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.angle += p.angularSpeed * dt;
        ++i;
    }

    if (!m_playing) return;
    const float duration = std::max(m_duration, MIN_DURATION);
    float from = m_time;
    float to = m_time + dt;
    // Each turn finishes one pass. With duration 1, m_time 0.75 and dt 0.5, `to` is 1.25: the
    // first turn emits for the remaining 0.25 seconds, and 0.25 seconds of the next pass are left
    // for the code after the loop.
    for (int wraps = 0; to >= duration; ++wraps) {
        // The rest of this pass.
        m_time = duration;
        // Only whole particles are emitted and the fraction is carried over, so the rate holds at
        // any frame length: 10 per second over 0.25 seconds gives 2.5, emitting 2 and keeping 0.5
        // for later.
        m_rateCarry += m_rateOverTime * (duration - from);
        const int n = static_cast<int>(m_rateCarry);
        m_rateCarry -= float(n);
        Emit(n);
        FireBursts(duration);
        if (!m_looping) {
            m_playing = false;
            return;
        }
        to -= duration;
        // The remainder is shorter than a pass, so the loop ends; the skipped passes emit nothing.
        if (wraps >= MAX_WRAPS_PER_STEP) to = std::fmod(to, duration);
        from = 0;
        m_time = 0;
        std::fill(m_burstsFired.begin(), m_burstsFired.end(), 0);
    }
    // Set before emitting, because EmitOne() reads m_time to evaluate a start colour gradient.
    m_time = to;
    m_rateCarry += m_rateOverTime * (to - from);
    const int n = static_cast<int>(m_rateCarry);
    m_rateCarry -= float(n);
    Emit(n);
    FireBursts(to);
}

// Fills one instance per particle. Without a material of its own the system uses the built-in one,
// and if that is missing too nothing is queued.
void ParticleSystem::AddToQueue(RenderQueue& queue, const CameraView& camera) const {
    if (m_particles.empty()) return;
    std::shared_ptr<Material> material = GetDrawnMaterial();
    if (!material) material = Assets::Load<Material>("Builtin/Particle");
    if (!material) return;
    const bool billboard = m_renderMode == ParticleRenderMode::BILLBOARD;
    const Mesh& mesh = billboard ? *MeshPrimitives::Quad() : (m_mesh ? *m_mesh : *MeshPrimitives::Flake());
    // The queue keeps plain pointers: the asset cache holds the default material for the frame.
    RenderQueue::InstanceBatch batch =
        queue.AddInstancedColored(mesh, *material, m_particles.size(), GetRenderLayer());
    for (std::size_t i = 0; i < m_particles.size(); ++i) {
        const Particle& p = m_particles[i];
        InstanceData& d = batch.instances[i];
        d.position = p.position;
        d.scale = Vec3(DrawnSize(p));
        // A billboard rolls about its local z first and then takes the camera's rotation, so it
        // stays facing the view at any angle.
        d.rotation = billboard ? camera.rotation * glm::angleAxis(glm::radians(p.angle), Vec3(0, 0, 1))
                               : glm::angleAxis(glm::radians(p.angle), p.axis);
        batch.colors[i] = p.color;
    }
}

}  // namespace gp

// These strings are the spellings used in scene data, so renaming one breaks files that contain
// it.
GP_REFLECT_ENUM(gp::ParticleShape, {{"POINT", gp::ParticleShape::POINT},
                                    {"SPHERE", gp::ParticleShape::SPHERE},
                                    {"CONE", gp::ParticleShape::CONE}});
GP_REFLECT_ENUM(gp::ParticleRenderMode,
                {{"BILLBOARD", gp::ParticleRenderMode::BILLBOARD}, {"MESH", gp::ParticleRenderMode::MESH}});

// Registers the burst's fields under the keys that the entries of m_bursts use.
GP_REFLECT(gp::ParticleBurst) {
    t.Field("time", &gp::ParticleBurst::time);
    t.Field("count", &gp::ParticleBurst::count).Range(0, gp::ParticleSystem::MAX_PARTICLES);
    t.Field("cycles", &gp::ParticleBurst::cycles);
    t.Field("interval", &gp::ParticleBurst::interval).Range(0, 1e6);
}

// Exposes the authored settings by name, on top of those of RenderComponent. Running state such as
// m_particles, m_time and m_burstsFired is not registered.
GP_REFLECT(gp::ParticleSystem) {
    using P = gp::ParticleSystem;
    t.Base<gp::RenderComponent>();
    t.Field("m_duration", &P::m_duration);
    t.Field("m_looping", &P::m_looping);
    t.Field("m_playOnAwake", &P::m_playOnAwake);
    t.Field("m_startLifetime", &P::m_startLifetime);
    t.Field("m_startSpeed", &P::m_startSpeed);
    t.Field("m_startSize", &P::m_startSize);
    t.Field("m_sizeOverLifetime", &P::m_sizeOverLifetime);
    t.Field("m_startRotation", &P::m_startRotation);
    t.Field("m_rotationSpeed", &P::m_rotationSpeed);
    t.Field("m_startColor", &P::m_startColor);
    t.Field("m_gravityModifier", &P::m_gravityModifier);
    t.Field("m_maxParticles", &P::m_maxParticles).Range(0, P::MAX_PARTICLES);
    t.Field("m_randomSeed", &P::m_randomSeed);
    t.Field("m_rateOverTime", &P::m_rateOverTime).Range(0, P::MAX_PARTICLES);
    t.Field("m_bursts", &P::m_bursts);
    t.Field("m_shape", &P::m_shape);
    t.Field("m_radius", &P::m_radius);
    t.Field("m_angle", &P::m_angle);
    t.Field("m_renderMode", &P::m_renderMode);
    t.Field("m_mesh", &P::m_mesh);
    t.Method("Play", &P::Play);
    t.Method("Stop", &P::Stop);
    t.Method("Clear", &P::Clear);
    t.Method("Emit", &P::Emit);
}
