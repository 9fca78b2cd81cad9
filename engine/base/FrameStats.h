#pragma once
// What the frames cost, for the --stats counter: each displayed frame's wall time (all its ticks
// and its drawing) split into simulation (time, input, behaviours, timed sequences, the entity
// world, end of frame), scene update (scene loads and unloads), render (the scene prepared and
// drawn) and UI (pointer events on the canvases and the canvases drawn), summed over each second
// of the frames' own clock (real time in a window; 60 fixed frames in a headless run at 1/60 s)
// and divided by its frames; the frame rate is frames per second of wall time, the tick rate the
// game's ticks in that second, and the display rate what the loop paces itself to. Off by
// default, and then nothing is timed. Main thread.
#include <string>

#include "engine/base/FrameStages.h"

namespace gp {

class FrameStats {
public:
    struct Summary {
        long long frames = 0;  // frames in the second
        double framesPerSecond = 0;
        double ticksPerSecond = 0;
        int displayHz = 0;   // 0: not known
        double frameMs = 0;  // means per frame, milliseconds
        double simulationMs = 0, sceneUpdateMs = 0, renderMs = 0, uiMs = 0;
    };

    // Switching on starts a new second.
    static void SetEnabled(bool on);
    static bool Enabled();

    // The frame loop reports each stage's time; the renderer reports the part of the render
    // stage that drew the UI.
    static void AddStage(FrameStage stage, double seconds);
    static void AddUiDrawing(double seconds);
    // A pass of the frame loop ends: `frameSeconds` of its own clock, `ticks` of the game in it;
    // only passes that drew count as frames.
    static void EndFrame(double frameSeconds, int ticks, bool drawn);
    static void SetDisplayRate(int hz);

    // The last whole second (no frames before the first), and how many seconds have completed,
    // so that readers see when it changes.
    static const Summary& LastSecond();
    static long long Seconds();

    // "60.0 fps at 60 Hz, 60 ticks/s, 16.4 ms a frame: simulation 2.1, scene update 0.0, render
    // 12.3, UI 1.0" (without " at ... Hz" when the display's rate is not known)
    static std::string Describe(const Summary& s);
};

}  // namespace gp
