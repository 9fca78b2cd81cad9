#include "engine/app/SessionRecorder.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/app/ScriptedInput.h"
#include "engine/base/AppEvents.h"
#include "engine/base/EngineSettings.h"
#include "engine/base/Log.h"
#include "engine/base/StateDigest.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"

namespace gp {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Room kept for the lines that end a recording that has reached the bound.
constexpr std::size_t END_RESERVE = 1024;
// A tick writes a few lines; when the file is this near the bound, the recording stops at the
// start of a tick, so that no tick is written half.
constexpr std::size_t TICK_RESERVE = 1u << 20;

struct RecorderState {
    std::FILE* file = nullptr;
    std::filesystem::path path;
    std::string buffer;
    std::size_t written = 0;  // bytes in the file
    SteadyClock::time_point lastFlush;
    bool failed = false;
    int width = 0, height = 0;  // the screen's size the game last saw
    Vec2 pointer{0, 0};         // where the latched pointer is
    bool rebased = false;       // a rebase waits for the pointer's next position
    bool clockStopped = false;  // a pause between ticks stopped the game's clock
    SteadyClock::time_point stoppedAt;
};

RecorderState& State() {
    static RecorderState state;
    return state;
}

void AppendNumber(std::string& out, float v) {
    char text[32];
    // The shortest form that reads back as the same float.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    out.append(text, ec == std::errc() ? end : text);
}

void Close() {
    RecorderState& s = State();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    Input::SetLatchObserver({});
}

void Fail(const std::string& why) {
    RecorderState& s = State();
    if (s.failed) return;
    s.failed = true;
    Log::Error(Str("record: ", s.path.string(), ": ", why, "; the rest of the session is not recorded"));
    AppEvents::ReportOutputFailure();
    Close();
}

void Flush() {
    RecorderState& s = State();
    s.lastFlush = SteadyClock::now();
    if (!s.file || s.buffer.empty()) return;
    const std::size_t n = std::fwrite(s.buffer.data(), 1, s.buffer.size(), s.file);
    if (n != s.buffer.size() || std::fflush(s.file) != 0) {
        Fail("cannot be written (" + std::string(std::strerror(errno)) + ")");
        return;
    }
    s.written += n;
    s.buffer.clear();
}

void Line(long long tick, std::string_view text) {
    RecorderState& s = State();
    if (!s.file) return;
    if (s.written + s.buffer.size() + text.size() + 24 > ScriptedInput::MAX_FILE_BYTES - END_RESERVE) return;
    s.buffer += std::to_string(tick);
    s.buffer += ' ';
    s.buffer += text;
    s.buffer += '\n';
}

void PointerLine(long long tick, const char* action, Vec2 p) {
    std::string text = action;
    text += ' ';
    AppendNumber(text, p.x);
    text += ' ';
    AppendNumber(text, p.y);
    Line(tick, text);
}

void KeyLine(long long tick, const KeyEvent& e) {
    std::string text = "key ";
    text += KeyName(e.key);
    text += !e.down ? " up" : e.repeat ? " repeat" : " down";
    for (const auto& [bit, name] : ScriptedInput::MODIFIER_NAMES) {
        if (e.modifiers & bit) {
            text += ' ';
            text += name;
        }
    }
    Line(tick, text);
}

// What the latch applies, as few lines as give the same state: a move counts only as the last
// position before a rebase or the tick's end (every event sets the position) and only when the
// pointer goes somewhere new; a press and release in one place are a tap. A rebase is kept where
// it stands with the position right after it, which counts as no motion. Keys are written as
// they came.
void OnLatch(const std::vector<PointerEvent>& events, const std::vector<KeyEvent>& keys) {
    RecorderState& s = State();
    if (!s.file) return;
    const long long tick = Time::FrameCount();
    for (const KeyEvent& k : keys) KeyLine(tick, k);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const PointerEvent& e = events[i];
        const bool lastPosition = i + 1 == events.size() || events[i + 1].kind == PointerEvent::Kind::REBASE;
        switch (e.kind) {
            case PointerEvent::Kind::MOVE:
                if (s.rebased || (lastPosition && e.position != s.pointer))
                    PointerLine(tick, "move", e.position);
                break;
            case PointerEvent::Kind::PRESS:
                if (i + 1 < events.size() && events[i + 1].kind == PointerEvent::Kind::RELEASE &&
                    events[i + 1].position == e.position) {
                    PointerLine(tick, "tap", e.position);
                    ++i;
                } else {
                    PointerLine(tick, "press", e.position);
                }
                break;
            case PointerEvent::Kind::RELEASE:
                PointerLine(tick, "release", e.position);
                break;
            case PointerEvent::Kind::REBASE:
                Line(tick, "rebase");
                s.rebased = true;
                continue;
        }
        s.pointer = events[i].position;
        s.rebased = false;
    }
}

}  // namespace

SessionRecorder::SaveDigest SessionRecorder::DigestOf(const PrefStore& store) {
    StateHasher hasher;
    SaveDigest save;
    store.ForEachEntry([&](std::string_view key, std::string_view type, std::string_view bytes) {
        hasher.Text(key);
        hasher.Text(type);
        hasher.Text(bytes);
        save.rows++;
    });
    save.digest = hasher.Digest();
    return save;
}

std::string SessionRecorder::Describe(const SaveDigest& save) {
    return Str(save.rows, save.rows == 1 ? " row" : " rows", ", digest ", StateDigest::Hex(save.digest));
}

bool SessionRecorder::Start(const std::filesystem::path& file, const EngineSettings& settings,
                            std::uint64_t seed, std::string* error) {
    Close();
    RecorderState& s = State();
    s = RecorderState{};
    s.path = file;
    s.file = std::fopen(file.c_str(), "wb");
    if (!s.file) {
        if (error) *error = "record: cannot create " + file.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    // The session reads its own clock from here on (a replay that records keeps the recording's).
    if (!WallClock::HasSession()) WallClock::StartSession(WallClock::SystemMilliseconds());
    s.width = settings.windowWidth;
    s.height = settings.windowHeight;
    s.buffer = "# " + settings.appName + " session recording: replay it with --input FILE\n";
    s.buffer += "# version: " + settings.VersionLine() + "\n";
    s.buffer += "# seed: " + std::to_string(seed) + "\n";
    s.buffer += Str("# window: ", settings.windowWidth, "x", settings.windowHeight, "\n");
    s.buffer += "# scene: " + settings.firstScene + "\n";
    s.buffer += Str("# clock: ", WallClock::NowMilliseconds(), "\n");
    s.buffer += "# save: " + Describe(DigestOf(Prefs::Store())) + "\n";
    // A file that takes not even the header (a full disk) is refused at the start, in one line.
    if (std::fwrite(s.buffer.data(), 1, s.buffer.size(), s.file) != s.buffer.size() ||
        std::fflush(s.file) != 0) {
        if (error) *error = "record: cannot write " + file.string() + " (" + std::strerror(errno) + ")";
        Close();
        return false;
    }
    s.written = s.buffer.size();
    s.buffer.clear();
    s.lastFlush = SteadyClock::now();
    Input::SetLatchObserver(OnLatch);
    Log::Info("record: recording the session to " + file.string());
    return true;
}

bool SessionRecorder::IsRecording() { return State().file != nullptr; }

void SessionRecorder::BeginTick(long long tick) {
    RecorderState& s = State();
    if (!s.file) return;
    if (s.written + s.buffer.size() > ScriptedInput::MAX_FILE_BYTES - TICK_RESERVE) {
        s.buffer += Str("# the recording stops here: it has reached the ",
                        ScriptedInput::MAX_FILE_BYTES >> 20, " MiB that --input reads\n");
        s.buffer += Str(tick - 1, " quit\n");
        Log::Warning(Str("record: ", s.path.string(), " has reached ", ScriptedInput::MAX_FILE_BYTES >> 20,
                         " MiB at tick ", tick, "; the rest of the session is not recorded"));
        Flush();
        Close();
        return;
    }
    const int w = Screen::Width(), h = Screen::Height();
    if (w != s.width || h != s.height) {
        s.width = w;
        s.height = h;
        Line(tick, Str("resize ", w, " ", h));
    }
}

void SessionRecorder::HearPause(bool paused, long long tick, bool betweenTicks) {
    RecorderState& s = State();
    if (!s.file) return;
    if (paused) {
        Line(tick, "pause");
        if (betweenTicks && !s.clockStopped) {
            s.clockStopped = true;
            s.stoppedAt = SteadyClock::now();
        }
        // The likeliest moment for the session to end unseen: the game may be closed from here.
        Flush();
        return;
    }
    if (s.clockStopped) {
        // The wall clock went on while the game's stood still.
        s.clockStopped = false;
        const auto away =
            std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - s.stoppedAt);
        WallClock::StartSession(WallClock::NowMilliseconds() + away.count());
        Line(tick, Str("clock ", WallClock::NowMilliseconds()));
    }
    Line(tick, "resume");
}

void SessionRecorder::EndTick() {
    RecorderState& s = State();
    if (s.file && SteadyClock::now() - s.lastFlush >= std::chrono::seconds(1)) Flush();
}

void SessionRecorder::Finish(long long lastTick) {
    RecorderState& s = State();
    if (!s.file) return;
    s.buffer += Str(lastTick, " quit\n");
    Flush();
    if (s.file) Log::Info(Str("record: ", s.written, " bytes written to ", s.path.string()));
    Close();
}

}  // namespace gp
