// Emission, lifetimes, motion and start colours of particle systems; logic only, no GL.
#include <gtest/gtest.h>

#include <map>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/support/EngineFixture.h"

namespace gp {
namespace {

// Checks how particles are emitted, aged, moved, coloured and sized by stepping a system by hand
// and reading back its particle list. Each test takes a neutral system from the fixture, switches
// its object on, sets the properties it is about, then plays a pass or emits directly. Time mostly
// advances in steps of an eighth of a second, which add up exactly in binary floating point, so
// expected counts and ages can be worked out on paper. One test lets engine frames do the stepping
// instead.
const Color RED(1, 0, 0), GREEN(0, 1, 0), BLUE(0, 0, 1);

class ParticleSystemTest : public test::EngineTest {
protected:
    // A system that has not played yet: configure it, then Play (or switch its object on).
    ParticleSystem* MakeSystem(bool playOnAwake = false) {
        // The object is switched off before the component is added, so a system with play on awake
        // can't start until the test has configured it and activates the object.
        GameObject* go = GameObject::Create("emitter");
        go->SetActive(false);
        ParticleSystem* ps = go->AddComponent<ParticleSystem>();
        ps->SetPlayOnAwake(playOnAwake);
        // Neutral values: nothing is emitted unless a test asks for it, a lifetime of 100 s
        // outlasts the runs here so counts equal what was emitted, and the fixed seed makes random
        // draws repeat.
        ps->SetRateOverTime(0);
        ps->SetStartLifetime(100);
        ps->SetStartSpeed(0);
        ps->SetRandomSeed(3);
        return ps;
    }
    static void Run(ParticleSystem* ps, float seconds, float dt = 0.125f) {
        // The small margin keeps rounding in t from adding an extra step: 0.5 s is 4 steps of
        // 0.125. A length that is not a multiple of dt is rounded up to a whole step.
        for (float t = 0; t < seconds - 1e-4f; t += dt) ps->Simulate(dt);
    }
};

TEST_F(ParticleSystemTest, BurstsFireOncePerPassAndParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem* ps = MakeSystem();
    ps->GetGameObject()->SetActive(true);
    ps->SetDuration(1);
    ps->SetLooping(false);
    ps->SetStartLifetime(0.8f);
    ps->SetBursts({{0.0f, 25, 1, 0.01f}, {0.5f, 10, 1, 0.01f}});
    ps->Play();

    // A step of zero length is enough to fire the burst at time 0, without ageing its particles.
    ps->Simulate(0);
    EXPECT_EQ(ps->GetParticleCount(), 25) << "a burst at 0 fires as soon as it plays";
    Run(ps, 0.5f);
    EXPECT_EQ(ps->GetParticleCount(), 35);
    Run(ps, 0.375f);  // t = 0.875: the first burst is 0.875 s old, past its 0.8 s
    EXPECT_EQ(ps->GetParticleCount(), 10);
    EXPECT_TRUE(ps->IsAlive());
    // Now t = 1.375: the second burst, born at 0.5, is 0.875 s old and gone, and the 1 s pass has
    // ended.
    Run(ps, 0.5f);
    EXPECT_EQ(ps->GetParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying()) << "one pass without looping";
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, EmissionCounts) {
    struct Case {
        const char* name;
        float duration;
        bool looping;
        float rate;
        std::vector<ParticleBurst> bursts;
        int maxParticles;
        float seconds;
        int expected;
    };
    // A burst is time, count, cycles, interval. The repeating one fires at 0, 0.1 and 0.2 and
    // again at 0.5, 0.6 and 0.7, so 6 * 5 = 30 before 0.875 s. With cycles 0, it fires at 0.05,
    // 0.3, 0.55 and 0.8, so 4 * 2 = 8; the next, at 1.05, lies past the pass.
    const Case cases[] = {
        {"a rate of 30 per second over 2 s", 1, true, 30, {}, 1000, 2.0f, 60},
        {"the rate stops with the pass when not looping", 1, false, 30, {}, 1000, 2.0f, 30},
        {"a repeating burst: 3 cycles of 5 in each 0.5 s pass",
         0.5f,
         true,
         0,
         {{0, 5, 3, 0.1f}},
         1000,
         0.875f,
         30},
        {"cycles 0 repeats until the pass ends", 1, false, 0, {{0.05f, 2, 0, 0.25f}}, 1000, 2.0f, 8},
        {"a burst due at the end of the pass never fires", 1, true, 0, {{1.0f, 9, 1, 0}}, 1000, 2.0f, 0},
        {"no more than the maximum", 1, false, 0, {{0, 100, 1, 0}}, 40, 0.5f, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new system per case, so no particles or pass time carry over.
        ParticleSystem* ps = MakeSystem();
        ps->GetGameObject()->SetActive(true);
        ps->SetDuration(c.duration);
        ps->SetLooping(c.looping);
        ps->SetRateOverTime(c.rate);
        ps->SetBursts(c.bursts);
        ps->SetMaxParticles(c.maxParticles);
        ps->Play();
        Run(ps, c.seconds);
        EXPECT_EQ(ps->GetParticleCount(), c.expected);
    }
}

TEST_F(ParticleSystemTest, PlayStopEmitAndSwitchingOff) {
    ParticleSystem* ps = MakeSystem(/*playOnAwake=*/true);
    ps->SetRateOverTime(8);
    ps->SetDuration(1);
    EXPECT_FALSE(ps->IsPlaying()) << "not awake while its object is off";
    ps->GetGameObject()->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying()) << "play on awake";
    Frame(60);
    EXPECT_NEAR(ps->GetParticleCount(), 8, 1) << "the engine steps it every frame";

    ps->Stop();
    // Taken from the system rather than assumed to be 8, since the check above allows one either
    // way.
    const int before = ps->GetParticleCount();
    Run(ps, 1);
    EXPECT_EQ(ps->GetParticleCount(), before) << "stopped: no new ones, the old ones live on";
    EXPECT_TRUE(ps->IsAlive());
    ps->Emit(7);
    EXPECT_EQ(ps->GetParticleCount(), before + 7) << "Emit works while stopped";
    EXPECT_FALSE(ps->IsPlaying());

    ps->GetGameObject()->SetActive(false);
    EXPECT_EQ(ps->GetParticleCount(), 0) << "switched off: stopped and cleared";
    EXPECT_FALSE(ps->IsAlive());
    ps->GetGameObject()->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying()) << "switched on again: plays again";
}

TEST_F(ParticleSystemTest, ParticlesLeaveTheShapeAndFallInWorldSpace) {
    ParticleSystem* ps = MakeSystem();
    ps->GetGameObject()->SetActive(true);
    Transform* t = ps->GetTransform();
    t->SetPosition({1, 2, 3});
    t->SetRotation(EulerDegrees(-90, 0, 0));  // forward (+z) turned to point up
    ps->SetStartSpeed(4);
    ps->SetRadius(0.5f);

    struct ShapeCase {
        ParticleShape shape;
        const char* name;
    };
    for (auto [shape, name] :
         {ShapeCase{ParticleShape::POINT, "point"}, ShapeCase{ParticleShape::SPHERE, "sphere"},
          ShapeCase{ParticleShape::CONE, "cone"}}) {
        SCOPED_TRACE(name);
        // Drops the previous shape's particles, which would otherwise enter this shape's extremes.
        ps->Clear();
        ps->SetShape(shape);
        ps->SetAngle(30);
        ps->Emit(300);
        float maxLean = 0, minDistance = 1e9f, maxDistance = 0;
        for (const Particle& p : ps->GetParticles()) {
            const Vec3 offset = p.position - Vec3(1, 2, 3);
            const Vec3 dir = glm::normalize(p.velocity);
            EXPECT_NEAR(glm::length(p.velocity), 4, 1e-4f);
            minDistance = std::min(minDistance, glm::length(offset));
            maxDistance = std::max(maxDistance, glm::length(offset));
            // Lean is the angle from straight up, the emitter's forward axis after the turn.
            // Rounding can push dir.y slightly past 1, where acos gives NaN, hence the clamp.
            maxLean = std::max(maxLean, glm::degrees(std::acos(std::clamp(dir.y, -1.0f, 1.0f))));
            // Very close to the centre the offset is too short to give a reliable direction.
            if (shape == ParticleShape::SPHERE && glm::length(offset) > 0.05f) {
                EXPECT_GT(glm::dot(dir, glm::normalize(offset)), 0.999f) << "outwards from the centre";
            }
            if (shape == ParticleShape::CONE) {
                EXPECT_NEAR(offset.y, 0, 1e-4f) << "on the disc across the forward axis";
            }
        }
        if (shape == ParticleShape::POINT) {
            EXPECT_NEAR(maxDistance, 0, 1e-5f);
            EXPECT_GT(maxLean, 150) << "every direction";
        } else {
            // The upper bound alone would pass with every particle at the centre; the lower one
            // shows that the radius is really filled.
            EXPECT_LE(maxDistance, 0.5f + 1e-4f);
            EXPECT_GT(maxDistance, 0.4f);
        }
        if (shape == ParticleShape::CONE) {
            EXPECT_LE(maxLean, 30 + 0.01f);
            EXPECT_GT(maxLean, 25) << "the whole cone is used";
        }
    }

    // World space: moving the emitter leaves its particles where they are; gravity pulls them.
    ps->Clear();
    // Zero angle and radius leave a single known path: straight up from (1, 2, 3) at speed 4.
    ps->SetShape(ParticleShape::CONE);
    ps->SetAngle(0);
    ps->SetRadius(0);
    ps->SetGravityModifier(0.5f);
    ps->Emit(1);
    t->SetPosition({50, 50, 50});
    Run(ps, 1.0f);
    const Particle& p = ps->GetParticles().at(0);
    EXPECT_NEAR(p.velocity.y, 4 - 0.5f * 9.81f * 1.0f, 1e-3f);
    // The formula gives 3.55. Stepping at 0.125 s differs from it by about 0.5 * 4.905 * 0.125 =
    // 0.31, which the tolerance has to cover.
    EXPECT_NEAR(p.position.y, 2 + 4 * 1.0f - 0.5f * 0.5f * 9.81f, 0.35f) << "about s = vt + at^2/2";
    EXPECT_NEAR(p.position.x, 1, 1e-4f);
}

TEST_F(ParticleSystemTest, StartColourIsConstantOrFromTheGradient) {
    // In fixed mode a key's colour holds up to its time without blending: 0.25 gives red, 0.5
    // green and 0.875 blue.
    const Gradient thirds({{RED, 0.333f}, {GREEN, 0.666f}, {BLUE, 1.0f}}, {{1, 0}, {1, 1}},
                          GradientMode::FIXED);
    ParticleSystem* ps = MakeSystem();
    ps->GetGameObject()->SetActive(true);
    ps->SetDuration(1);
    ps->SetLooping(false);

    ps->SetStartColor(Color(0.2f, 0.4f, 0.6f, 0.8f));
    ps->Emit(3);
    for (const Particle& p : ps->GetParticles()) EXPECT_EQ(p.color, Color(0.2f, 0.4f, 0.6f, 0.8f));

    // The gradient at the time of emission: one particle at 0.25, 0.5 and 0.875 s into the pass.
    ps->Clear();
    ps->SetStartColor(thirds);
    ps->SetBursts({{0.25f, 1, 1, 0}, {0.5f, 1, 1, 0}, {0.875f, 1, 1, 0}});
    ps->Play();
    Run(ps, 1.0f);
    ASSERT_EQ(ps->GetParticleCount(), 3);
    // Sorting by emission time makes the check independent of the order in which the system stores
    // its particles.
    std::map<float, Color> byTime;  // emission time from the age
    for (const Particle& p : ps->GetParticles()) byTime[1.0f - p.age] = p.color;
    std::vector<Color> inOrder;
    for (auto& [time, color] : byTime) inOrder.push_back(color);
    EXPECT_EQ(inOrder, (std::vector<Color>{RED, GREEN, BLUE}));

    // A random point of the gradient: a key's colour, each key about a third of the time.
    ps->Clear();
    ps->SetStartColor(ParticleColor(thirds, ParticleColorMode::RANDOM_COLOR));
    // Matches the number emitted, so the cap cuts none off.
    ps->SetMaxParticles(3000);
    ps->Emit(3000);
    std::map<std::tuple<float, float, float>, int> counts;
    for (const Particle& p : ps->GetParticles()) counts[{p.color.r, p.color.g, p.color.b}]++;
    EXPECT_EQ(counts.size(), 3u) << "only the keys' colours";
    for (Color c : {RED, GREEN, BLUE}) {
        const int n = counts[std::make_tuple(c.r, c.g, c.b)];
        // The spread of such a count is about sqrt(3000 * 1/3 * 2/3) = 26, so 100 is nearly four
        // times that.
        EXPECT_NEAR(n, 1000, 100);
    }
}

TEST_F(ParticleSystemTest, SizeOverLifetimeScalesWhatIsDrawn) {
    ParticleSystem* ps = MakeSystem();
    ps->GetGameObject()->SetActive(true);
    ps->SetStartLifetime(1);
    ps->SetStartSize(2);
    // With a lifetime of 1 s, age in seconds equals the position on the curve.
    ps->SetSizeOverLifetime(Curve({{0, 0}, {0.5f, 1}, {1, 0}}));  // swells, then shrinks away
    ps->Emit(1);
    const auto drawnSize = [&] { return ps->DrawnSize(ps->GetParticles()[0]); };
    // Steps add up to ages 0, 0.25, 0.5 and 0.75, where the curve gives 0, 0.5, 1 and 0.5 times
    // the start size of 2. They end before age 1, when the particle would die and leave no element
    // 0 to read.
    const std::pair<float, float> ages[] = {{0, 0}, {0.25f, 1}, {0.25f, 2}, {0.25f, 1}};  // step, size
    for (auto [step, size] : ages) {
        ps->Simulate(step);
        EXPECT_NEAR(drawnSize(), size, 1e-4f) << "at age " << ps->GetParticles()[0].age;
    }
    EXPECT_FLOAT_EQ(ps->GetParticles()[0].size, 2) << "the particle's own size is untouched";
}

}  // namespace
}  // namespace gp
