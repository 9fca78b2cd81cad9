#pragma once
// Our stand-in for the broadcast class of the native Android plugin that forwards application
// notices (memory warnings and the like) to the "AppDelegateLoudspeaker" object. On the desktop
// the engine itself reports those notices, so starting the broadcast only logs.
namespace LMCore {

class NativeAppNoticeBroadcast {
public:
    static void Start();
};

}  // namespace LMCore
