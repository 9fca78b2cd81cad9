#pragma once
// The fixed order of one tick of the game. Engine modules hang their per-tick work on a stage;
// the frame loop runs the stages in this order once per tick, and within a stage the callbacks by
// ascending `order`, then by registration. Only the RENDER stage is left out of the ticks whose
// picture nobody sees (all but the last of a displayed frame's ticks).
#include <functional>

namespace gp {

enum class FrameStage {
    TIME = 0,            // frame time advances
    SCENE_UPDATE,        // requested scene loads come to life, requested unloads finish
    INPUT,               // input is latched for the frame
    UI_EVENTS,           // pointer events on UI elements (clicks, down / up), before any per-frame hook
    ECS_INITIALIZATION,  // entity world, initialization phase
    BEHAVIOURS,          // first-frame hooks, fixed steps with object physics, per-frame hooks
    SEQUENCES,           // timed sequences waiting for a frame or for elapsed time resume
    ECS_SIMULATION,      // entity world, simulation phase (game systems and the physics step)
    LATE_UPDATE,         // after-per-frame hooks and end-of-frame work
    PRESENTATION,        // entity world, presentation phase (what drawing needs prepared), every tick
    RENDER,              // draw the frame (only on the tick that a displayed frame shows)
    END_OF_FRAME,        // end-of-frame sequences, then deferred destroys
    COUNT
};

const char* FrameStageName(FrameStage stage);

class FrameStages {
public:
    using Callback = std::function<void()>;
    // Returns an id for Remove.
    static int Add(FrameStage stage, Callback callback, int order = 0);
    static void Remove(int id);
    static void Run(FrameStage stage);
    // Runs every stage once, in order; without `draw` the RENDER stage is skipped. Times the
    // stages for FrameStats when it is on.
    static void RunTick(bool draw);
    static void Clear();

    // Work done once per fixed physics step, right after the behaviours' FixedUpdate (object
    // physics and its trigger callbacks).
    static int AddFixedStep(Callback callback, int order = 0);
    static void RunFixedStep();
};

}  // namespace gp
