#pragma once
// The process-wide service facade: the start-up publishes its services here and the game reaches
// them through three access objects, Core, Audio and Haptics.
//
// The access objects always exist. Until (or unless) their services are published they answer
// with defaults: every read returns the default passed in (or the value named below) and every
// write or action does nothing. The start-up withdraws its services when it is destroyed, and
// everything is forgotten when the engine stops.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "audio/IAudioManager.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InterfaceRef.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "haptics/IHapticsManager.h"

namespace LMCore {

class DeviceSettingsManager;
class LocalPushNotification;
namespace SaveData {
class SaveDataManager;
}
namespace Stats {
class UseStatsManager;
}
namespace UI {
class CoreUI;
}
namespace Network {
class NetworkSettingsManager;
}

class Umbrella {
public:
    // Save reads and writes, device facts, the information pop-up, the canvas and network checks.
    // Arguments come as (bucket key, value or default, sub-key); an empty sub-key means none.
    class CoreAccess {
    public:
        CoreAccess() = default;
        CoreAccess(SaveData::SaveDataManager* saveDataManager, Stats::UseStatsManager* useStatsManager,
                   DeviceSettingsManager* deviceSettingsManager, LocalPushNotification* localPushNotification,
                   UI::CoreUI* coreUI, Network::NetworkSettingsManager* networkSettingsManager);

        std::int32_t GetInt(std::string_view bucketKey, std::int32_t defaultValue,
                            std::string_view subKey = {}) const;
        void SetInt(std::string_view bucketKey, std::int32_t value, std::string_view subKey = {});
        std::int64_t GetLong(std::string_view bucketKey, std::int64_t defaultValue,
                             std::string_view subKey = {}) const;
        void SetLong(std::string_view bucketKey, std::int64_t value, std::string_view subKey = {});
        float GetFloat(std::string_view bucketKey, float defaultValue, std::string_view subKey = {}) const;
        void SetFloat(std::string_view bucketKey, float value, std::string_view subKey = {});
        bool GetBool(std::string_view bucketKey, bool defaultValue, std::string_view subKey = {}) const;
        void SetBool(std::string_view bucketKey, bool value, std::string_view subKey = {});
        std::string GetString(std::string_view bucketKey, std::string_view defaultValue,
                              std::string_view subKey = {}) const;
        void SetString(std::string_view bucketKey, std::string_view value, std::string_view subKey = {});
        void DeleteKey(std::string_view bucketKey, std::string_view subKey = {});

        // Writes the changed buckets and flushes the preference store; false when there is no
        // store or the flush failed.
        bool SaveBucketData();

        // Null without usage statistics.
        Stats::UseStatsManager* GetUseStats() const { return m_useStatsManager; }
        // Nothing without a device settings object; "" when the locale names no language / region.
        std::optional<std::string> DeviceGetLanguageCode() const;
        std::optional<std::string> DeviceGetRegion() const;
        // Local notifications are never scheduled.
        void CreateLocalPushNotification(std::int64_t inMilisecons, std::string_view title,
                                         std::string_view messageBody, int cancelKey);
        void ShowPopUpInfo(std::function<void()> closedCallback, std::string_view overrideBodyText = {});
        // The root UI canvas; none without core UI or canvas.
        gp::ui::Canvas* GetCanvas() const;
        // True, with or without the network service: playing needs no connection.
        bool CheckForConnectionToPlay(std::function<void()> closedCallback = {});
        // False without the network service.
        bool IsAirplaneMode() const;

        // The save store behind the reads and writes; null when none is published.
        SaveData::SaveDataManager* GetSaveDataManager() const { return m_saveDataManager; }

    private:
        SaveData::SaveDataManager* m_saveDataManager = nullptr;
        Stats::UseStatsManager* m_useStatsManager = nullptr;
        gp::Ref<DeviceSettingsManager> m_deviceSettingsManager;  // a behaviour on its own object
        LocalPushNotification* m_localPushNotification = nullptr;
        UI::CoreUI* m_coreUI = nullptr;
        Network::NetworkSettingsManager* m_networkSettingsManager = nullptr;
    };

    // Sounds and the music and sound-effect switches. Without an audio manager: nothing plays, the
    // switches read true (their stored default) and writes are dropped, the sound list is null.
    class AudioAccess {
    public:
        AudioAccess() = default;
        explicit AudioAccess(LMAudio::IAudioManager* audioManager) : m_audioManager(audioManager) {}

        void PlaySFX(const LMAudio::AudioClipReference& clipRef, std::uint64_t delay = 0, bool force = true,
                     bool looping = false, std::function<void()> callback = {},
                     int channel = LMAudio::IAudioManager::CHANNEL_SFX, float pitch = 1.0f);
        void PlayMusic(const LMAudio::AudioClipReference& clipRef, std::uint64_t delay = 0, bool force = true,
                       bool looping = false, std::function<void()> callback = {},
                       int channel = LMAudio::IAudioManager::CHANNEL_MUSIC, float pitch = 1.0f);
        void PlayOneShotSFX(const LMAudio::AudioClipReference& clip, float volume = 1.0f,
                            int channel = LMAudio::IAudioManager::CHANNEL_SFX, float pitch = 1.0f);
        void Stop(int channel);
        const LMAudio::AudioSoundList* GetAudioSoundList() const;
        bool GetSFXEnabled() const;
        void SetSFXEnabled(bool enabled);
        bool GetMusicEnabled() const;
        void SetMusicEnabled(bool enabled);

    private:
        LMAudio::IAudioManager* m_audioManager = nullptr;  // owned by the start-up
    };

    // Vibration. Without a haptics manager (or once its object is gone): nothing vibrates,
    // GetSupported is false, GetEnabled is true (the switch's stored default) and writes are dropped.
    class HapticsAccess {
    public:
        using HapticType = LMHaptics::Haptics::IHapticsManager::HapticType;

        HapticsAccess() = default;
        explicit HapticsAccess(LMHaptics::Haptics::IHapticsManager* hapticsManager);

        void Trigger(HapticType hapticType);
        void TriggerBurst(int hapticBurstAmount = 15, float timeBetweenHapticsBurst = 0.1f,
                          HapticType hapticType = HapticType::MEDIUM, bool useRealTime = false);
        bool GetSupported() const;
        bool GetEnabled() const;
        void SetEnabled(bool enabled);

    private:
        LMHaptics::Haptics::IHapticsManager* Manager() const;

        // The manager is a behaviour on a scene object, which may go first.
        gp::InterfaceRef<LMHaptics::Haptics::IHapticsManager> m_hapticsManager;
    };

    // Created on first use and never replaced.
    static Umbrella& Instance();

    // Called by the start-up, once each.
    void InitialiseCoreUmbrella(SaveData::SaveDataManager* saveDataManager,
                                Stats::UseStatsManager* useStatsManager,
                                DeviceSettingsManager* deviceSettingsManager,
                                LocalPushNotification* localPushNotification, UI::CoreUI* coreUI,
                                Network::NetworkSettingsManager* networkSettingsManager);
    void InitialiseAudioUmbrella(LMAudio::IAudioManager* audioManager);
    void InitialiseHapticsUmbrella(LMHaptics::Haptics::IHapticsManager* hapticsManager);
    // Forgets every service: back to the defaults.
    void Reset();

    CoreAccess& Core() { return m_coreAccess; }
    AudioAccess& Audio() { return m_audioAccess; }
    HapticsAccess& Haptics() { return m_hapticsAccess; }

private:
    Umbrella() = default;
    void ResetAtEngineStop();

    AudioAccess m_audioAccess;
    CoreAccess m_coreAccess;
    HapticsAccess m_hapticsAccess;
    bool m_resetRegistered = false;
};

}  // namespace LMCore
