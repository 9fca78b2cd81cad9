#pragma once
// The game's own channel numbers beyond the core's three (positions in the mixer's group list;
// the game's mixer has no such groups yet, so these fall back to a temporary source).
#include "audio/IAudioManager.h"

class ProjectAudioChannels {
public:
    static constexpr int CHANNEL_ONESHOT = LMAudio::IAudioManager::CHANNEL_ONESHOT;
    static constexpr int CHANNEL_MASTER = LMAudio::IAudioManager::CHANNEL_MASTER;
    static constexpr int CHANNEL_MUSIC = LMAudio::IAudioManager::CHANNEL_MUSIC;
    static constexpr int CHANNEL_SFX = LMAudio::IAudioManager::CHANNEL_SFX;
    static constexpr int CHANNEL_EXAMPLE = 3;
    static constexpr int CHANNEL_EXAMPLE2 = 4;
};
