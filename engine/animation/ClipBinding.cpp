/*
 * Resolves a clip's tracks to live scene objects, then samples the clip and writes the results
 * into them. Values of different types travel as a Vec4, so sampling, capturing and blending share
 * one path and only the last step converts back. Entry i of the targets belongs to track i of the
 * clip. The constructor binds; for a cross-fade, CaptureCurrent has to run before ApplyTrack is
 * called with a weight below 1, because the blend starts from the value it stored.
 */
#include "engine/animation/ClipBinding.h"

#include "engine/base/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace gp {
namespace {

// Returns the first match in component order, so a second component of the same type is not
// reached. A registered property must also accept the component, which lets the search go on past
// one of the right type that it refuses.
Component* FindComponent(GameObject& go, const AnimationTrack& track) {
    for (const auto& c : go.Components()) {
        const TypeInfo* type = TypeRegistry::Of(*c);
        if (!type || !type->IsA(*track.componentType)) continue;
        if (track.property.registered && !track.property.registered->accepts(*c)) continue;
        return c.get();
    }
    return nullptr;
}

Vec4 ReadField(AnimValueType type, const void* field) {
    switch (type) {
        case AnimValueType::FLOAT:
            return ToAnimValue(*static_cast<const float*>(field));
        case AnimValueType::VEC3:
            return ToAnimValue(*static_cast<const Vec3*>(field));
        case AnimValueType::COLOR:
            return ToAnimValue(*static_cast<const Color*>(field));
        case AnimValueType::BOOL:
            return ToAnimValue(*static_cast<const bool*>(field));
    }
    return Vec4(0);
}

void WriteField(AnimValueType type, void* field, const Vec4& v) {
    switch (type) {
        case AnimValueType::FLOAT:
            *static_cast<float*>(field) = FromAnimValue<float>(v);
            break;
        case AnimValueType::VEC3:
            *static_cast<Vec3*>(field) = FromAnimValue<Vec3>(v);
            break;
        case AnimValueType::COLOR:
            *static_cast<Color*>(field) = FromAnimValue<Color>(v);
            break;
        case AnimValueType::BOOL:
            *static_cast<bool*>(field) = FromAnimValue<bool>(v);
            break;
    }
}

Vec4 Blend(const AnimationTrack& track, const Vec4& from, const Vec4& to, float weight) {
    // Discrete values can't be mixed, so they switch halfway: weight 0.49 still gives the old
    // value, 0.5 the new one.
    if (track.IsDiscrete()) return weight >= 0.5f ? to : from;
    if (track.target == TrackTarget::ROTATION) {
        // Slerp keeps the rotation at unit length and takes the shorter way round; a componentwise
        // mix would shrink the quaternion between its ends.
        return QuatToVec4(glm::slerp(Vec4ToQuat(from), Vec4ToQuat(to), weight));
    }
    return glm::mix(from, to, weight);
}

}  // namespace

// The clip must not be null. The sizes are read through m_clip because the parameter has already
// been moved from, which works only while m_clip is declared before the two vectors.
ClipBinding::ClipBinding(std::shared_ptr<const AnimationClip> clip, GameObject& root)
    : m_clip(std::move(clip)),
      m_targets(m_clip->Tracks().size()),
      m_eventReported(m_clip->Events().size(), false) {
    for (std::size_t i = 0; i < m_targets.size(); ++i) Bind(i, root, true);
}

bool ClipBinding::Bind(std::size_t index, GameObject& root, bool report) {
    const AnimationTrack& track = m_clip->Tracks()[index];
    Target& target = m_targets[index];
    // Starting from a blank target means a failed bind leaves it unbound. It also drops the
    // captured value, so a rebound track would blend from zero until the next CaptureCurrent.
    target = Target{};
    Transform* t = track.path.empty() ? root.GetTransform() : root.GetTransform()->Find(track.path);
    if (!t) {
        if (report) {
            Log::Warning(Str("animation track \"", track.Describe(), "\": ", root.GetPath(),
                             " has no child \"", track.path, "\""));
        }
        return false;
    }
    target.transform = t;
    if (track.target == TrackTarget::PROPERTY) {
        Component* c = FindComponent(*t->GetGameObject(), track);
        if (!c) {
            if (report) {
                Log::Warning(Str("animation track \"", track.Describe(), "\": ",
                                 t->GetGameObject()->GetPath(), " has no ", track.componentType->fullName));
            }
            return false;
        }
        target.component = c;
        // This is a raw address inside the component, valid only while the component lives.
        // ReadCurrent and ApplyTrack therefore check the component handle before they use it.
        if (track.property.field) target.field = track.property.field->access(static_cast<Object*>(c));
    }
    target.bound = true;
    return true;
}

void ClipBinding::RebindMissing(GameObject& root) {
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        const Target& t = m_targets[i];
        // A property track also needs its component: if that was destroyed while the object
        // stayed, the track is bound again and can find a replacement. Live tracks are left alone
        // and keep their captured values.
        const bool alive = t.bound && t.transform.Get() &&
                           (m_clip->Tracks()[i].target != TrackTarget::PROPERTY || t.component.Get());
        if (!alive) Bind(i, root, false);
    }
}

// Each value comes back in the same Vec4 layout that ApplyTrack unpacks, so the two switches must
// change together.
Vec4 ClipBinding::ReadCurrent(const AnimationTrack& track, const Target& target) const {
    const Transform* t = target.transform.Get();
    if (!t) return Vec4(0);
    switch (track.target) {
        case TrackTarget::POSITION:
            return Vec4(t->GetLocalPosition(), 0);
        case TrackTarget::ROTATION:
            return QuatToVec4(t->GetLocalRotation());
        case TrackTarget::SCALE:
            return Vec4(t->GetLocalScale(), 0);
        case TrackTarget::ACTIVE:
            return ToAnimValue(t->GetGameObject()->IsActiveSelf());
        case TrackTarget::PROPERTY: {
            const Component* c = target.component.Get();
            if (!c) return Vec4(0);
            if (track.property.registered) return track.property.registered->get(*c);
            return ReadField(track.property.type, target.field);
        }
    }
    return Vec4(0);
}

void ClipBinding::CaptureCurrent() {
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        Target& t = m_targets[i];
        if (t.bound) t.from = ReadCurrent(m_clip->Tracks()[i], t);
    }
}

bool ClipBinding::ApplyTrack(std::size_t index, float time, float weight) {
    Target& target = m_targets[index];
    if (!target.bound) return false;
    Transform* t = target.transform.Get();
    if (!t) return false;
    const AnimationTrack& track = m_clip->Tracks()[index];
    Vec4 v = track.Sample(time);
    // At full weight the captured value is not read, so plain playback needs no CaptureCurrent.
    if (weight < 1.0f) v = Blend(track, target.from, v, weight);
    switch (track.target) {
        case TrackTarget::POSITION:
            t->SetLocalPosition(Vec3(v));
            return false;
        case TrackTarget::ROTATION:
            t->SetLocalRotation(Vec4ToQuat(v));
            return false;
        case TrackTarget::SCALE:
            t->SetLocalScale(Vec3(v));
            return false;
        case TrackTarget::ACTIVE: {
            GameObject* go = t->GetGameObject();
            const bool active = FromAnimValue<bool>(v);
            // Writing only on a change keeps a track that holds its value from calling SetActive
            // each frame, and keeps the true result for real switches.
            if (go->IsActiveSelf() == active) return false;
            go->SetActive(active);
            return true;
        }
        case TrackTarget::PROPERTY: {
            Component* c = target.component.Get();
            if (!c) return false;
            if (track.property.registered) {
                track.property.registered->set(*c, v);
            } else {
                WriteField(track.property.type, target.field, v);
            }
            return false;
        }
    }
    return false;
}

bool ClipBinding::FirstReportOfEvent(std::size_t index) {
    if (m_eventReported[index]) return false;
    m_eventReported[index] = true;
    return true;
}

}  // namespace gp
