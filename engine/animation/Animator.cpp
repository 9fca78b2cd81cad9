/*
 * Plays one controller state at a time. Starting a state only sets up fields; the next Advance
 * moves the time on, writes the tracks through the clip's binding and fires the events passed.
 * Setters and event handlers called on the way can switch the state, disable the Animator or
 * destroy it, so Advance takes a snapshot of id, address and play serial, and Check compares it
 * after each such call before members are used again.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneRuntime.h"

GP_REFLECT_ENUM(gp::Animator::UpdateMode, {{"NORMAL", gp::Animator::UpdateMode::NORMAL},
                                           {"UNSCALED_TIME", gp::Animator::UpdateMode::UNSCALED_TIME}});

GP_REFLECT(gp::Animator) {
    t.Base<gp::Behaviour>();
    t.Field("m_controller", &gp::Animator::m_controller);
    t.Field("m_speed", &gp::Animator::m_speed);
    t.Field("m_updateMode", &gp::Animator::m_updateMode);
}

namespace gp {

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    m_controller = std::move(controller);
    // These point into the replaced controller and into m_bindings, so they are dropped along with
    // them.
    m_state = nullptr;
    m_binding = nullptr;
    m_bindings.clear();
    m_blending = false;
    // Bumped here as well as in StartState, because with a null controller or a disabled Animator
    // no state starts, yet an advance under way must still stop.
    ++m_playSerial;
    if (m_controller && IsActiveAndEnabled()) StartState(m_controller->DefaultState(), 0, 0);
}

bool Animator::LoadController(const std::string& assetPath) {
    auto controller = Assets::Load<AnimatorController>(assetPath);
    SetController(controller);
    return controller != nullptr;
}

void Animator::OnEnable() {
    // An authored speed arrives without SetSpeed's check.
    if (!(m_speed >= 0) || !std::isfinite(m_speed)) {
        Log::Error(Str("Animator on ", GetGameObject()->GetPath(), ": m_speed ", m_speed,
                       " is not allowed (0 or more); it plays at 1"));
        m_speed = 1;
    }
    AnimationSystem::Add(this);
    if (m_controller) StartState(m_controller->DefaultState(), 0, 0);
}

void Animator::OnDisable() { AnimationSystem::Remove(this); }

const AnimatorState* Animator::FindOrReport(std::string_view stateName, const char* operation) const {
    if (!m_controller) {
        Log::Error(Str("Animator on ", GetGameObject()->GetPath(), " has no controller; cannot ", operation,
                       " \"", stateName, "\""));
        return nullptr;
    }
    const AnimatorState* state = m_controller->FindState(stateName);
    if (!state) {
        Log::Error(Str("Animator on ", GetGameObject()->GetPath(), ": no state \"", stateName, "\" to ",
                       operation, "; ",
                       m_state ? "\"" + m_state->name + "\" plays on" : std::string("nothing plays")));
    }
    return state;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (const AnimatorState* state = FindOrReport(stateName, "play")) StartState(*state, normalizedTime, 0);
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration,
                         float normalizedTimeOffset) {
    if (const AnimatorState* state = FindOrReport(stateName, "cross-fade to")) {
        StartState(*state, normalizedTimeOffset, normalizedTransitionDuration);
    }
}

bool Animator::HasState(std::string_view stateName) const {
    return m_controller && m_controller->FindState(stateName) != nullptr;
}

void Animator::SetSpeed(float speed) {
    // The negated comparison is also true for NaN, which speed < 0 would let through.
    if (!(speed >= 0) || !std::isfinite(speed)) {
        Log::Error(Str("Animator on ", GetGameObject()->GetPath(), ": speed ", speed,
                       " is not allowed (0 or more); it stays ", m_speed));
        return;
    }
    m_speed = speed;
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
    AnimatorStateInfo info;
    if (!m_state) return info;
    const double length = m_state->clip->GetLength();
    info.shortNameHash = m_state->nameHash;
    info.length = static_cast<float>(length);
    info.speed = m_state->speed * m_speed;
    info.loop = m_state->loop;
    // Whole passes are counted: 5 s into a 2 s clip gives 2.5, and a state that does not loop also
    // goes on past 1. A clip of length 0 has no fraction, so it reads 0 until its pose is written
    // and 1 afterwards.
    info.normalizedTime = length > 0 ? static_cast<float>(m_time / length) : (m_applied ? 1.0f : 0.0f);
    return info;
}

// Bindings are matched by clip address, so states that share a clip share one binding. They are
// held by unique_ptr so that m_binding stays valid when the vector grows.
ClipBinding& Animator::BindingFor(const AnimatorState& state) {
    for (auto& b : m_bindings) {
        if (&b->Clip() == state.clip.get()) {
            b->RebindMissing(*GetGameObject());
            return *b;
        }
    }
    m_bindings.push_back(std::make_unique<ClipBinding>(state.clip, *GetGameObject()));
    return *m_bindings.back();
}

void Animator::StartState(const AnimatorState& state, float normalizedTime, float fade) {
    ++m_playSerial;
    m_state = &state;
    m_binding = &BindingFor(state);
    const double length = state.clip->GetLength();
    // Negative or NaN start times start at the beginning.
    const double start = normalizedTime > 0 && std::isfinite(normalizedTime) ? normalizedTime : 0.0;
    // A start of 2.25 on a 2 s clip gives 4.5 s, which a looping state shows as 0.5 s into its
    // third pass.
    m_time = start * length;
    m_fireAtStart = true;
    m_applied = false;
    // Without a length there is nothing to measure the fade against; the test also keeps
    // m_blendLength above zero, as Step divides by it.
    m_blending = fade > 0 && length > 0;
    if (m_blending) {
        m_blendStart = m_time;
        m_blendLength = static_cast<double>(fade) * length;
        // Has to happen before the next Step writes the new state's first values over the pose
        // being blended from.
        m_binding->CaptureCurrent();
    }
}

// The id is looked up first and self is only compared as an address, so a destroyed Animator is
// never dereferenced. STOP means it exists but was disabled or had its state changed.
Animator::Flow Animator::Check(const Playing& playing) {
    if (ObjectTable::Find(playing.id) != playing.self) return Flow::DEAD;
    const auto* animator = static_cast<const Animator*>(playing.self);
    if (animator->m_playSerial != playing.serial || !animator->IsActiveAndEnabled()) return Flow::STOP;
    return Flow::GO_ON;
}

void Animator::Advance(float deltaTime) {
    // m_advancing turns away an Advance called from one of this Animator's own event handlers,
    // which would otherwise refill m_receivers while FireEvent loops over it.
    if (m_advancing || !m_state || !IsActiveAndEnabled()) return;
    m_advancing = true;
    const Playing playing{GetId(), this, m_playSerial};
    Flow flow = Flow::GO_ON;
    try {
        flow = Step(deltaTime, playing);
    } catch (const std::exception& ex) {
        // When Step throws, flow is still GO_ON, so whether the Animator exists has to be tested
        // here before any member is touched.
        if (ObjectTable::Find(playing.id) != playing.self) {
            Log::Error(Str("exception in an animation whose Animator is gone: ", ex.what()));
            return;
        }
        SceneRuntime::ReportHookException(this, "animation", ex.what());
    }
    // Event handlers may have destroyed the Animator with its object; then nothing is left to reset.
    if (flow != Flow::DEAD) m_advancing = false;
}

Animator::Flow Animator::Step(float deltaTime, const Playing& playing) {
    // Event handlers may replace the controller; these keep the state and clip alive meanwhile.
    const std::shared_ptr<AnimatorController> controller = m_controller;
    const AnimatorState& state = *m_state;
    const std::shared_ptr<const AnimationClip> clip = state.clip;
    ClipBinding& binding = *m_binding;

    const double from = m_time;
    const bool fireAtStart = m_fireAtStart;
    // With a delta of 0 the time stands still, but the pose is still written and events at the
    // start time still fire.
    if (deltaTime > 0) m_time += static_cast<double>(deltaTime) * state.speed * m_speed;
    // Both flags are set before any outside code runs; set later, they would overwrite what
    // StartState prepared for a state that a handler starts.
    m_fireAtStart = false;
    m_applied = true;

    const double length = clip->GetLength();
    double local = 0;
    // At 5 s in a 2 s clip a looping state samples 1 s, while one that does not loop holds the end
    // at 2 s. At exactly 2 s the loop is already back at 0.
    if (length > 0) local = state.loop ? std::fmod(m_time, length) : std::min(m_time, length);
    float weight = 1;
    if (m_blending) {
        // With a fade begun at 1 s and lasting 0.5 s, a time of 1.2 s gives a weight of 0.4. The
        // frame that reaches 1 still writes its tracks, at full weight.
        weight = static_cast<float>(std::clamp((m_time - m_blendStart) / m_blendLength, 0.0, 1.0));
        if (weight >= 1) m_blending = false;
    }

    for (std::size_t i = 0; i < binding.TrackCount(); ++i) {
        binding.ApplyTrack(i, static_cast<float>(local), weight);
        // Switching an active flag or a registered setter runs code that may change anything.
        if (Flow f = Check(playing); f != Flow::GO_ON) return f;
    }
    return FireEvents(state, *clip, from, m_time, fireAtStart, playing);
}

Animator::Flow Animator::FireEvents(const AnimatorState& state, const AnimationClip& clip, double from,
                                    double to, bool includeFrom, const Playing& playing) {
    const auto& events = clip.Events();
    if (events.empty()) return Flow::GO_ON;
    // The range excludes its start, because the previous advance ended there and has fired events
    // at that time. Only the first advance of a state includes it.
    auto reached = [&](double t) { return (includeFrom ? t >= from : t > from) && t <= to; };
    const double length = clip.GetLength();
    if (!state.loop || length <= 0) {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (!reached(events[i].time)) continue;
            if (Flow f = FireEvent(state, i, playing); f != Flow::GO_ON) return f;
        }
        return Flow::GO_ON;
    }
    // Pass by pass; an event at the very end of a pass can round onto the previous frame's
    // boundary, so the pass before `from` is looked at too (the range test keeps it to once).
    auto pass = static_cast<long long>(std::floor(from / length));
    // Skipped on a state's first advance: starting a 2 s loop at its second pass, an event at 2 s
    // would also match as the end of the first pass, which was never played.
    if (!includeFrom) pass = std::max(0LL, pass - 1);
    const auto lastPass = static_cast<long long>(std::floor(to / length));
    for (; pass <= lastPass; ++pass) {
        // With a 2 s clip going from 1.5 to 4.25, an event at 0.25 is tried at 0.25, 2.25 and 4.25
        // and fires for the last two.
        const double base = static_cast<double>(pass) * length;
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (!reached(base + events[i].time)) continue;
            if (Flow f = FireEvent(state, i, playing); f != Flow::GO_ON) return f;
        }
    }
    return Flow::GO_ON;
}

void Animator::FindEventReceivers(GameObject& object, std::string_view method,
                                  std::vector<Ref<Behaviour>>& out) {
    out.clear();
    for (const auto& c : object.Components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b) continue;
        const TypeInfo* type = TypeRegistry::Of(*b);
        if (type && type->FindMethod(method)) out.emplace_back(b);
    }
}

Animator::Flow Animator::FireEvent(const AnimatorState& state, std::size_t index, const Playing& playing) {
    // This reference, like state, outlives a handler that replaces the controller, because Step
    // holds shared pointers to the controller and clip.
    const AnimationEvent& event = state.clip->Events()[index];
    GameObject* go = GetGameObject();
    // Collected before any call, since a handler may add or remove components and disturb a walk
    // over the live list.
    FindEventReceivers(*go, event.method, m_receivers);
    if (m_receivers.empty()) {
        if (m_binding->FirstReportOfEvent(index)) {
            Log::Error(Str("animation event \"", event.method, "\" at ", event.time, " s of state \"",
                           state.name, "\": no behaviour on ", go->GetPath(), " has that method"));
        }
        return Flow::GO_ON;
    }
    for (std::size_t r = 0; r < m_receivers.size(); ++r) {
        // Copied out of m_receivers, which dies with the Animator if the handler destroys it,
        // while the catch block still needs the receiver.
        const Ref<Behaviour> receiver = m_receivers[r];
        if (!receiver) continue;
        // Caught for each receiver, so one that throws does not keep the event from the others.
        try {
            InvokeMethod(receiver.Get(), event.method, event.argument);
        } catch (const std::exception& ex) {
            SceneRuntime::ReportHookException(receiver.Get(), ("animation event " + event.method).c_str(),
                                              ex.what());
        }
        // Comes before the loop reads m_receivers again, as that member may be gone.
        if (Flow f = Check(playing); f != Flow::GO_ON) return f;
    }
    return Flow::GO_ON;
}

}  // namespace gp
