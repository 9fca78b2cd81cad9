#pragma once
// A timeline of the player's input for deterministic runs (--input FILE), written by hand or by a
// session recording (--record). One event per line:
//
//   # comment
//   <frame> press <x> <y>
//   <frame> move <x> <y>
//   <frame> release [<x> <y>]
//   <frame> tap <x> <y>        press and release in the same frame
//   <frame> pause              the application is paused (as when minimised)
//   <frame> resume
//   <frame> resize <w> <h>     the screen is now w x h pixels (the window was resized)
//   <frame> clock <ms>         the wall clock reads ms (milliseconds since 1970) from this frame on
//   <frame> quit               the session ended after this frame
//   <frame> key <name> down|up|repeat [shift] [ctrl] [alt] [gui]
//                              a key (named as KeyName gives it) pressed, released or repeated
//                              while held, with the modifiers held
//   <frame> rebase             the pixel grid moved under the pointer (a resize): its next
//                              position is where it now is, without motion
//
// Frames count from 1, the first frame of the run (a quit may be frame 0: the session ended before
// its first frame); positions are pixels with the origin at the bottom left. Events of frame F
// reach the game in frame F: resizes, clock settings, pauses and resumes, in the order written,
// before the frame's scene update, pointer events at its input latch. The notices listed for the
// frame after a quit came after the session's last frame (it was minimised, then closed): they
// reach the game just before its quit notice.
//
// A recording begins with a header of comment lines "# name: value", read back here: the version
// that made it, the seed, the window size, the first scene, the wall clock at its start and a
// digest of the save data it started from.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/input/Input.h"

namespace gp {

struct ScriptedEvent {
    enum class Kind { PRESS, MOVE, RELEASE, TAP, PAUSE, RESUME, RESIZE, CLOCK, QUIT, REBASE, KEY };
    long long frame = 1;
    Kind kind = Kind::MOVE;
    Vec2 position{0, 0};
    bool hasPosition = false;
    int width = 0, height = 0;      // resize, pixels
    std::int64_t milliseconds = 0;  // clock
    KeyEvent key;                   // key
};

// What a recording's header says; every field is empty when the file does not say it.
struct RecordingHeader {
    std::string version;  // "glitterpot 0.0.1 (commit ...)"
    std::optional<std::uint64_t> seed;
    int windowWidth = 0, windowHeight = 0;  // 0: not said
    std::string scene;
    std::optional<std::int64_t> clock;  // milliseconds since 1970 at the session's start
    std::optional<std::size_t> saveRows;
    std::optional<std::uint64_t> saveDigest;
    bool IsRecording() const { return !version.empty() || seed || clock || saveDigest; }
};

class ScriptedInput {
public:
    // A timeline of a million events is far below the file bound; a longer line is no event.
    static constexpr std::size_t MAX_FILE_BYTES = 64u << 20;
    static constexpr std::size_t MAX_LINE_BYTES = 4096;
    // The modifiers of a key line, in the order they are written.
    static constexpr std::pair<std::uint8_t, const char*> MODIFIER_NAMES[] = {
        {KEY_MOD_SHIFT, "shift"}, {KEY_MOD_CTRL, "ctrl"}, {KEY_MOD_ALT, "alt"}, {KEY_MOD_GUI, "gui"}};

    // Parses a timeline; false with "line N: ..." in *error on the first bad line (quoted words are
    // cut short). A header line with a name it knows and a bad value is a bad line too.
    static bool Parse(const std::string& text, std::vector<ScriptedEvent>& out, std::string* error,
                      RecordingHeader* header = nullptr);
    static bool Load(const std::filesystem::path& file, std::string* error);
    static void Set(std::vector<ScriptedEvent> events, RecordingHeader header = {});
    static void Clear();
    static const RecordingHeader& Header();
    // The frame after which the timeline's session ended, if it says.
    static std::optional<long long> QuitFrame();

    // Frame loop. The screen size this frame starts with.
    static void ApplyResizes(long long frame);
    // The clock settings and the pauses and resumes of this frame, in order; `deliver` is called
    // after each pause or resume is queued, so that a clock setting comes between the notices
    // around it.
    static void PlayNotices(long long frame, const std::function<void()>& deliver);
    static void QueuePointer(long long frame);
};

}  // namespace gp
