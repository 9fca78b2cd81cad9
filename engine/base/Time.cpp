#include "engine/base/Time.h"

namespace gp {
namespace {

struct TimeState {
    float dt = 0;
    float unscaledDt = 0;
    double time = 0;
    double unscaledTime = 0;
    float scale = 1;
    long long frames = 0;
    double fixedAccumulator = 0;  // scaled seconds not yet taken as fixed steps
    int fixedSteps = 0;
    int targetFrameRate = 0;
};

// A little slack so that 1/60 s frames give exactly one step despite rounding.
constexpr double STEP_SLACK = 1e-6;

TimeState& State() {
    static TimeState state;
    return state;
}

}  // namespace

float Time::DeltaTime() { return State().dt; }
float Time::UnscaledDeltaTime() { return State().unscaledDt; }
double Time::TimeSinceStart() { return State().time; }
double Time::UnscaledTimeSinceStart() { return State().unscaledTime; }
// Real time is the sum of unscaled frame times: with a fixed frame time that keeps real-time
// waits reproducible; in a normal run the frame times are measured from the wall clock.
double Time::RealtimeSinceStartup() { return State().unscaledTime; }
float Time::TimeScale() { return State().scale; }
void Time::SetTimeScale(float scale) { State().scale = scale < 0 ? 0 : scale; }
long long Time::FrameCount() { return State().frames; }
int Time::FixedStepsThisFrame() { return State().fixedSteps; }
int Time::TargetFrameRate() { return State().targetFrameRate; }
void Time::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }

void Time::BeginFrame(double unscaledDt) {
    TimeState& s = State();
    s.unscaledDt = static_cast<float>(unscaledDt);
    s.dt = static_cast<float>(unscaledDt * s.scale);
    s.unscaledTime += unscaledDt;
    s.time += unscaledDt * s.scale;
    s.frames++;
    s.fixedAccumulator += s.dt;
    s.fixedSteps = 0;
    while (s.fixedAccumulator >= FIXED_DELTA_TIME - STEP_SLACK && s.fixedSteps < MAX_FIXED_STEPS) {
        s.fixedAccumulator -= FIXED_DELTA_TIME;
        ++s.fixedSteps;
    }
    if (s.fixedSteps == MAX_FIXED_STEPS) s.fixedAccumulator = 0;
}

void Time::Reset() { State() = TimeState{}; }

}  // namespace gp
