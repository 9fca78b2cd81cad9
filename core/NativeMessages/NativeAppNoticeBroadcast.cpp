/*
 * Writes one log line per Start call and registers nothing; AppDelegateLoudspeaker sets up its
 * low-memory listener itself.
 */
#include "core/NativeMessages/NativeAppNoticeBroadcast.h"

#include "core/Debugging/Debugger.h"

namespace LMCore {

void NativeAppNoticeBroadcast::Start() {
    Debugging::Debugger::Log(
        Debugging::DebugSystems::NATIVE_MESSAGES,
        "no native notice plugin on this platform; the engine reports application notices");
}

}  // namespace LMCore
