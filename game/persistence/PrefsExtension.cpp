/*
 * Converts 64-bit and bool values on their way to and from the preference store, so what a setter
 * writes must stay readable by the getter beside it.
 */
#include "game/persistence/PrefsExtension.h"

#include <string>

#include "core/SaveData/NumberText.h"
#include "engine/prefs/Prefs.h"

std::int64_t PrefsExtension::GetLong(std::string_view key, std::int64_t defaultValue) {
    const std::string text = gp::Prefs::GetString(key, "");
    if (text.empty()) return defaultValue;
    std::int64_t value = 0;
    return LMCore::SaveData::NumberText::ParseLong(text, value) ? value : 0;
}

void PrefsExtension::SetLong(std::string_view key, std::int64_t value) {
    gp::Prefs::SetString(key, std::to_string(value));
}

bool PrefsExtension::GetBool(std::string_view key, bool defaultValue) {
    // A stored 2 reads as false, even when the default is true.
    return gp::Prefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PrefsExtension::SetBool(std::string_view key, bool value) { gp::Prefs::SetInt(key, value ? 1 : 0); }
