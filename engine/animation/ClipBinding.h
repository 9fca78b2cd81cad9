#pragma once
// A clip bound to the objects of one Animator: each track's target resolved once (by path, then
// component), so a frame only samples and writes. Targets are held by handle; one destroyed since
// reads as none and its track is skipped.
#include <memory>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace gp {

class GameObject;

class ClipBinding {
public:
    // Binds every track under `root`; logs one warning per track whose target is missing.
    ClipBinding(std::shared_ptr<const AnimationClip> clip, GameObject& root);

    const AnimationClip& Clip() const { return *m_clip; }
    std::size_t TrackCount() const { return m_targets.size(); }
    // Whether track `index` found its target (at the last bind).
    bool IsBound(std::size_t index) const { return m_targets[index].bound; }

    // Tries again the tracks whose target was missing or has gone (objects may be added or
    // replaced after the first play). Quiet: the first bind already reported them.
    void RebindMissing(GameObject& root);
    // Records every bound track's present value: where a cross-fade starts from.
    void CaptureCurrent();
    // Writes track `index` at clip time `time`, blended from the captured value by `weight`
    // (1 = the clip alone). Returns true when it switched an active flag, which runs the
    // enable / disable hooks of the objects concerned.
    bool ApplyTrack(std::size_t index, float time, float weight);
    // True the first time it is asked for event `index`: a missing receiver is reported once.
    bool FirstReportOfEvent(std::size_t index);

private:
    struct Target {
        Ref<Transform> transform;
        Ref<Component> component;  // PROPERTY tracks
        void* field = nullptr;     // the reflected field inside `component` (field fallback)
        bool bound = false;
        Vec4 from{0};  // captured at the start of a cross-fade
    };

    bool Bind(std::size_t index, GameObject& root, bool report);
    Vec4 ReadCurrent(const AnimationTrack& track, const Target& target) const;

    std::shared_ptr<const AnimationClip> m_clip;
    std::vector<Target> m_targets;  // one per track
    std::vector<bool> m_eventReported;
};

}  // namespace gp
