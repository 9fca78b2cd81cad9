#pragma once
// The engine's log: one line per message, to stderr and to any sinks added later (the game's
// debugger adds its log file). Messages carry a level and, optionally, the path of the object they
// concern.
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace gp {

enum class LogLevel { INFO = 0, WARNING = 1, ERROR = 2 };

const char* LogLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view line)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Sinks receive every line after the level filter; the returned id removes the sink again.
    // With replayBacklog the sink first receives the lines kept since the last ClearBacklog, so a
    // log file opened during start-up still records what was said before it existed.
    static int AddSink(Sink sink, bool replayBacklog = false);
    // Starts a new backlog (the engine does this when a run starts). At most BACKLOG_LINES are
    // kept; later lines only go to the sinks.
    static void ClearBacklog();
    static constexpr std::size_t BACKLOG_LINES = 256;
    static void RemoveSink(int id);

    // Lines below this level are dropped (tests quieten INFO).
    static void SetMinimumLevel(LogLevel level);
    // Echo to stderr (on by default).
    static void SetStderrEnabled(bool enabled);

    // Counts of lines written per level since the start (or the last reset); tests read them.
    static int Count(LogLevel level);
    static void ResetCounts();
};

// Outside text quoted in a message: at most `limit` bytes (then "..."), line breaks and other
// control characters shown as '?', so that one bad value stays one readable log line.
std::string ShortText(std::string_view text, std::size_t limit = 120);

// Builds a message from pieces with operator<<: Log::Error(Str("bad value ", v)).
template <class... Args>
std::string Str(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

}  // namespace gp
