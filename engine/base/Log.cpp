/*
 * Counts each message, filters it by level and passes it to stderr, a bounded backlog and the
 * sinks, in that order. One mutex guards the settings, the backlog and the sink list, and it is
 * held while sinks run, so a sink must not call back into a Log function that locks it. The
 * counters are atomic and are read without the lock.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdio>
#include <new>

namespace gp {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    LogLevel minimum = LogLevel::INFO;
    bool toStderr = true;
    std::atomic<int> counts[3] = {0, 0, 0};
    std::vector<std::pair<LogLevel, std::string>> backlog;
};

LogState& State() {
    // Built on first use, so logging also works from the constructors of other static objects.
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::INFO:
            return "info";
        case LogLevel::WARNING:
            return "warning";
        case LogLevel::ERROR:
            return "error";
    }
    return "?";
}

std::string ShortText(std::string_view text, std::size_t limit) {
    std::string out(text.substr(0, limit));
    // Never end inside a UTF-8 sequence.
    if (out.size() < text.size()) {
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
    }
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    // Replacing control characters kept the length, so this still tells whether text was cut. The
    // dots come on top of the limit.
    if (out.size() < text.size()) out += "...";
    return out;
}

void Log::Info(std::string_view message) { Write(LogLevel::INFO, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::WARNING, message); }
void Log::Error(std::string_view message) { Write(LogLevel::ERROR, message); }

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    // Counted before the level filter, so Count includes lines that are then dropped.
    s.counts[static_cast<int>(level)]++;
    std::lock_guard lock(s.mutex);
    if (level < s.minimum) return;
    if (s.toStderr) {
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                     message.data());
    }
    // Out of memory a line may miss the backlog or a sink, but writing it never throws: it is
    // what error paths call last.
    try {
        // A full backlog keeps its oldest lines, those from start-up, and takes no new ones.
        if (s.backlog.size() < BACKLOG_LINES) s.backlog.emplace_back(level, std::string(message));
    } catch (const std::bad_alloc&) {
    }
    for (auto& [id, sink] : s.sinks) {
        // A sink that throws loses this line only; the sinks after it still receive theirs.
        try {
            sink(level, message);
        } catch (const std::exception&) {
        }
    }
}

void Log::ClearBacklog() {
    std::lock_guard lock(State().mutex);
    State().backlog.clear();
}

int Log::AddSink(Sink sink, bool replayBacklog) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (replayBacklog) {
        // Replay and registration share one lock, so no line from another thread can fall between
        // them or arrive twice.
        for (const auto& [level, line] : s.backlog) sink(level, line);
    }
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& entry) { return entry.first == id; });
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minimum = level;
}

void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().toStderr = enabled;
}

int Log::Count(LogLevel level) { return State().counts[static_cast<int>(level)].load(); }

void Log::ResetCounts() {
    for (auto& c : State().counts) c = 0;
}

}  // namespace gp
