#pragma once
// The core debugger: the game's log file and per-system logging switches.
//
// Initialise opens "glitterpot.log" in the data folder, after renaming the previous run's file to
// "glitterpot.previous.log" (replacing the one before), and copies every engine log line into it
// from then on, flushed line by line so that a crash keeps what was logged. The file is closed
// and the switches are reset when the engine stops.
//
// A switched-off system loses its informational lines only: its warnings and errors always reach
// the log, since hiding those would hide failures.
//
// The debugger is for the main thread; its file takes the engine's log lines from any thread.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/Debugging/DebugSystems.h"

namespace LMCore::Debugging {

class Debugger {
public:
    static constexpr std::string_view LOG_FILE_NAME = "glitterpot.log";
    static constexpr std::string_view PREVIOUS_LOG_FILE_NAME = "glitterpot.previous.log";

    // Every listed system starts switched on. A second call in the same run changes nothing.
    static void Initialise(const std::vector<DebugSystem>& systems);
    static bool IsInitialised();

    static void SetLoggingEnabled(bool enabled, int system);
    // Systems that are not in the list count as switched on.
    static bool IsLoggingEnabled(int system);

    // "<system name>: <message>" into the engine's log.
    static void Log(int system, std::string_view message);
    static void LogWarning(int system, std::string_view message);
    static void LogError(int system, std::string_view message);

    // The open log file; empty when none could be opened.
    static const std::filesystem::path& LogFilePath();
};

}  // namespace LMCore::Debugging
