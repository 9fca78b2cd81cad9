/*
 * Keeps the registered Animators in one list and advances them in LATE_UPDATE, and registers the
 * asset loaders for controllers and clips. Each Animator stores its own index in the list, so
 * adding and removing need no search. Removal leaves a null hole, which keeps the other indices
 * valid while Update walks the list; the outermost Update closes the holes once its walk is over.
 */
#include "engine/animation/AnimationSystem.h"

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/base/EngineModule.h"
#include "engine/base/FrameStages.h"
#include "engine/base/Time.h"
#include "engine/scene/Assets.h"

namespace gp {
namespace {

struct SystemState {
    std::vector<Animator*> items;  // removed ones are null until the next compaction
    std::size_t holes = 0;
    int iterating = 0;
};

SystemState& State() {
    static SystemState state;
    return state;
}

}  // namespace

void AnimationSystem::Compact() {
    SystemState& s = State();
    std::size_t w = 0;
    for (Animator* a : s.items) {
        if (!a) continue;
        // Remove finds an Animator by this index, so it must follow the move: {A, null, C} becomes
        // {A, C} and C's slot goes from 2 to 1.
        a->m_systemSlot = static_cast<int>(w);
        s.items[w++] = a;
    }
    s.items.resize(w);
    s.holes = 0;
}

void AnimationSystem::Add(Animator* animator) {
    if (animator->m_systemSlot >= 0) return;
    SystemState& s = State();
    animator->m_systemSlot = static_cast<int>(s.items.size());
    s.items.push_back(animator);
}

void AnimationSystem::Remove(Animator* animator) {
    SystemState& s = State();
    const int slot = animator->m_systemSlot;
    if (slot < 0 || static_cast<std::size_t>(slot) >= s.items.size() || s.items[slot] != animator) return;
    s.items[slot] = nullptr;
    s.holes++;
    animator->m_systemSlot = -1;
}

void AnimationSystem::Update(float deltaTime, float unscaledDeltaTime) {
    SystemState& s = State();
    s.iterating++;
    // Taken before the loop, so Animators appended by code run in Advance wait for the next call.
    // Indexing also survives the reallocation that such an append can cause.
    const std::size_t n = s.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (Animator* a = s.items[i])
            a->Advance(a->GetUpdateMode() == Animator::UpdateMode::UNSCALED_TIME ? unscaledDeltaTime
                                                                                 : deltaTime);
    }
    s.iterating--;
    // A nested Update must not compact, since that would shift entries under the outer loop's
    // index.
    if (s.iterating == 0 && s.holes > 0) Compact();
}

std::size_t AnimationSystem::PlayingCount() { return State().items.size() - State().holes; }

void AnimationSystem::Clear() {
    for (Animator* a : State().items) {
        // Add ignores an Animator whose slot is not negative, so without this reset it could not
        // be listed again.
        if (a) a->m_systemSlot = -1;
    }
    State() = SystemState{};
}

GP_ENGINE_MODULE(
    "animation", 50,
    [](const EngineSettings&) {
        FrameStages::Add(
            FrameStage::LATE_UPDATE,
            [] { AnimationSystem::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); },
            AnimationSystem::LATE_UPDATE_ORDER);
    },
    [] { AnimationSystem::Clear(); });

// Controllers and clips by asset path; a file that cannot be read throws, and Assets logs it.
static const bool s_animationAssetLoaders = [] {
    Assets::RegisterLoader<AnimatorController>(
        [](const std::string& path) { return AnimatorController::LoadFile(path); });
    Assets::RegisterLoader<AnimationClip>(
        [](const std::string& path) { return AnimationClip::LoadFile(path); });
    return true;
}();

}  // namespace gp
