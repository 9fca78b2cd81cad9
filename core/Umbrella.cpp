/*
 * Passes calls from the game on to services that the start-up hands over, choosing a neutral
 * answer when a service is missing. The Initialise methods swap in a new access object built
 * around the given pointers, and Reset swaps in empty ones, so the null tests in the forwarding
 * methods must hold before, between and after those steps. The access objects own none of the
 * services. The first Initialise call of an engine run also registers a stop hook that calls
 * Reset, so no service pointer is carried into the next run.
 */
#include "core/Umbrella.h"

#include "core/Device/DeviceSettingsManager.h"
#include "core/Network/NetworkSettingsManager.h"
#include "core/Notifications/LocalPushNotification.h"
#include "core/SaveData/SaveDataManager.h"
#include "core/UI/CoreUI.h"
#include "engine/app/Engine.h"

namespace LMCore {

// --- core ------------------------------------------------------------------------------------

Umbrella::CoreAccess::CoreAccess(SaveData::SaveDataManager* saveDataManager,
                                 Stats::UseStatsManager* useStatsManager,
                                 DeviceSettingsManager* deviceSettingsManager,
                                 LocalPushNotification* localPushNotification, UI::CoreUI* coreUI,
                                 Network::NetworkSettingsManager* networkSettingsManager)
    : m_saveDataManager(saveDataManager),
      m_useStatsManager(useStatsManager),
      m_deviceSettingsManager(deviceSettingsManager),
      m_localPushNotification(localPushNotification),
      m_coreUI(coreUI),
      m_networkSettingsManager(networkSettingsManager) {}

// The store takes (key, sub-key, value or default); the facade's callers write the value second.
std::int32_t Umbrella::CoreAccess::GetInt(std::string_view bucketKey, std::int32_t defaultValue,
                                          std::string_view subKey) const {
    // The arguments change places here: GetInt("k", 5, "s") asks the store for ("k", "s", 5). With
    // no store the same call returns 5.
    return m_saveDataManager ? m_saveDataManager->GetInt(bucketKey, subKey, defaultValue) : defaultValue;
}

void Umbrella::CoreAccess::SetInt(std::string_view bucketKey, std::int32_t value, std::string_view subKey) {
    // Without a store the value is lost, not queued: a store published later does not receive it,
    // and a read made in the meantime still returns its own default.
    if (m_saveDataManager) m_saveDataManager->SetInt(bucketKey, subKey, value);
}

std::int64_t Umbrella::CoreAccess::GetLong(std::string_view bucketKey, std::int64_t defaultValue,
                                           std::string_view subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetLong(bucketKey, subKey, defaultValue) : defaultValue;
}

void Umbrella::CoreAccess::SetLong(std::string_view bucketKey, std::int64_t value, std::string_view subKey) {
    if (m_saveDataManager) m_saveDataManager->SetLong(bucketKey, subKey, value);
}

float Umbrella::CoreAccess::GetFloat(std::string_view bucketKey, float defaultValue,
                                     std::string_view subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetFloat(bucketKey, subKey, defaultValue) : defaultValue;
}

void Umbrella::CoreAccess::SetFloat(std::string_view bucketKey, float value, std::string_view subKey) {
    if (m_saveDataManager) m_saveDataManager->SetFloat(bucketKey, subKey, value);
}

bool Umbrella::CoreAccess::GetBool(std::string_view bucketKey, bool defaultValue,
                                   std::string_view subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetBool(bucketKey, subKey, defaultValue) : defaultValue;
}

void Umbrella::CoreAccess::SetBool(std::string_view bucketKey, bool value, std::string_view subKey) {
    if (m_saveDataManager) m_saveDataManager->SetBool(bucketKey, subKey, value);
}

std::string Umbrella::CoreAccess::GetString(std::string_view bucketKey, std::string_view defaultValue,
                                            std::string_view subKey) const {
    // Default and sub-key are both string_views, so swapping them would compile unnoticed; keep
    // the sub-key second. The fallback is copied into an owned string, so the result does not
    // depend on how long the caller's buffer lives.
    return m_saveDataManager ? m_saveDataManager->GetString(bucketKey, subKey, defaultValue)
                             : std::string(defaultValue);
}

void Umbrella::CoreAccess::SetString(std::string_view bucketKey, std::string_view value,
                                     std::string_view subKey) {
    // Key, sub-key and value are all string_views here as well, so only their order tells the
    // value from the sub-key.
    if (m_saveDataManager) m_saveDataManager->SetString(bucketKey, subKey, value);
}

void Umbrella::CoreAccess::DeleteKey(std::string_view bucketKey, std::string_view subKey) {
    if (m_saveDataManager) m_saveDataManager->DeleteKey(bucketKey, subKey);
}

// The result does not tell a missing store from a failed save; a caller that needs the difference
// can test GetSaveDataManager for null.
bool Umbrella::CoreAccess::SaveBucketData() { return m_saveDataManager && m_saveDataManager->Save(); }

std::optional<std::string> Umbrella::CoreAccess::DeviceGetLanguageCode() const {
    // The reference is resolved once into a local, and that same pointer is tested and used.
    // Callers have two empty cases to handle: nullopt for no device object and an engaged but
    // empty string for a locale without a language.
    if (const DeviceSettingsManager* device = m_deviceSettingsManager.Get()) return device->GetLanguageCode();
    return std::nullopt;
}

std::optional<std::string> Umbrella::CoreAccess::DeviceGetRegion() const {
    if (const DeviceSettingsManager* device = m_deviceSettingsManager.Get()) return device->GetRegion();
    return std::nullopt;
}

void Umbrella::CoreAccess::CreateLocalPushNotification(std::int64_t inMilisecons, std::string_view title,
                                                       std::string_view messageBody, int cancelKey) {
    if (m_localPushNotification) {
        m_localPushNotification->CreateLocalPushNotification(inMilisecons, title, messageBody, cancelKey);
    }
}

void Umbrella::CoreAccess::ShowPopUpInfo(std::function<void()> closedCallback,
                                         std::string_view overrideBodyText) {
    // Without core UI the callback is dropped uncalled, so a caller must not count on it to
    // continue its flow.
    if (m_coreUI) m_coreUI->ShowPopUpInfo(std::move(closedCallback), overrideBodyText);
}

gp::ui::Canvas* Umbrella::CoreAccess::GetCanvas() const { return m_coreUI ? m_coreUI->GetCanvas() : nullptr; }

bool Umbrella::CoreAccess::CheckForConnectionToPlay(std::function<void()> closedCallback) {
    // The callback is handed on only when the service exists. Without it the answer is true and
    // the callback never runs, so callers should act on the return value.
    return m_networkSettingsManager
               ? m_networkSettingsManager->CheckForConnectionToPlay(std::move(closedCallback))
               : true;
}

bool Umbrella::CoreAccess::IsAirplaneMode() const {
    return m_networkSettingsManager && m_networkSettingsManager->IsAirplaneMode();
}

// --- audio -----------------------------------------------------------------------------------

void Umbrella::AudioAccess::PlaySFX(const LMAudio::AudioClipReference& clipRef, std::uint64_t delay,
                                    bool force, bool looping, std::function<void()> callback, int channel,
                                    float pitch) {
    // The channel moves from near the end of the facade's list to second place, ahead of the
    // delay. With no manager the callback is discarded and not called.
    if (m_audioManager)
        m_audioManager->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
}

void Umbrella::AudioAccess::PlayMusic(const LMAudio::AudioClipReference& clipRef, std::uint64_t delay,
                                      bool force, bool looping, std::function<void()> callback, int channel,
                                      float pitch) {
    // The forwarding is the same as in PlaySFX; what sets music apart is the default channel,
    // CHANNEL_MUSIC, declared in the header. A caller that passes its own channel gets identical
    // behaviour from both methods.
    if (m_audioManager)
        m_audioManager->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
}

void Umbrella::AudioAccess::PlayOneShotSFX(const LMAudio::AudioClipReference& clip, float volume, int channel,
                                           float pitch) {
    // Volume and channel trade places on the way to the manager. Numbers convert implicitly in
    // C++, so a mix-up could compile: a volume of 0.5 read as an integer channel would become 0.
    if (m_audioManager) m_audioManager->PlayOneShot(clip, channel, volume, pitch);
}

void Umbrella::AudioAccess::Stop(int channel) {
    if (m_audioManager) m_audioManager->Stop(channel);
}

const LMAudio::AudioSoundList* Umbrella::AudioAccess::GetAudioSoundList() const {
    return m_audioManager ? m_audioManager->GetAudioSoundList() : nullptr;
}

bool Umbrella::AudioAccess::GetSFXEnabled() const {
    // The "!manager ||" form makes a missing manager read as true; the "manager &&" form used by
    // IsAirplaneMode makes it read as false. Changing the operator changes the default.
    return !m_audioManager || m_audioManager->GetSFXEnabled();
}

void Umbrella::AudioAccess::SetSFXEnabled(bool enabled) {
    if (m_audioManager) m_audioManager->SetSFXEnabled(enabled);
}

bool Umbrella::AudioAccess::GetMusicEnabled() const {
    return !m_audioManager || m_audioManager->GetMusicEnabled();
}

void Umbrella::AudioAccess::SetMusicEnabled(bool enabled) {
    if (m_audioManager) m_audioManager->SetMusicEnabled(enabled);
}

// --- haptics ---------------------------------------------------------------------------------

Umbrella::HapticsAccess::HapticsAccess(LMHaptics::Haptics::IHapticsManager* hapticsManager)
    : m_hapticsManager(hapticsManager) {}

// Resolves the reference anew on each call, because the scene object behind it may have gone since
// the last one. Callers keep the result in a local for the length of one call and do not store it.
LMHaptics::Haptics::IHapticsManager* Umbrella::HapticsAccess::Manager() const {
    return m_hapticsManager.Get();
}

void Umbrella::HapticsAccess::Trigger(HapticType hapticType) {
    if (auto* manager = Manager()) manager->Trigger(hapticType);
}

void Umbrella::HapticsAccess::TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst,
                                           HapticType hapticType, bool useRealTime) {
    if (auto* manager = Manager()) {
        manager->TriggerBurst(hapticBurstAmount, timeBetweenHapticsBurst, hapticType, useRealTime);
    }
}

bool Umbrella::HapticsAccess::GetSupported() const {
    auto* manager = Manager();
    // Support defaults to false while GetEnabled defaults to true: the first is a fact about the
    // device, the second a stored switch.
    return manager && manager->GetSupported();
}

bool Umbrella::HapticsAccess::GetEnabled() const {
    auto* manager = Manager();
    return !manager || manager->GetEnabled();
}

void Umbrella::HapticsAccess::SetEnabled(bool enabled) {
    if (auto* manager = Manager()) manager->SetEnabled(enabled);
}

// --- facade ----------------------------------------------------------------------------------

Umbrella& Umbrella::Instance() {
    // A function-local static is built on the first call, and the language makes that construction
    // thread-safe. The calls made on the object afterwards have no locking of their own.
    static Umbrella s_instance;
    return s_instance;
}

// Registers the stop hook at most once per engine run, however many Initialise methods are called
// and in whichever order.
void Umbrella::ResetAtEngineStop() {
    // The services belong to one engine run.
    if (m_resetRegistered) return;
    m_resetRegistered = true;
    // The lambda captures nothing and reaches the object through Instance.
    gp::Engine::AtStop([] {
        Instance().Reset();
        // Clearing the flag lets the first Initialise call of the next run register a hook again;
        // left set, that run's services would outlast its stop.
        Instance().m_resetRegistered = false;
    });
}

void Umbrella::InitialiseCoreUmbrella(SaveData::SaveDataManager* saveDataManager,
                                      Stats::UseStatsManager* useStatsManager,
                                      DeviceSettingsManager* deviceSettingsManager,
                                      LocalPushNotification* localPushNotification, UI::CoreUI* coreUI,
                                      Network::NetworkSettingsManager* networkSettingsManager) {
    ResetAtEngineStop();
    // The access object is assigned in place, so a reference taken earlier from Core() stays valid
    // and sees the new services. All six pointers are replaced together: passing null for one
    // withdraws that service.
    m_coreAccess = CoreAccess(saveDataManager, useStatsManager, deviceSettingsManager, localPushNotification,
                              coreUI, networkSettingsManager);
}

void Umbrella::InitialiseAudioUmbrella(LMAudio::IAudioManager* audioManager) {
    ResetAtEngineStop();
    m_audioAccess = AudioAccess(audioManager);
}

void Umbrella::InitialiseHapticsUmbrella(LMHaptics::Haptics::IHapticsManager* hapticsManager) {
    ResetAtEngineStop();
    m_hapticsAccess = HapticsAccess(hapticsManager);
}

// Drops the pointers without destroying what they point to. The registration flag is left alone,
// so services withdrawn and published again within one run do not add a second stop hook.
void Umbrella::Reset() {
    m_coreAccess = CoreAccess();
    m_audioAccess = AudioAccess();
    m_hapticsAccess = HapticsAccess();
}

}  // namespace LMCore
