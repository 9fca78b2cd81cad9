#pragma once
// The values that the crash child commits as one numbered generation, and the check that a store
// holds exactly one such generation.
#include <string>

#include "engine/prefs/PrefStore.h"

namespace gp::test {

constexpr int CRASH_KEYS = 20;

inline std::string CrashText(int generation, int i) {
    // Long enough that one generation spans several pages of the file.
    return "generation " + std::to_string(generation) + " key " + std::to_string(i) +
           std::string(200, static_cast<char>('a' + (generation + i) % 26));
}

inline void WriteGeneration(PrefStore& store, int generation) {
    for (int i = 0; i < CRASH_KEYS; ++i) {
        const std::string n = std::to_string(i);
        store.SetInt("int " + n, generation * 1000 + i);
        store.SetFloat("float " + n, static_cast<float>(generation) + static_cast<float>(i) / 8.0f);
        store.SetString("string " + n, CrashText(generation, i));
    }
    store.SetInt("generation", generation);
}

// Values that are never flushed: the next generation overwrites every one of them.
inline void WriteUnflushed(PrefStore& store, int generation) {
    for (int i = 0; i < CRASH_KEYS; ++i) {
        const std::string n = std::to_string(i);
        store.SetInt("int " + n, -generation);
        store.SetString("string " + n, "unflushed");
    }
    store.SetInt("generation", -generation);
    store.DeleteKey("float 0");
}

// Empty when every key belongs to `generation` (0: nothing committed yet); else the first misfit.
inline std::string CheckGeneration(const PrefStore& store, int generation) {
    for (int i = 0; i < CRASH_KEYS; ++i) {
        const std::string n = std::to_string(i);
        if (generation == 0) {
            if (store.HasKey("int " + n) || store.HasKey("float " + n) || store.HasKey("string " + n)) {
                return "key " + n + " exists before the first commit";
            }
            continue;
        }
        if (store.GetInt("int " + n, -1) != generation * 1000 + i) return "int " + n;
        if (store.GetFloat("float " + n, -1.0f) !=
            static_cast<float>(generation) + static_cast<float>(i) / 8.0f) {
            return "float " + n;
        }
        if (store.GetString("string " + n) != CrashText(generation, i)) return "string " + n;
    }
    return "";
}

}  // namespace gp::test
