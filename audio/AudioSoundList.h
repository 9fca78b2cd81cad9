#pragma once
// The game's named sounds, read from a sound-list asset ("audio/SoundList.json"):
//
//   { "sounds": [ { "name": "ButtonPositive", "audioClip": "audio/ButtonPositive.wav", "volume": 1.0 }, ... ]
//   }
//
// A name the list does not know, or a clip that cannot be loaded, is logged and leaves that sound
// without a clip (it then plays nothing); the other sounds load normally.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "audio/AudioClipReference.h"

namespace LMAudio {

class AudioSoundList {
public:
    AudioClipReference Example;
    AudioClipReference ButtonPositive;
    AudioClipReference ButtonNegative;
    AudioClipReference AutoButton;
    AudioClipReference Talk;
    AudioClipReference NewRecord;
    AudioClipReference MusicMain;
    AudioClipReference MusicMenu;
    // The game's own moments, after the kit's sounds: pouring (looped while the pot pours), a layer
    // finished, a shake tap, a picture finished.
    AudioClipReference GlitterPour;
    AudioClipReference LayerComplete;
    AudioClipReference ShakeTap;
    AudioClipReference LevelComplete;

    // Throws gp::AudioError when the text is not a sound list at all.
    static std::shared_ptr<AudioSoundList> Parse(std::string_view json, const std::string& name);
    // By path under the assets folder, through the asset cache; null (one error logged) on failure.
    static std::shared_ptr<AudioSoundList> LoadAsset(const std::string& assetPath);

    // The sound of that name; null for a name the list does not have.
    AudioClipReference* Find(std::string_view soundName);
    const AudioClipReference* Find(std::string_view soundName) const;

private:
    using Entry = std::pair<std::string_view, AudioClipReference AudioSoundList::*>;
    static const std::array<Entry, 12> ENTRIES;
};

}  // namespace LMAudio
