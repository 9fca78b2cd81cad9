#pragma once
// Game time as every hook reads it. The game advances in ticks of TICK_SECONDS whatever the
// display's frame rate (TickClock decides how many a displayed frame gets); each tick is one pass
// of the frame stages, and the tick is what the hooks call a frame.
//
// The fixed steps of a frame are counted once, when the frame begins, from one accumulator of
// scaled frame time: the behaviours' FixedUpdate with object physics (triggers) and the entity
// physics step both take exactly that many, so a long frame can never leave one ahead of the other.
namespace gp {

class Time {
public:
    static constexpr double TICK_SECONDS = 1.0 / 60.0;       // one tick of the game
    static constexpr float FIXED_DELTA_TIME = 1.0f / 60.0f;  // physics step length
    // Fixed steps a frame at most; a longer frame drops the rest rather than spiralling.
    static constexpr int MAX_FIXED_STEPS = 8;

    static float DeltaTime();          // scaled frame time, seconds
    static float UnscaledDeltaTime();  // real (or fixed) frame time before scaling
    static double TimeSinceStart();    // scaled seconds since the first frame
    static double UnscaledTimeSinceStart();
    static double RealtimeSinceStartup();  // wall clock (or, with a fixed frame time, frames x dt)
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime() { return FIXED_DELTA_TIME; }
    static long long FrameCount();     // ticks begun so far; the first tick is 1
    static int FixedStepsThisFrame();  // 0 .. MAX_FIXED_STEPS
    // Frames per second the loop of a windowed run paces itself to (besides the display's
    // vertical sync); 0 or less: no pacing of its own. Runs with a fixed frame time ignore it.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Frame loop.
    static void BeginFrame(double unscaledDt);
    static void Reset();
};

}  // namespace gp
