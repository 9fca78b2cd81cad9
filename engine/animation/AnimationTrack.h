#pragma once
// One keyed value of a clip: what it drives (a transform channel or the active flag of the
// animated object or a child by path, or a property of a component there) and its keys over time.
#include <string>
#include <vector>

#include "engine/animation/AnimatableProperties.h"
#include "engine/base/Math.h"

namespace gp {

struct TypeInfo;

enum class TrackTarget { POSITION, ROTATION, SCALE, ACTIVE, PROPERTY };

enum class Interpolation {
    STEP,  // holds each key's value until the next key
    LINEAR,
    SMOOTH,  // eases in and out of every key (zero slope at the keys)
};

// Rotations travel as Vec4 (x, y, z, w).
inline Vec4 QuatToVec4(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat Vec4ToQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

struct AnimationTrack {
    std::string path;  // child path from the animated object, '/'-separated; "" is the object
    TrackTarget target = TrackTarget::POSITION;
    const TypeInfo* componentType = nullptr;  // PROPERTY: the component type named in the file
    std::string propertyName;                 // PROPERTY
    PropertyAccess property;                  // PROPERTY
    Interpolation interpolation = Interpolation::LINEAR;
    bool quaternionKeys = false;  // ROTATION keyed as quaternions rather than Euler degrees
    std::vector<float> times;     // seconds, non-decreasing; two keys at one time make a jump
    std::vector<Vec4> values;     // one per time

    // Whether values switch rather than blend (active flags, bool properties, step keys).
    bool IsDiscrete() const;
    // The value at `time` seconds, held before the first key and after the last; ROTATION gives a
    // quaternion whether keyed as Euler angles or not.
    Vec4 Sample(float time) const;
    // "Panel/Title active" for messages.
    std::string Describe() const;
};

}  // namespace gp
