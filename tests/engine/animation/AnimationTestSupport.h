#pragma once
// Shared by the animation tests: behaviours that receive event points and carry animatable
// values, and a fixture that writes controller files and makes animated objects.
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace gp::test {

// Every event call any EventSink received, as "Method" or "Method(argument)", in order.
std::vector<std::string>& EventLog();

class EventSink : public Behaviour {
public:
    void Ping() { EventLog().push_back("Ping"); }
    void Count(int n) { EventLog().push_back("Count(" + std::to_string(n) + ")"); }
    void Weigh(float f) { EventLog().push_back("Weigh(" + std::to_string(f) + ")"); }
    void Say(std::string s) { EventLog().push_back("Say(" + s + ")"); }
    // Misbehaving handlers.
    void StopAnimator();
    void DestroyObject();
    void PlayOther();
    void Throw();
};

// A second receiver type, to see that every behaviour with the method is called.
class OtherSink : public Behaviour {
public:
    void Ping() { EventLog().push_back("OtherSink.Ping"); }
};

// Animatable values: reflected fields (the fallback) and a registered property "glow".
class Tint : public Behaviour {
public:
    Color m_color = Color::White();
    float m_amount = 0;
    Vec3 m_offset{0, 0, 0};
    bool m_lit = false;
    int m_count = 0;  // an int is not animatable

    float GetGlow() const { return m_glow; }
    void SetGlow(float g) {
        m_glow = g;
        m_glowWrites++;
    }
    int GlowWrites() const { return m_glowWrites; }

private:
    float m_glow = 0;
    int m_glowWrites = 0;
};

class AnimationTest : public EngineTest {
protected:
    void SetUp() override;
    // Writes `json` as the controller file at `path` (relative to the assets folder).
    void WriteAsset(const std::string& path, const std::string& json) { m_assets.Write(path, json); }
    // A new object named `name` with an Animator playing the controller text `json`.
    Animator* Animated(const std::string& json, const std::string& name = "Animated");
    // The same on an object built beforehand (with the children and components its tracks name).
    Animator* AnimateOn(GameObject* go, const std::string& json);
    // Frames of `dt` seconds; defaults keep times exact in binary floating point.
    void Step(int frames = 1, double dt = 0.125) { Frame(frames, dt); }
    std::vector<std::string> TakeEvents();
};

}  // namespace gp::test
