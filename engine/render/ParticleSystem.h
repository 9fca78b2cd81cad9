#pragma once
// A particle emitter. Particles live in world space: once emitted they no longer follow the
// emitter. Each is drawn as a camera-facing quad (billboard) or as a small mesh (a flake by
// default) tumbling about its own axis; all particles of one system are one instanced draw call.
//
// Emission: a steady rate (particles per second while playing) plus bursts at set times of each
// pass through the duration. A looping system starts a new pass when one ends; a system that does
// not loop stops emitting after one pass and is no longer alive once its last particle dies.
// Emit(n) emits at once, playing or not. Particles start at the emitter's shape with a speed
// along the shape's direction, fall with gravity times the modifier, and die at the end of their
// lifetime. m_sizeOverLifetime scales each particle's size by its age over its lifetime (0 to 1),
// so a sparkle can swell and shrink away instead of popping. The engine steps every enabled system once per
// frame after the behaviours' LateUpdate; a system on an object that is switched off stops and loses its
// particles, and with play on awake starts again when switched on.
//
//   { "type": "ParticleSystem", "fields": {
//       "m_duration": 1, "m_looping": false, "m_startLifetime": [0.8, 1.2], "m_startSpeed": [2, 4],
//       "m_startSize": 0.1, "m_gravityModifier": 0.5, "m_rateOverTime": 0,
//       "m_bursts": [ { "time": 0, "count": 40 } ],
//       "m_shape": "CONE", "m_angle": 25, "m_radius": 0.1,
//       "m_startColor": { "mode": "RANDOM_COLOR", "gradient": { "mode": "FIXED", "colorKeys": [
//           { "color": "#FF3C8E", "time": 0.333 }, { "color": "#3CC8FF", "time": 0.666 },
//           { "color": "#FFD23C", "time": 1 } ] } },
//       "m_renderMode": "MESH", "m_mesh": "Builtin/Flake", "m_material": "Materials/Confetti" } }
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Random.h"
#include "engine/render/Curve.h"
#include "engine/render/FloatRange.h"
#include "engine/render/ParticleColor.h"
#include "engine/render/RenderComponent.h"

namespace gp {

class Mesh;
class RenderQueue;
struct CameraView;

// `count` particles at `time` seconds into each pass, then again every `interval` seconds for
// `cycles` times in all (0: until the pass ends).
struct ParticleBurst {
    float time = 0;
    int count = 30;
    int cycles = 1;
    float interval = 0.01f;
};

enum class ParticleShape {
    POINT,   // from the emitter's position, in every direction
    SPHERE,  // from inside a sphere of m_radius, outwards from its centre
    CONE,    // from a disc of m_radius across the emitter's forward (+z), within m_angle of it
};

enum class ParticleRenderMode { BILLBOARD, MESH };

struct Particle {
    Vec3 position{0, 0, 0};  // world
    Vec3 velocity{0, 0, 0};  // world units per second
    Vec3 axis{0, 0, 1};      // what a mesh particle turns about
    float age = 0;           // seconds since emission
    float lifetime = 1;      // seconds
    float size = 1;          // world units across
    float angle = 0;         // degrees: roll of a billboard, turn of a mesh about its axis
    float angularSpeed = 0;  // degrees per second
    Color color = Color::White();
};

class ParticleSystem : public RenderComponent {
public:
    // Authored particle counts and rates stay within this, so a file cannot exhaust memory.
    static constexpr int MAX_PARTICLES = 100000;

    // World gravity that m_gravityModifier scales, units per second squared.
    static constexpr float GRAVITY = -9.81f;

    void Play();
    // Stops emitting; particles in flight live out their lifetimes.
    void Stop();
    // Removes every particle.
    void Clear();
    void Emit(int count);
    // Emitting, or any particle still alive.
    bool IsAlive() const { return m_playing || !m_particles.empty(); }
    bool IsPlaying() const { return m_playing; }
    // Seconds into the current pass through the duration.
    float GetTime() const { return m_time; }
    int GetParticleCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& GetParticles() const { return m_particles; }

    // Advances by dt seconds: ages and moves the particles, removes the dead ones, then emits.
    void Simulate(float dt);
    // Steps every enabled system (the engine calls this once per frame).
    static void SimulateAll(float dt);
    static const std::vector<ParticleSystem*>& AllEnabled();

    // The size `p` is drawn at now: its own size times the size-over-lifetime curve at its age.
    float DrawnSize(const Particle& p) const {
        return p.size * m_sizeOverLifetime.Evaluate(p.lifetime > 0 ? p.age / p.lifetime : 1.0f);
    }
    // Adds this system's particles as one instanced batch, facing `camera` when billboards.
    void AddToQueue(RenderQueue& queue, const CameraView& camera) const;

    const ParticleColor& GetStartColor() const { return m_startColor; }
    void SetStartColor(ParticleColor color) { m_startColor = std::move(color); }
    FloatRange GetStartLifetime() const { return m_startLifetime; }
    void SetStartLifetime(FloatRange seconds) { m_startLifetime = seconds; }
    FloatRange GetStartSpeed() const { return m_startSpeed; }
    void SetStartSpeed(FloatRange speed) { m_startSpeed = speed; }
    const Curve& GetSizeOverLifetime() const { return m_sizeOverLifetime; }
    void SetSizeOverLifetime(Curve curve) { m_sizeOverLifetime = std::move(curve); }
    FloatRange GetStartSize() const { return m_startSize; }
    void SetStartSize(FloatRange size) { m_startSize = size; }
    float GetGravityModifier() const { return m_gravityModifier; }
    void SetGravityModifier(float m) { m_gravityModifier = m; }
    float GetDuration() const { return m_duration; }
    void SetDuration(float seconds) { m_duration = seconds; }
    bool IsLooping() const { return m_looping; }
    void SetLooping(bool on) { m_looping = on; }
    bool GetPlayOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool on) { m_playOnAwake = on; }
    float GetRateOverTime() const { return m_rateOverTime; }
    void SetRateOverTime(float perSecond) { m_rateOverTime = perSecond; }
    const std::vector<ParticleBurst>& GetBursts() const { return m_bursts; }
    void SetBursts(std::vector<ParticleBurst> bursts) { m_bursts = std::move(bursts); }
    int GetMaxParticles() const { return m_maxParticles; }
    void SetMaxParticles(int n) { m_maxParticles = n; }
    ParticleShape GetShape() const { return m_shape; }
    void SetShape(ParticleShape shape) { m_shape = shape; }
    float GetRadius() const { return m_radius; }
    void SetRadius(float r) { m_radius = r; }
    float GetAngle() const { return m_angle; }
    void SetAngle(float degrees) { m_angle = degrees; }
    ParticleRenderMode GetRenderMode() const { return m_renderMode; }
    void SetRenderMode(ParticleRenderMode mode) { m_renderMode = mode; }
    const std::shared_ptr<Mesh>& GetMesh() const { return m_mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }
    // Reseeds this system's own random numbers; copies made from it afterwards use the same seed.
    void SetRandomSeed(std::uint32_t seed);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void EmitOne();
    // Fires the bursts due up to `to` seconds into the current pass.
    void FireBursts(float to);

    // Main.
    float m_duration = 5.0f;  // seconds of one pass
    bool m_looping = true;
    bool m_playOnAwake = true;
    FloatRange m_startLifetime = 5.0f;  // seconds
    FloatRange m_startSpeed = 5.0f;     // units per second
    FloatRange m_startSize = 1.0f;      // units across
    Curve m_sizeOverLifetime{1.0f};     // times the start size, by age over lifetime
    FloatRange m_startRotation = 0.0f;  // degrees
    FloatRange m_rotationSpeed = 0.0f;  // degrees per second
    ParticleColor m_startColor;
    float m_gravityModifier = 0.0f;
    int m_maxParticles = 1000;
    std::uint32_t m_randomSeed = 0;  // 0: drawn from the engine's generator when it wakes
    // Emission.
    float m_rateOverTime = 10.0f;  // particles per second while playing
    std::vector<ParticleBurst> m_bursts;
    // Shape.
    ParticleShape m_shape = ParticleShape::CONE;
    float m_radius = 1.0f;  // units
    float m_angle = 25.0f;  // degrees from the forward axis
    // Drawing.
    ParticleRenderMode m_renderMode = ParticleRenderMode::BILLBOARD;
    std::shared_ptr<Mesh> m_mesh;  // mesh mode; none: the flake

    // State.
    std::vector<Particle> m_particles;
    Rng m_rng;
    bool m_playing = false;
    float m_time = 0;
    float m_rateCarry = 0;           // fraction of a particle owed by the rate
    std::vector<int> m_burstsFired;  // per burst, cycles fired in this pass
    int m_listSlot = -1;
    GP_REFLECT_ACCESS(ParticleSystem);
};

}  // namespace gp
