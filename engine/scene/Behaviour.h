#pragma once
// A component with lifecycle hooks and an enabled flag.
//
// Hook order for one behaviour:
//   Awake      when its object is created active, or later when the object (or a parent) is
//              first switched on; runs once, whether or not the behaviour is enabled;
//   OnEnable   right after Awake, and whenever it becomes enabled and active again;
//   Start      once, before its first Update, at the next frame's behaviour pass;
//   FixedUpdate, Update, LateUpdate   every fixed step / frame while enabled and active;
//   OnDisable  when it is disabled, its object switched off, or before it is destroyed;
//   OnDestroy  when it is destroyed (only if Awake ran);
//   OnApplicationPause(bool), OnApplicationQuit   application notices.
// A hook that throws is caught at its boundary, logged with the object's path, and the frame goes
// on. Hooks are public so the engine can tell which ones a type overrides.
#include <cstdint>
#include <type_traits>

#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

namespace gp {

enum HookBits : std::uint32_t {
    HOOK_START = 1u << 0,
    HOOK_UPDATE = 1u << 1,
    HOOK_FIXED_UPDATE = 1u << 2,
    HOOK_LATE_UPDATE = 1u << 3,
    HOOK_PAUSE = 1u << 4,
    HOOK_QUIT = 1u << 5,
    HOOK_ALL = 0x3f,
};

// Hook lists the runtime keeps (index into Behaviour::m_listSlot).
enum HookList : int {
    LIST_UPDATE = 0,
    LIST_FIXED_UPDATE,
    LIST_LATE_UPDATE,
    LIST_PAUSE,
    LIST_QUIT,
    LIST_COUNT
};

class Behaviour : public Component {
public:
    virtual ~Behaviour() = default;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, awake and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}

    // Starts a timed sequence owned by this behaviour; its first step runs inside this call.
    // On a behaviour whose object is inactive nothing starts and an error is logged.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

    bool HasAwoken() const { return m_awakened; }
    bool HasStarted() const { return m_started; }
    std::uint32_t GetHookMask() const { return m_hookMask; }

private:
    friend class SceneRuntime;
    friend class GameObject;
    std::uint32_t m_hookMask = HOOK_ALL;
    bool m_enabled = true;
    bool m_awakened = false;
    bool m_started = false;
    bool m_enableNotified = false;  // OnEnable ran and OnDisable has not yet
    bool m_startQueued = false;
    int m_listSlot[LIST_COUNT] = {-1, -1, -1, -1, -1};
};

// Which hooks T overrides, worked out at compile time from the types of its member pointers. An
// inaccessible hook counts as overridden, which is always safe.
template <class T>
constexpr std::uint32_t HookMaskOf() {
    std::uint32_t mask = 0;
#define GP_HOOK_CHECK(NAME, SIG, BIT)                                                              \
    if constexpr (requires { &T::NAME; }) {                                                        \
        if constexpr (!std::is_same_v<decltype(&T::NAME), std::type_identity_t<SIG> Behaviour::*>) \
            mask |= BIT;                                                                           \
    } else {                                                                                       \
        mask |= BIT;                                                                               \
    }
    GP_HOOK_CHECK(Start, void(), HOOK_START)
    GP_HOOK_CHECK(Update, void(), HOOK_UPDATE)
    GP_HOOK_CHECK(FixedUpdate, void(), HOOK_FIXED_UPDATE)
    GP_HOOK_CHECK(LateUpdate, void(), HOOK_LATE_UPDATE)
    GP_HOOK_CHECK(OnApplicationPause, void(bool), HOOK_PAUSE)
    GP_HOOK_CHECK(OnApplicationQuit, void(), HOOK_QUIT)
#undef GP_HOOK_CHECK
    return mask;
}

}  // namespace gp
