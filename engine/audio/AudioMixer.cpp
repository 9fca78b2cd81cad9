/*
 * Turns a JSON description into a tree of volume groups with named snapshots, and fades the group
 * volumes from one snapshot to another. Parse builds the groups first, then the snapshots that
 * refer to them by index, and lists the finished mixer among the live ones. StartTransition notes
 * where each volume is and where it should go; UpdateAll then moves every live mixer along once
 * per call. Each change of volumes ends in SetVolumes, which has the voice pool refresh its gains.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioError.h"
#include "engine/audio/AudioVoicePool.h"
#include "engine/base/Errors.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/scene/Assets.h"

namespace gp {
namespace {

// Weak pointers, so being listed does not keep a mixer alive. Parse adds to the list and UpdateAll
// sweeps out the dead entries.
std::vector<std::weak_ptr<AudioMixer>>& LiveMixers() {
    static std::vector<std::weak_ptr<AudioMixer>> mixers;
    return mixers;
}

float ReadVolume(const nlohmann::json& value, const std::string& what) {
    if (!value.is_number()) throw AudioError(Str(what, " must be a number"));
    const float v = value.get<float>();
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(v >= 0.0f && v <= 1.0f)) throw AudioError(Str(what, " is ", v, "; volumes run from 0 to 1"));
    return v;
}

std::string ReadName(const nlohmann::json& entry, const std::string& what) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
        entry["name"].get<std::string>().empty()) {
        throw AudioError(Str(what, " needs a \"name\""));
    }
    return entry["name"].get<std::string>();
}

}  // namespace

AudioMixer::AudioMixer(PrivateTag, std::string name) : m_name(std::move(name)) {}

AudioMixer::~AudioMixer() = default;

// Works on a mixer nobody else can see until the end, so a throw simply discards it. The order of
// the sections matters: snapshots look up groups, and the start snapshot looks up snapshots.
std::shared_ptr<AudioMixer> AudioMixer::Parse(std::string_view text, std::string name) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw AudioError(Str("mixer '", name, "': not valid JSON: ", e.what()));
    }
    // A shared pointer must own the mixer from the start, because FindGroup and FindSnapshot below
    // call shared_from_this.
    auto mixer = std::make_shared<AudioMixer>(PrivateTag{}, name);
    try {
        if (!doc.is_object() || !doc.contains("groups") || !doc["groups"].is_array() ||
            doc["groups"].empty()) {
            throw AudioError("needs a non-empty \"groups\" list");
        }
        for (const auto& entry : doc["groups"]) {
            // The count before the push is the group's place in m_groups. Snapshot targets and the
            // transition's volume lists use the same index.
            const int index = mixer->GroupCount();
            const std::string groupName = ReadName(entry, Str("group ", index));
            if (mixer->FindGroup(groupName)) throw AudioError(Str("group '", groupName, "' is listed twice"));
            AudioMixerGroup* parent = nullptr;
            if (entry.contains("parent")) {
                const auto& p = entry["parent"];
                if (!p.is_string())
                    throw AudioError(Str("group '", groupName, "': \"parent\" must be a name"));
                // Searches only the groups read so far, so a parent has a lower index than its
                // child and no cycle can form. The raw pointer stays good as m_groups grows, since
                // each group is allocated on its own.
                parent = mixer->FindGroup(p.get<std::string>()).get();
                if (!parent) {
                    throw AudioError(Str("group '", groupName, "': parent '", p.get<std::string>(),
                                         "' is not listed before it"));
                }
            }
            // Exactly one root: index 0 must have no parent and later groups must have one. For
            // group 2 without a parent this compares false with true and throws.
            if ((index == 0) != (parent == nullptr)) {
                throw AudioError(
                    index == 0 ? Str("the first group ('", groupName, "') is the root and has no parent")
                               : Str("group '", groupName, "' needs a parent"));
            }
            const float volume = entry.contains("volume")
                                     ? ReadVolume(entry["volume"], Str("group '", groupName, "' volume"))
                                     : 1.0f;
            mixer->m_groups.push_back(
                std::make_unique<AudioMixerGroup>(*mixer, groupName, parent, index, volume));
        }
        if (doc.contains("snapshots")) {
            if (!doc["snapshots"].is_array()) throw AudioError("\"snapshots\" must be a list");
            for (const auto& entry : doc["snapshots"]) {
                const std::string snapName = ReadName(entry, "a snapshot");
                if (mixer->FindSnapshot(snapName))
                    throw AudioError(Str("snapshot '", snapName, "' is listed twice"));
                std::vector<std::pair<int, float>> targets;
                if (entry.contains("volumes")) {
                    if (!entry["volumes"].is_object()) {
                        throw AudioError(
                            Str("snapshot '", snapName, "': \"volumes\" must map group names to volumes"));
                    }
                    for (const auto& [groupName, value] : entry["volumes"].items()) {
                        const AudioMixerGroupPtr group = mixer->FindGroup(groupName);
                        if (!group)
                            throw AudioError(
                                Str("snapshot '", snapName, "' names no group '", groupName, "'"));
                        targets.emplace_back(
                            group->Index(),
                            ReadVolume(value, Str("snapshot '", snapName, "' volume of '", groupName, "'")));
                    }
                }
                // The JSON object yields its keys by name; sorting puts the targets in group
                // order.
                std::sort(targets.begin(), targets.end());
                mixer->m_snapshots.push_back(
                    std::make_unique<AudioMixerSnapshot>(*mixer, snapName, std::move(targets)));
            }
        }
        if (doc.contains("startSnapshot")) {
            const auto& s = doc["startSnapshot"];
            AudioMixerSnapshotPtr start = s.is_string() ? mixer->FindSnapshot(s.get<std::string>()) : nullptr;
            if (!start) throw AudioError(Str("\"startSnapshot\" ", s.dump(), " names no snapshot"));
            start->TransitionTo(0);
        }
    } catch (const AudioError& e) {
        // The messages thrown above do not say which mixer they concern, so its name is put in
        // front here.
        throw AudioError(Str("mixer '", name, "': ", e.what()));
    } catch (const nlohmann::json::exception& e) {
        throw AudioError(Str("mixer '", name, "': ", e.what()));
    }
    // Listed only once fully parsed, so UpdateAll never meets a half-built mixer.
    LiveMixers().push_back(mixer);
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::Load(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    // The first dot, not the last, ends the name. Without a dot, find returns npos and substr
    // keeps the whole name.
    name = name.substr(0, name.find('.'));  // "GameMixer.mixer.json" -> "GameMixer"
    std::string text;
    std::string error;
    if (!Files::ReadBounded(path, Files::MAX_ASSET_FILE_BYTES, &text, &error)) {
        Log::Error(Str("audio: cannot load mixer '", path.string(), "': ", error));
        return nullptr;
    }
    try {
        return Parse(text, name);
    } catch (const AudioError& e) {
        Log::Error(Str("audio: cannot load ", e.what(), " (", path.string(), ")"));
        return nullptr;
    }
}

std::shared_ptr<AudioMixer> AudioMixer::LoadAsset(const std::string& assetPath) {
    return Assets::Load<AudioMixer>(assetPath);
}

AudioMixerGroupPtr AudioMixer::Group(int index) const {
    // Shares ownership of the mixer but points at the group, so whoever holds a group keeps its
    // whole mixer alive. The other group and snapshot lookups do the same.
    return AudioMixerGroupPtr(shared_from_this(), At(m_groups, index).get());
}

std::vector<AudioMixerGroupPtr> AudioMixer::Groups() const {
    std::vector<AudioMixerGroupPtr> out;
    for (int i = 0; i < GroupCount(); ++i) out.push_back(Group(i));
    return out;
}

AudioMixerGroupPtr AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : m_groups) {
        if (g->Name() == name) return AudioMixerGroupPtr(shared_from_this(), g.get());
    }
    return nullptr;
}

std::vector<AudioMixerSnapshotPtr> AudioMixer::Snapshots() const {
    std::vector<AudioMixerSnapshotPtr> out;
    for (const auto& s : m_snapshots) out.emplace_back(shared_from_this(), s.get());
    return out;
}

AudioMixerSnapshotPtr AudioMixer::FindSnapshot(std::string_view name) const {
    for (const auto& s : m_snapshots) {
        if (s->Name() == name) return AudioMixerSnapshotPtr(shared_from_this(), s.get());
    }
    return nullptr;
}

AudioMixerSnapshotPtr AudioMixer::CurrentSnapshot() const {
    if (!m_current) return nullptr;
    // This is the snapshot last started, even while its fade is still running. The cast is allowed
    // because the snapshots were created non-const; only m_current sees them as const.
    return AudioMixerSnapshotPtr(shared_from_this(), const_cast<AudioMixerSnapshot*>(m_current));
}

void AudioMixer::StartTransition(const AudioMixerSnapshot& snapshot, float seconds) {
    m_current = &snapshot;
    m_from.resize(m_groups.size());
    m_to.resize(m_groups.size());
    // Every group first aims at its present volume, so those the snapshot does not name hold
    // still. Starting from the present volume also keeps a fade that interrupts another from
    // jumping.
    for (std::size_t i = 0; i < m_groups.size(); ++i) m_from[i] = m_to[i] = m_groups[i]->m_volume;
    for (const auto& [index, volume] : snapshot.Targets()) m_to[static_cast<std::size_t>(index)] = volume;
    m_transitionElapsed = 0;
    if (seconds > 0) {
        m_transitionDuration = seconds;
    } else {
        // Zero means no fade is running. A duration left over from an earlier fade would make the
        // next Update pull the volumes back towards m_from.
        m_transitionDuration = 0;
        SetVolumes(1);
    }
}

void AudioMixer::Update(float realDt) {
    if (m_transitionDuration <= 0) return;
    // A negative frame time counts as 0, so a fade never runs backwards.
    m_transitionElapsed += std::max(realDt, 0.0f);
    if (m_transitionElapsed >= m_transitionDuration) {
        m_transitionDuration = 0;
        SetVolumes(1);  // lands exactly on the targets
    } else {
        SetVolumes(m_transitionElapsed / m_transitionDuration);
    }
}

void AudioMixer::SetVolumes(float t) {
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        // Fading from 1 to 0.2 over 2 seconds, after 0.5 seconds t is 0.25 and the volume 0.8. At
        // the end the target is copied, as the sum could miss it by a rounding error.
        m_groups[i]->m_volume = t >= 1 ? m_to[i] : m_from[i] + (m_to[i] - m_from[i]) * t;
    }
    // Called once after the loop, so the pool works from a complete set of new volumes.
    AudioVoicePool::Instance().RefreshGains();
}

void AudioMixer::UpdateAll(float realDt) {
    auto& mixers = LiveMixers();
    std::erase_if(mixers, [](const auto& m) { return m.expired(); });
    // Copy: a mixer released during its update must not invalidate the loop.
    const auto live = mixers;
    for (const auto& weak : live) {
        // The lock keeps the mixer alive through its own update, and gives null for one released
        // earlier in the loop. A mixer parsed meanwhile joins the static list, not this copy, and
        // gets its first update on the next call.
        if (auto mixer = weak.lock()) mixer->Update(realDt);
    }
}

}  // namespace gp
