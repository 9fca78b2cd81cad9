#pragma once
// Plays the states of a controller asset on its object: transforms, active flags and component
// properties of the object and its children by path, and event points that call a method by name
// on the object's behaviours.
//
// Timing: every active and enabled Animator advances once per frame by the frame time, in the
// LATE_UPDATE stage ahead of the behaviours' LateUpdate (AnimationSystem), so it sees what Update
// and the sequences did this frame and LateUpdate sees the animated pose. Play and CrossFade only
// choose the state; its pose and its first event points come with the next advance.
//
// Events: on each pass the event points the play head reaches fire once, in time order, however
// many one frame crosses; a looping state fires them again on every pass. An event calls the
// method on every behaviour of the object whose registered type has it (enabled or not), with the
// event's argument. A disabled Animator, or one on an inactive object, neither advances nor fires.
// Enabling an Animator starts its default state from the beginning, whatever was played on it
// while it was disabled.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/ClipBinding.h"
#include "engine/scene/Behaviour.h"

namespace gp {

class Animator final : public Behaviour {
public:
    static std::int32_t StringToHash(std::string_view name) { return AnimatorController::StringToHash(name); }
    // The behaviours of `object` that an event point calling `method` reaches: every one whose
    // registered type has that method, enabled or not.
    static void FindEventReceivers(GameObject& object, std::string_view method,
                                   std::vector<Ref<Behaviour>>& out);

    // Replaces the controller; when active and enabled, its default state starts.
    void SetController(std::shared_ptr<AnimatorController> controller);
    // SetController with the asset at `assetPath`; false (the load has logged why) leaves the
    // Animator without a controller.
    bool LoadController(const std::string& assetPath);
    const std::shared_ptr<AnimatorController>& GetController() const { return m_controller; }

    // Starts `stateName` at `normalizedTime` (passes counted, as GetCurrentStateInfo reports it).
    // An unknown name logs one error and the current state plays on.
    void Play(std::string_view stateName, float normalizedTime = 0);
    // Starts `stateName` at `normalizedTimeOffset` and blends into it from the present pose over
    // `normalizedTransitionDuration` times the new state's clip length (in that state's time).
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration,
                   float normalizedTimeOffset = 0);
    bool HasState(std::string_view stateName) const;
    AnimatorStateInfo GetCurrentStateInfo() const;
    bool IsInTransition() const { return m_blending; }

    // NORMAL advances by the game's frame time, which stands still while the time scale is 0;
    // UNSCALED_TIME by the frame time before scaling, for controls that must go on moving then
    // (a pop-up over a paused game).
    enum class UpdateMode { NORMAL = 0, UNSCALED_TIME = 1 };
    UpdateMode GetUpdateMode() const { return m_updateMode; }
    void SetUpdateMode(UpdateMode mode) { m_updateMode = mode; }

    // Multiplies every state's speed; >= 0 (a negative speed logs an error and is ignored).
    void SetSpeed(float speed);
    float GetSpeed() const { return m_speed; }

    // Moves the current state on by deltaTime seconds (times the speeds), writes its pose and
    // fires the event points passed. The frame loop calls it; it does nothing while disabled.
    void Advance(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    GP_REFLECT_ACCESS(Animator);

    enum class Flow { GO_ON, STOP, DEAD };
    // Who is advancing: checked after code outside the Animator ran, without touching it first,
    // since that code may have destroyed it.
    struct Playing {
        ObjectId id;
        const Object* self;
        std::uint32_t serial;
    };

    void StartState(const AnimatorState& state, float normalizedTime, float fade);
    const AnimatorState* FindOrReport(std::string_view stateName, const char* operation) const;
    ClipBinding& BindingFor(const AnimatorState& state);
    Flow Step(float deltaTime, const Playing& playing);
    Flow FireEvents(const AnimatorState& state, const AnimationClip& clip, double from, double to,
                    bool includeFrom, const Playing& playing);
    Flow FireEvent(const AnimatorState& state, std::size_t index, const Playing& playing);
    // Whether the Animator still exists, and still plays the state it played.
    static Flow Check(const Playing& playing);

    // Authored.
    std::shared_ptr<AnimatorController> m_controller;
    float m_speed = 1;
    UpdateMode m_updateMode = UpdateMode::NORMAL;

    // Playback.
    const AnimatorState* m_state = nullptr;                // inside m_controller
    ClipBinding* m_binding = nullptr;                      // of m_state's clip, inside m_bindings
    std::vector<std::unique_ptr<ClipBinding>> m_bindings;  // one per clip played so far
    double m_time = 0;          // clip seconds since the state started; passes add up
    bool m_fireAtStart = true;  // the next advance also fires event points at exactly m_time
    bool m_applied = false;     // the state's pose has been written at least once
    bool m_blending = false;
    double m_blendStart = 0;         // m_time when the cross-fade began
    double m_blendLength = 0;        // clip seconds
    std::uint32_t m_playSerial = 0;  // bumped by every state change, to notice one mid-advance
    bool m_advancing = false;
    int m_systemSlot = -1;
    std::vector<Ref<Behaviour>> m_receivers;  // reused, so firing an event does not allocate
};

}  // namespace gp
