/*
 * Evaluates one track at a time: finds the two keys around it, then holds, blends or slerps their
 * values. All channels travel as Vec4, and rotations leave as quaternions whichever way they were
 * keyed.
 */
#include "engine/animation/AnimationTrack.h"

#include <algorithm>

#include "engine/reflect/TypeRegistry.h"

namespace gp {

bool AnimationTrack::IsDiscrete() const {
    return interpolation == Interpolation::STEP || target == TrackTarget::ACTIVE ||
           (target == TrackTarget::PROPERTY && property.type == AnimValueType::BOOL);
}

// Needs at least one key, and as many values as times.
Vec4 AnimationTrack::Sample(float time) const {
    const bool eulerRotation = target == TrackTarget::ROTATION && !quaternionKeys;
    auto finish = [&](const Vec4& v) { return eulerRotation ? QuatToVec4(EulerDegrees(Vec3(v))) : v; };

    // The last key at or before `time`.
    const auto after = std::upper_bound(times.begin(), times.end(), time);
    // upper_bound gives the first key later than `time`, so the beginning means before the first
    // key and the end means at or past the last.
    if (after == times.begin()) return finish(values.front());
    if (after == times.end()) return finish(values.back());
    // With keys at 0, 1, 1 and 2, time 1 gives i = 2: the later of two equal keys wins. times[i +
    // 1] is later than `time`, so the division below is never by zero.
    const std::size_t i = static_cast<std::size_t>(after - times.begin()) - 1;
    if (IsDiscrete()) return finish(values[i]);

    float u = (time - times[i]) / (times[i + 1] - times[i]);
    // Eases the fraction: 0.25 becomes 0.15625, while 0, 0.5 and 1 stay put.
    if (interpolation == Interpolation::SMOOTH) u = u * u * (3.0f - 2.0f * u);
    if (target == TrackTarget::ROTATION && quaternionKeys) {
        return QuatToVec4(glm::slerp(Vec4ToQuat(values[i]), Vec4ToQuat(values[i + 1]), u));
    }
    // Euler keys blend as angles, so one segment may turn further than half a circle.
    return finish(glm::mix(values[i], values[i + 1], u));
}

std::string AnimationTrack::Describe() const {
    std::string where = path.empty() ? std::string() : path + " ";
    switch (target) {
        case TrackTarget::POSITION:
            return where + "position";
        case TrackTarget::ROTATION:
            return where + "rotation";
        case TrackTarget::SCALE:
            return where + "scale";
        case TrackTarget::ACTIVE:
            return where + "active";
        case TrackTarget::PROPERTY:
            return where + (componentType ? componentType->shortName : std::string("?")) + "." + propertyName;
    }
    return where;
}

}  // namespace gp
