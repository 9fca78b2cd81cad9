#pragma once
// A pointer timeline for deterministic runs (--input FILE). One event per line:
//
//   # comment
//   <frame> press <x> <y>
//   <frame> move <x> <y>
//   <frame> release [<x> <y>]
//   <frame> tap <x> <y>        press and release in the same frame
//   <frame> pause              the application is paused (as when minimised)
//   <frame> resume
//
// Frames count from 1, the first frame of the run; positions are pixels with the origin at the
// bottom left. Events of frame F reach the game in frame F: pause / resume before the frame's
// scene update, pointer events at its input latch.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace gp {

struct ScriptedEvent {
    enum class Kind { PRESS, MOVE, RELEASE, TAP, PAUSE, RESUME };
    long long frame = 1;
    Kind kind = Kind::MOVE;
    Vec2 position{0, 0};
    bool hasPosition = false;
};

class ScriptedInput {
public:
    // A timeline of a million events is far below the file bound; a longer line is no event.
    static constexpr std::size_t MAX_FILE_BYTES = 64u << 20;
    static constexpr std::size_t MAX_LINE_BYTES = 4096;

    // Parses a timeline; false with "line N: ..." in *error on the first bad line (quoted words are
    // cut short).
    static bool Parse(const std::string& text, std::vector<ScriptedEvent>& out, std::string* error);
    static bool Load(const std::filesystem::path& file, std::string* error);
    static void Set(std::vector<ScriptedEvent> events);
    static void Clear();
    // Frame loop: queues the notices / pointer events that belong to this frame.
    static void QueueNotices(long long frame);
    static void QueuePointer(long long frame);
};

}  // namespace gp
