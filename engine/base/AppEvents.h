#pragma once
// Application notices that arrive from outside the frame: pause and resume (window minimised or
// focus lost, or a scripted timeline), a quit request (window closed, a quit signal, the end of
// --frames) and the platform's low-memory notice. Sources queue them; the frame loop delivers them
// to the scene's behaviours at the start of the next frame.
#include <functional>

namespace gp {

class AppEvents {
public:
    static void QueuePause(bool paused);
    // A pause the game stages itself (the template showcase's "time away"): heard like any other,
    // but not the player's doing, so a recording of the session leaves it out (its replay stages
    // it again).
    static void QueueStagedPause(bool paused);
    static void RequestQuit();
    static void QueueLowMemory();

    static bool QuitRequested();

    // Something the run was asked to write (a screenshot) could not be written; it already logged
    // why. The run goes on, and its exit code says it failed.
    static void ReportOutputFailure();
    static bool OutputFailed();

    // The run cannot go on (its first scene does not load, say); it already logged why. Quits
    // through the normal quit path, and the run ends with exit code 2.
    static void RequestErrorQuit();
    // What the run's exit code is to be when it ends through the quit path: 2 after an error
    // quit, 1 when an output failed, else 0.
    static int ExitCode();

    // Frame loop: delivers queued pause / low-memory notices in arrival order.
    static void Deliver(const std::function<void(bool paused)>& onPause,
                        const std::function<void()>& onLowMemory);
    // The same, telling each pause notice whether the game staged it.
    static void Deliver(const std::function<void(bool paused, bool staged)>& onPause,
                        const std::function<void()>& onLowMemory);

    // Low-memory listeners (the game's native-message receiver subscribes); returns an id.
    static int AddLowMemoryListener(std::function<void()> listener);
    static void RemoveLowMemoryListener(int id);
    static void NotifyLowMemory();

    static void Reset();
};

}  // namespace gp
