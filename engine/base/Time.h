#pragma once
// Game time as every hook reads it. The frame loop advances it once per frame (step 1 of the
// frame); deterministic runs pass a fixed frame time.
namespace gp {

class Time {
public:
    static constexpr float FIXED_DELTA_TIME = 1.0f / 60.0f;  // physics step length

    static float DeltaTime();              // scaled frame time, seconds
    static float UnscaledDeltaTime();      // real (or fixed) frame time before scaling
    static double TimeSinceStart();        // scaled seconds since the first frame
    static double UnscaledTimeSinceStart();
    static double RealtimeSinceStartup();  // wall clock (or, with a fixed frame time, frames x dt)
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime() { return FIXED_DELTA_TIME; }
    static long long FrameCount();         // frames begun so far; the first frame is 1

    // Frame loop.
    static void BeginFrame(double unscaledDt);
    static void Reset();
};

}  // namespace gp
