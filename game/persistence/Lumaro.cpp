/*
 * Gives the game one static entry point to saved values, connection checks, pop-ups, sound and
 * haptics. Calls on saved values go through Store, which asks the current source for the manager
 * each time; without one, reads return the caller's default, writes are dropped and Save returns
 * false. The other calls go straight to Umbrella, so replacing the save source does not affect
 * them.
 */
#include "game/persistence/Lumaro.h"

#include "core/SaveData/SaveDataManager.h"
#include "core/Umbrella.h"

using LMCore::Umbrella;
using LMCore::SaveData::SaveDataManager;

namespace {

// Looks the manager up at each call and keeps no pointer, so a manager that Umbrella replaces is
// picked up by the next access.
SaveDataManager* UmbrellaStore() { return Umbrella::Instance().Core().GetSaveDataManager(); }

}  // namespace

// Lets code that has installed another source put the usual one back.
Lumaro::SaveDataSource Lumaro::UmbrellaSaveDataSource() { return &UmbrellaStore; }

// Holds the function, not its result, so Umbrella is not touched until a saved value is first
// used.
Lumaro::SaveDataSource Lumaro::s_saveDataSource = &UmbrellaStore;

// A null source is allowed and switches storage off. The change applies from the next call on.
void Lumaro::SetSaveDataSource(SaveDataSource source) { s_saveDataSource = source; }

// Null either when no source is set or when the source has no manager to give; callers treat both
// alike.
SaveDataManager* Lumaro::Store() { return s_saveDataSource ? s_saveDataSource() : nullptr; }

std::int32_t Lumaro::GetInt(std::string_view bucketKey, std::int32_t defaultValue, std::string_view subKey) {
    SaveDataManager* store = Store();
    // The default comes second in this class but last in the store's call, so the arguments change
    // places here and in the other getters.
    return store ? store->GetInt(bucketKey, subKey, defaultValue) : defaultValue;
}

void Lumaro::SetInt(std::string_view bucketKey, std::int32_t value, std::string_view subKey) {
    if (SaveDataManager* store = Store()) store->SetInt(bucketKey, subKey, value);
}

// A counter without a stored value starts from 0. Without a store the increment itself is
// returned, although nothing is kept. The sum is made unsigned because signed overflow is
// undefined in C++; 2147483647 plus 1 gives -2147483648. Note that subKey comes before the number
// here, unlike in SetInt.
std::int32_t Lumaro::IncrementAndSetInt(std::string_view bucketKey, std::string_view subKey,
                                        std::int32_t increment) {
    // Wraps around like the 32-bit arithmetic the stored counters have always used.
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetInt(bucketKey, 0, subKey)) +
                                                 static_cast<std::uint32_t>(increment));
    SetInt(bucketKey, value, subKey);
    return value;
}

std::int64_t Lumaro::GetLong(std::string_view bucketKey, std::int64_t defaultValue, std::string_view subKey) {
    SaveDataManager* store = Store();
    return store ? store->GetLong(bucketKey, subKey, defaultValue) : defaultValue;
}

void Lumaro::SetLong(std::string_view bucketKey, std::int64_t value, std::string_view subKey) {
    if (SaveDataManager* store = Store()) store->SetLong(bucketKey, subKey, value);
}

float Lumaro::GetFloat(std::string_view bucketKey, float defaultValue, std::string_view subKey) {
    SaveDataManager* store = Store();
    return store ? store->GetFloat(bucketKey, subKey, defaultValue) : defaultValue;
}

void Lumaro::SetFloat(std::string_view bucketKey, float value, std::string_view subKey) {
    if (SaveDataManager* store = Store()) store->SetFloat(bucketKey, subKey, value);
}

bool Lumaro::GetBool(std::string_view bucketKey, bool defaultValue, std::string_view subKey) {
    SaveDataManager* store = Store();
    return store ? store->GetBool(bucketKey, subKey, defaultValue) : defaultValue;
}

void Lumaro::SetBool(std::string_view bucketKey, bool value, std::string_view subKey) {
    if (SaveDataManager* store = Store()) store->SetBool(bucketKey, subKey, value);
}

std::string Lumaro::GetString(std::string_view bucketKey, std::string_view defaultValue,
                              std::string_view subKey) {
    SaveDataManager* store = Store();
    // Key and default have the same type, so swapping them would still compile. The fallback is
    // copied into a string of its own because the caller's view may not outlive the call.
    return store ? store->GetString(bucketKey, subKey, defaultValue) : std::string(defaultValue);
}

void Lumaro::SetString(std::string_view bucketKey, std::string_view value, std::string_view subKey) {
    // Here too value and subKey share a type and change places, so the compiler would not catch a
    // mix-up.
    if (SaveDataManager* store = Store()) store->SetString(bucketKey, subKey, value);
}

bool Lumaro::Save() {
    SaveDataManager* store = Store();
    // False covers both a missing store and a save that the store reports as failed.
    return store && store->Save();
}

bool Lumaro::CheckCanPlay(std::function<void()> closeCallback) {
    return Umbrella::Instance().Core().CheckForConnectionToPlay(std::move(closeCallback));
}

bool Lumaro::IsInAirplaneMode() { return Umbrella::Instance().Core().IsAirplaneMode(); }

void Lumaro::ShowPopUpInfo(std::function<void()> closedCallback, std::string_view overrideBodyText) {
    // The callback is moved on, while the text is passed as a view and must stay valid for the
    // duration of the call.
    Umbrella::Instance().Core().ShowPopUpInfo(std::move(closedCallback), overrideBodyText);
}

void Lumaro::PlaySFX(const LMAudio::AudioClipReference& clipRef, std::uint64_t delay, bool force,
                     bool looping, std::function<void()> callback, int channel, float pitch) {
    Umbrella::Instance().Audio().PlaySFX(clipRef, delay, force, looping, std::move(callback), channel, pitch);
}

void Lumaro::PlayMusic(const LMAudio::AudioClipReference& clipRef, std::uint64_t delay, bool force,
                       bool looping, std::function<void()> callback, int channel, float pitch) {
    Umbrella::Instance().Audio().PlayMusic(clipRef, delay, force, looping, std::move(callback), channel,
                                           pitch);
}

void Lumaro::PlayOneShotSFX(const LMAudio::AudioClipReference& clip, float volume, int channel, float pitch) {
    // Unlike the two calls above, this one takes a volume and offers no delay, looping or end
    // callback.
    Umbrella::Instance().Audio().PlayOneShotSFX(clip, volume, channel, pitch);
}

void Lumaro::TriggerHaptics(LMHaptics::Haptics::IHapticsManager::HapticType type) {
    Umbrella::Instance().Haptics().Trigger(type);
}
