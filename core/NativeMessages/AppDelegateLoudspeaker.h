#pragma once
// Receiver of the application's native notices, on its own persistent object
// "AppDelegateLoudspeaker". When created it announces itself and starts the native broadcast; the
// platform's low-memory notice comes out of it as RecievedMemoryWarning.
#include "core/Utils/BaseBehaviour.h"
#include "engine/base/MulticastEvent.h"

namespace LMCore {

class AppDelegateLoudspeaker : public Utils::BaseBehaviour {
public:
    static constexpr const char* OBJECT_NAME = "AppDelegateLoudspeaker";

    // Static, so that listeners can subscribe before the receiver exists.
    static gp::MulticastEvent<> AppDelegateLoudspeakerReady;
    static gp::MulticastEvent<> RecievedMemoryWarning;

    void Awake() override;
    void OnDestroy() override;

    void HandleRecievedMemoryWarning();

private:
    int m_lowMemoryListener = 0;
};

}  // namespace LMCore
