#pragma once
// The session recording (--record FILE): everything the player did that reached the game, in the
// --input format (see ScriptedInput), each at the tick of the game where it arrived, so that
// --input FILE plays the same session again.
//
// It listens where input enters a tick: the pointer events (and a resize's rebase) and the keys
// at the input latch, the pause and resume notices where they are heard, the screen's size at
// the start of each tick. The desktop's own keys never reach the game; what they do is recorded
// (a resize, the quit). A pause heard
// between two ticks (a minimised window: the game's clock stands still) is written at the tick
// after it, where its replay hears it before anything else of that tick; the time the game stood
// still is written as a clock setting before the resume. Pauses the game stages itself (the
// template showcase's time away) are left out: the replay stages them again.
//
// The header says what the replay needs to start alike: the version that recorded, the seed, the
// window size, the first scene, the wall clock at the start and a digest of the save data's rows.
// A recorded session reads the session clock (see WallClock), so the replay saves the same times.
//
// Cheap and bounded: lines collect in memory and are written at least once a second, at every
// pause and at quit, so a crash loses at most the last second. Only what changes the game is
// written: of the pointer motion within a tick only where it ends (a press or release carries its
// own position), and a press and release at one place as one tap. A drag that never stops for an
// hour writes one move a tick, about 5 MB; the file stops at ScriptedInput::MAX_FILE_BYTES (what
// --input reads), with a line that says so, and its replay ends there.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace gp {

struct EngineSettings;
class PrefStore;

class SessionRecorder {
public:
    struct SaveDigest {
        std::size_t rows = 0;
        std::uint64_t digest = 0;
        bool operator==(const SaveDigest&) const = default;
    };
    // The digest of every row of the save: its key, type and value.
    static SaveDigest DigestOf(const PrefStore& store);
    // "12 rows, digest 0123456789abcdef", as the header writes it.
    static std::string Describe(const SaveDigest& save);

    // Writes the header to `file` (replaced) and starts listening; false with a one-line reason
    // when the file cannot be made. Call once the save data is open.
    static bool Start(const std::filesystem::path& file, const EngineSettings& settings, std::uint64_t seed,
                      std::string* error);
    static bool IsRecording();

    // Frame loop: a tick begins (the screen's size is read), a pause or resume is heard (at
    // `tick`; `betweenTicks` when the game's clock stands still), a tick ends.
    static void BeginTick(long long tick);
    static void HearPause(bool paused, long long tick, bool betweenTicks);
    static void EndTick();
    // The session ends after tick `lastTick`: "lastTick quit", everything written, the file closed.
    static void Finish(long long lastTick);
};

}  // namespace gp
