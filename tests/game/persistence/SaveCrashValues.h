#pragma once
// The values the crash child saves in generation k, one or more in every bucket, and the check
// that a loaded store holds exactly one generation.
#include <cstdint>
#include <string>

#include "game/persistence/Lumaro.h"

namespace savecrash {

// Long enough that a bucket's record spans several database pages.
inline std::string Padding(std::int32_t k) {
    std::string text;
    std::uint32_t x = static_cast<std::uint32_t>(k) * 2654435761u;
    const int length = 3000 + k % 1000;
    for (int i = 0; i < length; ++i) {
        x = x * 1103515245u + 12345u;
        text += static_cast<char>('a' + (x >> 16) % 26);
    }
    return text;
}

inline std::string VendorId(std::int32_t k) {
    std::string text = std::to_string(k);
    text += Padding(k + 1);
    return text;
}

inline void Write(std::int32_t k) {
    Lumaro::SetInt("progress_manager_level", k);
    Lumaro::SetLong("simple_bank_money", std::int64_t{k} * 1000000007);
    Lumaro::SetInt("upgrade_manager_upgrade", k, "Speed");
    Lumaro::SetBool("upgrade_purchased", k % 2 == 1, "Speed");
    Lumaro::SetFloat("upgrade_unafford_cost", static_cast<float>(k) + 0.5f, "f");
    Lumaro::SetString("sample_ley", Padding(k));
    Lumaro::SetInt("stats_boot_count", k);
    Lumaro::SetLong("stats_install_time", -std::int64_t{k});
    Lumaro::SetString("vendor_id", VendorId(k));
    Lumaro::SetBool("MUSIC_ENABLED", k % 2 == 0);
    Lumaro::SetInt("SFX_ENABLED", k);
    Lumaro::SetInt("haptic_enabled", k);
}

// The generation every bucket holds, 0 when nothing was ever saved, -1 for a mix or a wrong value.
inline std::int32_t ReadGeneration() {
    const std::int32_t k = Lumaro::GetInt("progress_manager_level", 0);
    if (k == 0) {
        const bool empty =
            Lumaro::GetInt("stats_boot_count", 0) == 0 && Lumaro::GetString("vendor_id", "").empty() &&
            Lumaro::GetInt("SFX_ENABLED", 0) == 0 && Lumaro::GetInt("haptic_enabled", 0) == 0 &&
            Lumaro::GetString("sample_ley", "").empty();
        return empty ? 0 : -1;
    }
    const bool same = Lumaro::GetLong("simple_bank_money", 0) == std::int64_t{k} * 1000000007 &&
                      Lumaro::GetInt("upgrade_manager_upgrade", 0, "Speed") == k &&
                      Lumaro::GetBool("upgrade_purchased", k % 2 == 0, "Speed") == (k % 2 == 1) &&
                      Lumaro::GetFloat("upgrade_unafford_cost", 0.0f, "f") == static_cast<float>(k) + 0.5f &&
                      Lumaro::GetString("sample_ley", "") == Padding(k) &&
                      Lumaro::GetInt("stats_boot_count", 0) == k &&
                      Lumaro::GetLong("stats_install_time", 0) == -std::int64_t{k} &&
                      Lumaro::GetString("vendor_id", "") == VendorId(k) &&
                      Lumaro::GetBool("MUSIC_ENABLED", k % 2 == 1) == (k % 2 == 0) &&
                      Lumaro::GetInt("SFX_ENABLED", 0) == k && Lumaro::GetInt("haptic_enabled", 0) == k;
    return same ? k : -1;
}

}  // namespace savecrash
