/*
 * Turns a controller's JSON into an immutable-looking list of states that animators search by name
 * or hash. LoadFile reads the file and hands it to FromJson, which builds each state with
 * ReadState, refuses duplicates and resolves the default state last, once the list is complete.
 * Errors travel as SerialError, and each state's error gains the state's name or index on the way
 * out.
 */
#include "engine/animation/AnimatorController.h"

#include <zlib.h>

#include <cmath>

#include "engine/animation/AnimationReading.h"
#include "engine/base/Log.h"
#include "engine/reflect/Serializers.h"

namespace gp {
namespace {

using Json = nlohmann::json;
using namespace animation_reading;

std::shared_ptr<const AnimationClip> ReadClip(const Json& j) {
    // A string is an asset path and goes through Assets; any other JSON value is read as an inline
    // clip.
    if (j.is_string()) {
        const std::string path = j.get<std::string>();
        auto clip = Assets::Load<AnimationClip>(path);
        if (!clip) throw SerialError("cannot load the clip \"" + path + "\"");
        return clip;
    }
    return AnimationClip::FromJson(j);
}

AnimatorState ReadState(const Json& j) {
    if (!j.is_object()) throw SerialError("expected a state object, found " + JsonTypeName(j));
    CheckKeys(j, {"name", "clip", "speed", "loop"}, "a state");
    AnimatorState s;
    // The order of the tests matters: indexing a const Json by a key it lacks is undefined, so
    // contains comes first.
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        throw SerialError("a state needs a \"name\"");
    }
    s.name = j["name"].get<std::string>();
    s.nameHash = AnimatorController::StringToHash(s.name);
    if (j.contains("speed")) {
        s.speed = ReadNumber(j["speed"], "speed");
        // The negated comparison also catches NaN, which compares false with everything; isfinite
        // then catches infinity.
        if (!(s.speed >= 0) || !std::isfinite(s.speed)) throw SerialError("\"speed\" cannot be negative");
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) throw SerialError("\"loop\" is true or false");
        s.loop = j["loop"].get<bool>();
    }
    // An empty clip stands in for a missing one, which keeps the rule that a state's clip is never
    // null.
    s.clip = j.contains("clip") ? ReadClip(j["clip"]) : std::make_shared<AnimationClip>();
    if (j.contains("clip") && j["clip"].is_string()) s.clipFile = j["clip"].get<std::string>();
    return s;
}

}  // namespace

std::int32_t AnimatorController::StringToHash(std::string_view name) {
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
    // uLong may be 64 bits wide, so the value is cut to 32 first and then reinterpreted:
    // 0xCBF43926 becomes -873187034.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(crc));
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& json) {
    if (!json.is_object()) throw SerialError("expected a controller object, found " + JsonTypeName(json));
    CheckKeys(json, {"defaultState", "states"}, "a controller");
    if (!json.contains("states") || !json["states"].is_array() || json["states"].empty()) {
        throw SerialError("a controller needs a non-empty list of \"states\"");
    }
    auto controller = std::make_shared<AnimatorController>();
    const Json& states = json["states"];
    for (std::size_t i = 0; i < states.size(); ++i) {
        AnimatorState s;
        try {
            s = ReadState(states[i]);
        } catch (const SerialError& e) {
            const Json& j = states[i];
            // The name is tested again because the error may be about the name itself; without one
            // the zero-based index is used, so the third state reads "state 2".
            const bool named = j.is_object() && j.contains("name") && j["name"].is_string();
            throw SerialError(named ? Str("state \"", j["name"].get<std::string>(), "\": ", e.what())
                                    : Str("state ", i, ": ", e.what()));
        }
        // Animators look states up by name and by hash; both must be unique.
        for (const AnimatorState& other : controller->m_states) {
            // Equal names also hash equally, so this test goes first to give the more exact
            // message.
            if (other.name == s.name) throw SerialError("two states are called \"" + s.name + "\"");
            if (other.nameHash == s.nameHash) {
                throw SerialError("states \"" + other.name + "\" and \"" + s.name + "\" have the same hash");
            }
        }
        controller->m_states.push_back(std::move(s));
    }
    if (json.contains("defaultState")) {
        const Json& d = json["defaultState"];
        const AnimatorState* found = d.is_string() ? controller->FindState(d.get<std::string>()) : nullptr;
        if (!found) throw SerialError("\"defaultState\" names no state: " + d.dump());
        // An index is kept rather than the pointer. With no "defaultState" it stays 0, the first
        // state.
        controller->m_defaultState = static_cast<std::size_t>(found - controller->m_states.data());
    }
    return controller;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& assetPath) {
    return FromJson(animation_reading::ReadJsonFile(assetPath));
}

// The pointer leads into m_states, so it is good only while the controller lives.
const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (const AnimatorState& s : m_states) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

const AnimatorState* AnimatorController::FindState(std::int32_t nameHash) const {
    for (const AnimatorState& s : m_states) {
        if (s.nameHash == nameHash) return &s;
    }
    return nullptr;
}

}  // namespace gp
