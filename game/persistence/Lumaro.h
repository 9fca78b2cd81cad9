#pragma once
// The game's static facade over the core services: typed reads and writes of persistent values by
// key and optional sub-key, an explicit save, two device checks, the information pop-up and sound
// and haptic shortcuts. It keeps no state of its own; every call asks the service facade
// (LMCore::Umbrella) anew, so the same defaults hold: without a save store reads give the caller's
// default and writes do nothing.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "haptics/IHapticsManager.h"

namespace LMAudio {
struct AudioClipReference;
}

namespace LMCore::SaveData {
class SaveDataManager;
}

class Lumaro {
public:
    // Where the save reads and writes go: by default the store that the start-up published through
    // Umbrella's core access. Tests point it at a store of their own; null, or a source that
    // returns null, means no store.
    using SaveDataSource = LMCore::SaveData::SaveDataManager* (*)();
    static void SetSaveDataSource(SaveDataSource source);
    static SaveDataSource UmbrellaSaveDataSource();

    static std::int32_t GetInt(std::string_view bucketKey, std::int32_t defaultValue,
                               std::string_view subKey = {});
    static void SetInt(std::string_view bucketKey, std::int32_t value, std::string_view subKey = {});
    // Reads the value (default 0), writes it plus `increment` and returns the new value.
    static std::int32_t IncrementAndSetInt(std::string_view bucketKey, std::string_view subKey = {},
                                           std::int32_t increment = 1);
    static std::int64_t GetLong(std::string_view bucketKey, std::int64_t defaultValue,
                                std::string_view subKey = {});
    static void SetLong(std::string_view bucketKey, std::int64_t value, std::string_view subKey = {});
    static float GetFloat(std::string_view bucketKey, float defaultValue, std::string_view subKey = {});
    static void SetFloat(std::string_view bucketKey, float value, std::string_view subKey = {});
    static bool GetBool(std::string_view bucketKey, bool defaultValue, std::string_view subKey = {});
    static void SetBool(std::string_view bucketKey, bool value, std::string_view subKey = {});
    static std::string GetString(std::string_view bucketKey, std::string_view defaultValue,
                                 std::string_view subKey = {});
    static void SetString(std::string_view bucketKey, std::string_view value, std::string_view subKey = {});

    // Writes the changed buckets and flushes the preference store; false when there is no store or
    // the flush failed.
    static bool Save();

    // True: playing needs no connection.
    static bool CheckCanPlay(std::function<void()> closeCallback = {});
    static bool IsInAirplaneMode();
    static void ShowPopUpInfo(std::function<void()> closedCallback, std::string_view overrideBodyText = {});

    static void PlaySFX(const LMAudio::AudioClipReference& clipRef, std::uint64_t delay = 0,
                        bool force = true, bool looping = false, std::function<void()> callback = {},
                        int channel = 2, float pitch = 1.0f);
    static void PlayMusic(const LMAudio::AudioClipReference& clipRef, std::uint64_t delay = 0,
                          bool force = true, bool looping = false, std::function<void()> callback = {},
                          int channel = 1, float pitch = 1.0f);
    static void PlayOneShotSFX(const LMAudio::AudioClipReference& clip, float volume = 1.0f, int channel = 2,
                               float pitch = 1.0f);
    static void TriggerHaptics(LMHaptics::Haptics::IHapticsManager::HapticType type);

private:
    static LMCore::SaveData::SaveDataManager* Store();
    static SaveDataSource s_saveDataSource;
};
