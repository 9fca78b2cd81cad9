/*
 * Passes changes of the enabled flag on to SceneRuntime and hands sequences to SequenceScheduler
 * under this behaviour's ownership.
 */
#include "engine/scene/Behaviour.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneRuntime.h"

namespace gp {

void Behaviour::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    SceneRuntime::OnBehaviourEnabledChanged(this);
}

bool Behaviour::IsActiveAndEnabled() const {
    return m_enabled && m_awakened && GetGameObject() && GetGameObject()->IsActiveInHierarchy();
}

SequenceHandle Behaviour::StartSequence(Sequence sequence) {
    if (!GetGameObject() || !GetGameObject()->IsActiveInHierarchy()) {
        Log::Error(Str("cannot start a sequence on ", GetPath(), ": its object is inactive"));
        return {};
    }
    SequenceOwner owner;
    owner.key = this;
    // Packs the object id into one number, generation in the high half: generation 2 and index 5
    // give 0x200000005. `alive` unpacks it and asks the ObjectTable, so it never touches the
    // behaviour's memory and can be called after the behaviour is gone. `describe` does follow the
    // pointer and needs a living behaviour.
    owner.token = (static_cast<std::uint64_t>(GetId().generation) << 32) | GetId().index;
    owner.alive = [](std::uint64_t token) {
        return ObjectTable::Find(ObjectId{static_cast<std::uint32_t>(token),
                                          static_cast<std::uint32_t>(token >> 32)}) != nullptr;
    };
    owner.describe = [](const void* key) { return static_cast<const Behaviour*>(key)->GetPath(); };
    return SequenceScheduler::Start(owner, std::move(sequence));
}

void Behaviour::StopSequence(SequenceHandle handle) { SequenceScheduler::Stop(handle); }

void Behaviour::StopAllSequences() { SequenceScheduler::StopAllOwnedBy(this); }

}  // namespace gp
