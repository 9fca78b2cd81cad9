/*
 * Turns the engine's low-memory callback into the static RecievedMemoryWarning event for as long
 * as this object lives: Awake registers the listener and OnDestroy removes it.
 */
#include "core/NativeMessages/AppDelegateLoudspeaker.h"

#include "core/Debugging/Debugger.h"
#include "core/NativeMessages/NativeAppNoticeBroadcast.h"
#include "engine/base/AppEvents.h"
#include "engine/reflect/Reflect.h"

namespace LMCore {

gp::MulticastEvent<> AppDelegateLoudspeaker::AppDelegateLoudspeakerReady;
gp::MulticastEvent<> AppDelegateLoudspeaker::RecievedMemoryWarning;

void AppDelegateLoudspeaker::Awake() {
    // Raised before the low-memory listener is registered, so subscribers hear of readiness before
    // this object can pass on a warning.
    AppDelegateLoudspeakerReady.Raise();
    NativeAppNoticeBroadcast::Start();
    // The lambda captures this, so the returned id is kept for OnDestroy to unregister it; zero
    // stands for no listener.
    m_lowMemoryListener = gp::AppEvents::AddLowMemoryListener([this] { HandleRecievedMemoryWarning(); });
}

void AppDelegateLoudspeaker::OnDestroy() {
    // The engine's listener list outlives this object.
    if (m_lowMemoryListener) gp::AppEvents::RemoveLowMemoryListener(m_lowMemoryListener);
    m_lowMemoryListener = 0;
    BaseBehaviour::OnDestroy();
}

void AppDelegateLoudspeaker::HandleRecievedMemoryWarning() {
    Debugging::Debugger::Log(Debugging::DebugSystems::NATIVE_MESSAGES, "memory warning received");
    RecievedMemoryWarning.Raise();
}

}  // namespace LMCore

GP_REFLECT(LMCore::AppDelegateLoudspeaker) {
    t.Base<LMCore::Utils::BaseBehaviour>();
    t.Method("HandleRecievedMemoryWarning", &LMCore::AppDelegateLoudspeaker::HandleRecievedMemoryWarning);
}
