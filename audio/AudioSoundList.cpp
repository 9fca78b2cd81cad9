/*
 * Fills a fixed set of named sounds from JSON text. LoadAsset asks the asset cache, which uses the
 * loader registered at the bottom of the file to read the text and hand it to Parse. Parse looks
 * up each entry's name through ENTRIES and writes into the member found. Text with the wrong
 * overall shape throws and yields no list, whereas a bad entry is logged and the rest still load.
 */
#include "audio/AudioSoundList.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioError.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/scene/Assets.h"

namespace LMAudio {

// Ties each name in the asset to its member. A new sound needs a member and a row here, and the
// array size raised in both places; without the row its entry is reported as unknown.
const std::array<AudioSoundList::Entry, 12> AudioSoundList::ENTRIES = {{
    {"Example", &AudioSoundList::Example},
    {"ButtonPositive", &AudioSoundList::ButtonPositive},
    {"ButtonNegative", &AudioSoundList::ButtonNegative},
    {"AutoButton", &AudioSoundList::AutoButton},
    {"Talk", &AudioSoundList::Talk},
    {"NewRecord", &AudioSoundList::NewRecord},
    {"MusicMain", &AudioSoundList::MusicMain},
    {"MusicMenu", &AudioSoundList::MusicMenu},
    {"GlitterPour", &AudioSoundList::GlitterPour},
    {"LayerComplete", &AudioSoundList::LayerComplete},
    {"ShakeTap", &AudioSoundList::ShakeTap},
    {"LevelComplete", &AudioSoundList::LevelComplete},
}};

AudioClipReference* AudioSoundList::Find(std::string_view soundName) {
    for (const auto& [name, member] : ENTRIES) {
        // Names must match exactly, including case. The pointer leads into this list and is valid
        // only while the list lives.
        if (name == soundName) return &(this->*member);
    }
    return nullptr;
}

const AudioClipReference* AudioSoundList::Find(std::string_view soundName) const {
    // The cast lets both overloads share one search, which changes nothing; the result becomes
    // const again on return.
    return const_cast<AudioSoundList*>(this)->Find(soundName);
}

std::shared_ptr<AudioSoundList> AudioSoundList::Parse(std::string_view json, const std::string& name) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& e) {
        throw gp::AudioError(gp::Str("sound list '", name, "': not valid JSON: ", e.what()));
    }
    if (!doc.is_object() || !doc.contains("sounds") || !doc["sounds"].is_array()) {
        throw gp::AudioError(gp::Str("sound list '", name, "': needs a \"sounds\" list"));
    }
    auto list = std::make_shared<AudioSoundList>();
    for (const auto& entry : doc["sounds"]) {
        // An entry that is no object or has no text name ends up with a name no row has, so the
        // check below reports and skips it.
        const std::string soundName = entry.is_object() && entry.contains("name") && entry["name"].is_string()
                                          ? entry["name"].get<std::string>()
                                          : std::string();
        AudioClipReference* sound = list->Find(soundName);
        if (!sound) {
            gp::Log::Error(gp::Str("audio: sound list '", name, "': no sound is called \"", soundName, "\""));
            continue;
        }
        if (entry.contains("volume")) {
            const auto& v = entry["volume"];
            // Both ends are allowed. A value such as 1.5 is logged and the volume keeps what it
            // had, 1.0 by default, while the clip is still loaded.
            if (v.is_number() && v.get<float>() >= 0.0f && v.get<float>() <= 1.0f) {
                sound->volume = v.get<float>();
            } else {
                gp::Log::Error(gp::Str("audio: sound list '", name, "': the volume of ", soundName,
                                       " must be a number from 0 to 1"));
            }
        }
        // When a name occurs twice, the later clip replaces the earlier one.
        if (entry.contains("audioClip") && entry["audioClip"].is_string()) {
            // A clip that does not load has said why; the sound then stays silent.
            sound->audioClip = gp::AudioClip::LoadAsset(entry["audioClip"].get<std::string>());
        } else if (!entry.contains("audioClip") || !entry["audioClip"].is_null()) {
            // An explicit null is accepted without a message, as a way to leave a sound silent on
            // purpose; a missing key or another type is reported.
            gp::Log::Error(
                gp::Str("audio: sound list '", name, "': ", soundName, " needs an \"audioClip\" path"));
        }
    }
    return list;
}

std::shared_ptr<AudioSoundList> AudioSoundList::LoadAsset(const std::string& assetPath) {
    return gp::Assets::Load<AudioSoundList>(assetPath);
}

namespace {

// The variable exists only so that its initialiser registers the loader during static
// initialisation, with no call needed from elsewhere.
const bool s_soundListLoader = [] {
    gp::Assets::RegisterLoader<AudioSoundList>(
        [](const std::string& path) -> std::shared_ptr<AudioSoundList> {
            std::string text;
            std::string error;
            if (!gp::Files::ReadBounded(gp::Assets::Resolve(path), gp::Files::MAX_ASSET_FILE_BYTES, &text,
                                        &error)) {
                gp::Log::Error(gp::Str("audio: cannot load sound list '", path, "': ", error));
                return nullptr;
            }
            try {
                return AudioSoundList::Parse(text, path);
            } catch (const gp::AudioError& e) {
                // The exception text already names the list, so only a prefix is added. Returning
                // null keeps a broken asset from throwing into the code that loads it.
                gp::Log::Error(gp::Str("audio: cannot load ", e.what()));
                return nullptr;
            }
        });
    return true;
}();

}  // namespace

}  // namespace LMAudio
