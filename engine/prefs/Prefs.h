#pragma once
// The engine's one current preference store, for game code. The application opens it on the data
// folder at start-up, flushes it on pause and quit, and closes it last.
//
// With no store open (tests, tools without a data folder) a process-wide in-memory store stands
// in: reads see earlier writes or return the default, Flush succeeds, nothing is ever saved. Open
// discards it; Close starts a fresh one.
//
// Main thread only.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/prefs/PrefStore.h"

namespace gp {

class Prefs {
public:
    // Replaces the current store (without flushing it) by the one at `file`; returns whether
    // that one is saved to the file (false: it runs in memory only, the reason is in the log).
    static bool Open(const std::filesystem::path& file);
    // Drops the current store without flushing it.
    static void Close();
    static bool IsOpen();
    static PrefStore& Store();

    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static int GetInt(std::string_view key, int defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
        return Store().GetString(key, defaultValue);
    }
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    // Commits now, except that within a frame (between BeginFrame and EndFrame) only the first
    // flush commits at once: later ones are carried out together at EndFrame, so that however many
    // notices ask for a save in one frame, the disk sees at most two synced commits.
    static bool Flush();
    static void BeginFrame();
    static void EndFrame();

    // Work that brings the store up to date right before each commit (the save store encodes its
    // changed buckets), so that a commit carried out later includes what changed meanwhile and
    // the work is done once per commit rather than once per request.
    static int AddFlushPreparer(std::function<void()> prepare);
    static void RemoveFlushPreparer(int id);
};

}  // namespace gp
