/*
 * Turns the JSON form of an animation clip into tracks and time-ordered events, rejecting bad
 * input with a SerialError. FromJson checks the outer object and passes the entries to ReadTrack
 * and ReadEvent; ReadTrack settles what is animated through ReadTarget before it reads the keys,
 * because ReadValue picks its format from that target. Errors gain their position on the way out,
 * as in "track 2: key 0: ...". The clip is returned only after everything has passed, so callers
 * never see a half-read one.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationReading.h"
#include "engine/base/Log.h"
#include "engine/reflect/Serializers.h"

namespace gp {
namespace {

using Json = nlohmann::json;
using namespace animation_reading;

// Reads through the shared serializer with a throwaway context, so a vector in a clip is written
// the same way as one in other serialized data.
Vec3 ReadVec3(const Json& j) {
    ReadContext ctx;
    Vec3 v;
    Serializer<Vec3>::Read(v, j, ctx);
    return v;
}

bool ReadBool(const Json& j) {
    ReadContext ctx;
    bool b = false;
    Serializer<bool>::Read(b, j, ctx);
    return b;
}

// One key value of `track`, as the track stores it.
Vec4 ReadValue(AnimationTrack& track, const Json& j, bool firstKey) {
    // The track's target, and for a component property its value type, must already be set: they
    // decide which JSON forms are accepted.
    switch (track.target) {
        case TrackTarget::POSITION:
            return Vec4(ReadVec3(j), 0);
        case TrackTarget::SCALE:
            // A single number means uniform scale: 2 is stored as (2, 2, 2).
            if (j.is_number()) return Vec4(Vec3(j.get<float>()), 0);
            return Vec4(ReadVec3(j), 0);
        case TrackTarget::ROTATION: {
            if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
                throw SerialError("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
            }
            for (const Json& x : j) {
                if (!x.is_number()) throw SerialError("expected numbers in the rotation");
            }
            const bool quaternion = j.size() == 4;
            // The first key fixes the form for the whole track, since one flag describes all its
            // values. Four numbers followed by three is an error, not a conversion.
            if (firstKey) track.quaternionKeys = quaternion;
            if (quaternion != track.quaternionKeys) {
                throw SerialError("every key of a rotation track is Euler angles, or every key a quaternion");
            }
            // Euler angles are stored in degrees exactly as written, with no wrapping: 720 stays
            // 720.
            if (!quaternion) return Vec4(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), 0);
            // The file puts w last but the constructor takes it first, so [0, 0, 0, 1] becomes
            // Quat(1, 0, 0, 0), the identity.
            const Quat q(j[3].get<float>(), j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
            // Normalising divides by the length, so a length near zero has to be refused first.
            // Other lengths are accepted and scaled: [0, 0, 0, 2] is stored as [0, 0, 0, 1].
            if (glm::length(q) < 1e-6f) throw SerialError("a rotation quaternion cannot be zero");
            return QuatToVec4(glm::normalize(q));
        }
        case TrackTarget::ACTIVE:
            return ToAnimValue(ReadBool(j));
        case TrackTarget::PROPERTY:
            switch (track.property.type) {
                case AnimValueType::FLOAT:
                    return ToAnimValue(ReadNumber(j, "value"));
                case AnimValueType::VEC3:
                    return ToAnimValue(ReadVec3(j));
                case AnimValueType::COLOR:
                    return ToAnimValue(ParseColor(j));
                case AnimValueType::BOOL:
                    return ToAnimValue(ReadBool(j));
            }
    }
    // Reached when neither switch has a case for the enum value, so a newly added target or value
    // type fails here until it gets one.
    throw SerialError("unsupported track");
}

// Fills in what the track drives. Without "component" the property must be one of the object's own
// four; with it, the name is looked up on that component type.
void ReadTarget(AnimationTrack& track, const Json& j) {
    if (!j.contains("property") || !j["property"].is_string()) {
        throw SerialError("a track needs a \"property\" (text)");
    }
    const std::string property = j["property"].get<std::string>();
    if (j.contains("path")) {
        if (!j["path"].is_string()) throw SerialError("\"path\" must be text");
        track.path = j["path"].get<std::string>();
    }
    if (!j.contains("component")) {
        static const std::pair<const char*, TrackTarget> OBJECT_PROPERTIES[] = {
            {"position", TrackTarget::POSITION},
            {"rotation", TrackTarget::ROTATION},
            {"scale", TrackTarget::SCALE},
            {"active", TrackTarget::ACTIVE},
        };
        for (const auto& [name, target] : OBJECT_PROPERTIES) {
            if (property == name) {
                track.target = target;
                return;
            }
        }
        throw SerialError("unknown property \"" + property +
                          "\" (an object has position, rotation, scale and active; a component "
                          "property needs \"component\")");
    }
    if (!j["component"].is_string()) throw SerialError("\"component\" must be a type name");
    const std::string component = j["component"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(component);
    if (!type || !type->isComponent) throw SerialError("unknown component type \"" + component + "\"");
    // Resolving at load time makes a misspelt property fail here with a clear message. The access
    // found also carries the value type that ReadValue needs for the keys.
    auto access = AnimatableProperties::Resolve(*type, property);
    if (!access) {
        throw SerialError("component type " + type->fullName + " has no animatable property \"" + property +
                          "\" (registered, or a reflected float, vec3, color or bool field)");
    }
    track.target = TrackTarget::PROPERTY;
    track.componentType = type;
    track.propertyName = property;
    track.property = *access;
}

AnimationTrack ReadTrack(const Json& j) {
    if (!j.is_object()) throw SerialError("expected a track object, found " + JsonTypeName(j));
    CheckKeys(j, {"path", "component", "property", "interpolation", "keys"}, "a track");
    AnimationTrack track;
    // Must run before the key loop, which reads values according to the target set here.
    ReadTarget(track, j);
    if (j.contains("interpolation")) {
        const Json& i = j["interpolation"];
        const std::string name = i.is_string() ? i.get<std::string>() : std::string();
        if (name == "linear") {
            track.interpolation = Interpolation::LINEAR;
        } else if (name == "step") {
            track.interpolation = Interpolation::STEP;
        } else if (name == "smooth") {
            track.interpolation = Interpolation::SMOOTH;
        } else {
            throw SerialError("\"interpolation\" is \"linear\", \"step\" or \"smooth\"");
        }
    }
    // At least one key is required because FromJson takes the last time of each track, and back()
    // on an empty vector is undefined.
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
        throw SerialError("a track needs a non-empty list of \"keys\"");
    }
    const Json& keys = j["keys"];
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const Json& key = keys[k];
        try {
            const Json* time = nullptr;
            const Json* value = nullptr;
            // A key has two spellings: [0.5, 1] and {"time": 0.5, "value": 1} give the same
            // result.
            if (key.is_array() && key.size() == 2) {
                time = &key[0];
                value = &key[1];
            } else if (key.is_object()) {
                CheckKeys(key, {"time", "value"}, "a key");
                if (!key.contains("time") || !key.contains("value")) {
                    throw SerialError("a key needs \"time\" and \"value\"");
                }
                time = &key["time"];
                value = &key["value"];
            } else {
                throw SerialError("a key is [time, value] or {\"time\": ..., \"value\": ...}");
            }
            const float t = ReadNumber(*time, "time");
            // Written as !(t >= 0) so that NaN is refused too, since comparisons with NaN are
            // false; the second test refuses infinity.
            if (!(t >= 0) || !std::isfinite(t)) throw SerialError("a key's time cannot be negative");
            // Equal times are allowed: 0, 1, 1, 2 passes while 0, 1, 0.5 fails. This order is what
            // makes the last time of a track its greatest.
            if (!track.times.empty() && t < track.times.back()) {
                throw SerialError("keys must be in time order");
            }
            // Values and times are parallel lists: the same index in both describes one key.
            track.values.push_back(ReadValue(track, *value, k == 0));
            track.times.push_back(t);
        } catch (const SerialError& e) {
            throw SerialError(Str("key ", k, ": ", e.what()));
        } catch (const nlohmann::json::exception& e) {
            // The JSON library's own exceptions are turned into SerialError, because FromJson
            // catches only that type when it adds the track number.
            throw SerialError(Str("key ", k, ": ", e.what()));
        }
    }
    return track;
}

AnimationEvent ReadEvent(const Json& j) {
    if (!j.is_object()) throw SerialError("expected an event object, found " + JsonTypeName(j));
    CheckKeys(j, {"time", "method", "argument"}, "an event");
    AnimationEvent e;
    if (!j.contains("time")) throw SerialError("an event needs a \"time\"");
    e.time = ReadNumber(j["time"], "time");
    if (!(e.time >= 0) || !std::isfinite(e.time)) throw SerialError("an event's time cannot be negative");
    if (!j.contains("method") || !j["method"].is_string() || j["method"].get<std::string>().empty()) {
        throw SerialError("an event needs a \"method\" name");
    }
    e.method = j["method"].get<std::string>();
    if (j.contains("argument")) {
        const Json& a = j["argument"];
        if (a.is_boolean()) {
            e.argument = a.get<bool>();
        } else if (a.is_number_integer()) {
            // Integers are tested before numbers in general, because is_number is true for both: 3
            // stays an int and 3.0 becomes a float. A null argument counts as none given.
            e.argument = a.get<int>();
        } else if (a.is_number()) {
            e.argument = a.get<float>();
        } else if (a.is_string()) {
            e.argument = a.get<std::string>();
        } else if (!a.is_null()) {
            throw SerialError("an event's argument is a number, a bool or text");
        }
    }
    return e;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& json) {
    if (!json.is_object()) throw SerialError("expected a clip object, found " + JsonTypeName(json));
    CheckKeys(json, {"length", "tracks", "events"}, "a clip");
    auto clip = std::make_shared<AnimationClip>();
    float end = 0;
    if (json.contains("tracks")) {
        const Json& tracks = json["tracks"];
        if (!tracks.is_array()) throw SerialError("\"tracks\" must be a list");
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            try {
                clip->m_tracks.push_back(ReadTrack(tracks[i]));
            } catch (const SerialError& e) {
                throw SerialError(Str("track ", i, ": ", e.what()));
            }
            // Keys are in time order, so the last one is the track's end; the running maximum
            // gives the end of the whole clip.
            end = std::max(end, clip->m_tracks.back().times.back());
        }
    }
    if (json.contains("events")) {
        const Json& events = json["events"];
        if (!events.is_array()) throw SerialError("\"events\" must be a list");
        for (std::size_t i = 0; i < events.size(); ++i) {
            try {
                clip->m_events.push_back(ReadEvent(events[i]));
                // Records the event's place in the file now, because the sort below may move it.
                clip->m_events.back().fileIndex = i;
            } catch (const SerialError& e) {
                throw SerialError(Str("event ", i, ": ", e.what()));
            }
            end = std::max(end, clip->m_events.back().time);
        }
    }
    // The default length is the latest key or event: keys up to 1.5 s and an event at 2 s give 2
    // s. A clip with neither has length 0.
    clip->m_length = end;
    if (json.contains("length")) {
        const float length = ReadNumber(json["length"], "length");
        if (!(length >= 0) || !std::isfinite(length)) throw SerialError("\"length\" cannot be negative");
        // Keys or events past the end would silently never play.
        if (end > length) {
            throw SerialError(Str("\"length\" is ", length, " s but a key or event lies at ", end, " s"));
        }
        // A stated length may exceed the content or equal it: with the last key at 2 s, both 2 and
        // 3 are accepted and 1.9 is refused.
        clip->m_length = length;
    }
    // Events, unlike keys, may be listed in any order. The stable sort keeps events with the same
    // time in file order.
    std::stable_sort(clip->m_events.begin(), clip->m_events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return clip;
}

// An invalid clip reaches the caller as an exception; the returned pointer is never null.
std::shared_ptr<AnimationClip> AnimationClip::LoadFile(const std::string& assetPath) {
    return FromJson(animation_reading::ReadJsonFile(assetPath));
}

}  // namespace gp
