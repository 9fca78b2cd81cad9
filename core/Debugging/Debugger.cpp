#include "core/Debugging/Debugger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"

namespace LMCore::Debugging {
namespace {

struct DebuggerState {
    bool initialised = false;
    std::map<int, std::pair<std::string, bool>> systems;  // number -> name, switched on
    std::filesystem::path file;
    std::FILE* out = nullptr;
    // Zero stands for no sink registered, which Shutdown tests.
    int sink = 0;
};

DebuggerState& State() {
    static DebuggerState state;
    return state;
}

std::string UtcTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Milliseconds since the epoch modulo 1000 leave the part within the second: 5250 gives 250.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    // gmtime_r fills the caller's own struct, so a time conversion on another thread cannot
    // disturb it.
    gmtime_r(&seconds, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
    return text;
}

void Shutdown() {
    DebuggerState& s = State();
    // The sink goes before the file is closed, so no line can arrive for a closed file. The fresh
    // state also clears `initialised`, which lets the next engine start call Initialise again.
    if (s.sink) gp::Log::RemoveSink(s.sink);
    if (s.out) std::fclose(s.out);
    s = DebuggerState{};
}

// The log file for writing, or null with the reason. Opened without blocking, since a FIFO (or a
// device) in its place would otherwise hold start-up until someone reads it; anything but a
// regular file is refused. Truncated only once it is known to be one.
std::FILE* OpenRegularFile(const std::filesystem::path& file, bool append, std::string* why) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        *why = "it is not a regular file";
        return nullptr;
    }
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0), 0644);
    if (fd < 0) {
        *why = std::strerror(errno);
        return nullptr;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = "it is not a regular file";
        ::close(fd);
        return nullptr;
    }
    if ((!append && ::ftruncate(fd, 0) != 0) || ::fcntl(fd, F_SETFL, append ? O_APPEND : 0) != 0) {
        *why = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    std::FILE* out = ::fdopen(fd, append ? "a" : "w");
    if (!out) {
        *why = std::strerror(errno);
        ::close(fd);
    }
    return out;
}

// Opens the log file, keeping the previous run's beside it. When the old file cannot be moved
// aside it is appended to rather than overwritten.
void OpenLogFile() {
    DebuggerState& s = State();
    const std::filesystem::path folder = gp::Engine::DataDirectory();
    if (folder.empty()) return;
    const std::filesystem::path file = folder / Debugger::LOG_FILE_NAME;
    bool append = false;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        std::filesystem::rename(file, folder / Debugger::PREVIOUS_LOG_FILE_NAME, ec);
        if (ec) {
            gp::Log::Warning(gp::Str("Debugger: cannot keep the previous log as ",
                                     Debugger::PREVIOUS_LOG_FILE_NAME, " (", ec.message(), "); appending to ",
                                     file.string()));
            append = true;
        }
    }
    std::string why;
    s.out = OpenRegularFile(file, append, &why);
    if (!s.out) {
        gp::Log::Warning(gp::Str("Debugger: cannot open the log file ", file.string(), " (", why,
                                 "); logging to stderr only"));
        return;
    }
    s.file = file;
    s.sink = gp::Log::AddSink(
        [](gp::LogLevel level, std::string_view line) {
            // Called under the log's lock, so lines from several threads never interleave.
            DebuggerState& s = State();
            if (!s.out) return;
            const int written =
                std::fprintf(s.out, "%s [%s] %.*s\n", UtcTimestamp().c_str(), gp::LogLevelName(level),
                             static_cast<int>(line.size()), line.data());
            if (written < 0 || std::fflush(s.out) != 0) {
                // Said once, straight to stderr: logging it would come back here, under the lock.
                const int err = errno;
                std::fprintf(stderr, "Debugger: cannot write the log file %s (%s); logging to stderr only\n",
                             s.file.c_str(), std::strerror(err));
                std::fclose(s.out);
                s.out = nullptr;
            }
        },
        /*replayBacklog=*/true);
}

// Looks in the switches first, then in the shared list, and otherwise makes a name from the
// number: 12 becomes "System 12".
std::string SystemName(int system) {
    const auto& systems = State().systems;
    if (const auto it = systems.find(system); it != systems.end()) return it->second.first;
    // Lines logged before the debugger starts still carry the shared list's names.
    for (const DebugSystem& known : DebugSystems::All()) {
        if (known.id == system) return std::string(known.name);
    }
    return gp::Str("System ", system);
}

}  // namespace

void Debugger::Initialise(const std::vector<DebugSystem>& systems) {
    DebuggerState& s = State();
    if (s.initialised) return;
    s.initialised = true;
    for (const DebugSystem& system : systems) {
        // A switch set before now keeps its state.
        auto [it, added] = s.systems.try_emplace(system.id, std::string(system.name), true);
        // SetLoggingEnabled made this entry earlier; only its name is brought in line with the
        // list.
        if (!added) it->second.first = system.name;
    }
    gp::Engine::AtStop(&Shutdown);
    OpenLogFile();
}

bool Debugger::IsInitialised() { return State().initialised; }

void Debugger::SetLoggingEnabled(bool enabled, int system) {
    auto& systems = State().systems;
    const auto it = systems.find(system);
    if (it == systems.end()) {
        // Works before Initialise as well: switching 40 off early leaves haptics off when
        // Initialise later lists it.
        systems[system] = {SystemName(system), enabled};
    } else {
        it->second.second = enabled;
    }
}

bool Debugger::IsLoggingEnabled(int system) {
    const auto& systems = State().systems;
    const auto it = systems.find(system);
    return it == systems.end() || it->second.second;
}

void Debugger::Log(int system, std::string_view message) {
    // Tested before the text is joined, so a switched-off line costs little more than the lookup.
    if (!IsLoggingEnabled(system)) return;
    gp::Log::Info(gp::Str(SystemName(system), ": ", message));
}

void Debugger::LogWarning(int system, std::string_view message) {
    gp::Log::Warning(gp::Str(SystemName(system), ": ", message));
}

void Debugger::LogError(int system, std::string_view message) {
    gp::Log::Error(gp::Str(SystemName(system), ": ", message));
}

// Refers to the live state, so the path turns empty once Shutdown has run.
const std::filesystem::path& Debugger::LogFilePath() { return State().file; }

}  // namespace LMCore::Debugging
