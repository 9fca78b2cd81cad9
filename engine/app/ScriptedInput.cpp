#include "engine/app/ScriptedInput.h"

#include <algorithm>
#include <sstream>

#include "engine/base/AppEvents.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/input/Input.h"

namespace gp {
namespace {

std::vector<ScriptedEvent>& Events() {
    static std::vector<ScriptedEvent> events;
    return events;
}

// The events of one frame, found by binary search in the list sorted by frame.
std::pair<std::vector<ScriptedEvent>::const_iterator, std::vector<ScriptedEvent>::const_iterator> EventsOf(
    long long frame) {
    const std::vector<ScriptedEvent>& events = Events();
    const auto first = std::lower_bound(events.begin(), events.end(), frame,
                                        [](const ScriptedEvent& e, long long f) { return e.frame < f; });
    const auto last = std::upper_bound(first, events.end(), frame,
                                       [](long long f, const ScriptedEvent& e) { return f < e.frame; });
    return {first, last};
}

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// A quoted word, cut short, with every byte outside printable ASCII shown as \xNN, so that an
// invisible one (a byte-order mark, a no-break space) shows where it is.
std::string Visible(std::string_view word) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    constexpr std::size_t LIMIT = 120;
    std::string out;
    for (const char c : word.substr(0, LIMIT)) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += HEX[b >> 4];
            out += HEX[b & 15];
        }
    }
    if (word.size() > LIMIT) out += "...";
    return out;
}

// A coordinate; a leading '+' ("+3") is allowed, as in the number forms people write.
Numbers::Result ParseCoordinate(std::string_view word, float& out) {
    if (word.size() > 1 && word.front() == '+' && word[1] != '-' && word[1] != '+') word.remove_prefix(1);
    return Numbers::Parse(word, out);
}

Vec2& LastPosition() {
    static Vec2 p{0, 0};
    return p;
}

}  // namespace

bool ScriptedInput::Parse(const std::string& text, std::vector<ScriptedEvent>& out, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    out.clear();
    while (std::getline(in, line)) {
        number++;
        auto fail = [&](const std::string& why) {
            if (error) *error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (line.size() > MAX_LINE_BYTES) {
            if (error)
                *error = "line " + std::to_string(number) + " is longer than " +
                         std::to_string(MAX_LINE_BYTES) + " bytes";
            return false;
        }
        // Editors that add one make the first word look right and read wrong.
        if (number == 1 && line.starts_with(UTF8_BOM)) {
            return fail("the file begins with a UTF-8 byte-order mark (EF BB BF); save it without one");
        }
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string frameText, action;
        if (!(words >> frameText)) continue;  // blank line
        ScriptedEvent e;
        if (Numbers::Parse(frameText, e.frame) != Numbers::Result::OK) {
            return fail("bad frame number \"" + Visible(frameText) + "\"");
        }
        if (e.frame < 1) return fail("frame numbers start at 1");
        if (!(words >> action)) return fail("missing action after the frame number");
        if (action == "press") e.kind = ScriptedEvent::Kind::PRESS;
        else if (action == "move") e.kind = ScriptedEvent::Kind::MOVE;
        else if (action == "release") e.kind = ScriptedEvent::Kind::RELEASE;
        else if (action == "tap") e.kind = ScriptedEvent::Kind::TAP;
        else if (action == "pause") e.kind = ScriptedEvent::Kind::PAUSE;
        else if (action == "resume") e.kind = ScriptedEvent::Kind::RESUME;
        else return fail("unknown action \"" + Visible(action) + "\"");
        std::vector<std::string> rest;
        for (std::string w; words >> w;) rest.push_back(w);
        float coordinates[2] = {0, 0};
        std::size_t read = 0;
        for (; read < rest.size() && read < 2; ++read) {
            const Numbers::Result r = ParseCoordinate(rest[read], coordinates[read]);
            if (r == Numbers::Result::OUT_OF_RANGE) {
                return fail(std::string(read == 0 ? "x" : "y") + " \"" + Visible(rest[read]) +
                            "\" is beyond the range of a coordinate (about 3.4e38)");
            }
            if (r != Numbers::Result::OK) break;
        }
        if (read == 1) {
            if (rest.size() == 1) return fail("a position needs x and y");
            return fail("y \"" + Visible(rest[1]) + "\" is not a number");
        }
        if (read == 2) {
            e.position = {coordinates[0], coordinates[1]};
            e.hasPosition = true;
        }
        if (rest.size() > read) return fail("unexpected \"" + Visible(rest[read]) + "\"");
        const bool needsPosition = e.kind == ScriptedEvent::Kind::PRESS ||
                                   e.kind == ScriptedEvent::Kind::MOVE || e.kind == ScriptedEvent::Kind::TAP;
        if (needsPosition && !e.hasPosition) return fail(action + " needs a position x y");
        if ((e.kind == ScriptedEvent::Kind::PAUSE || e.kind == ScriptedEvent::Kind::RESUME) && e.hasPosition) {
            return fail(action + " takes no position");
        }
        out.push_back(e);
    }
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    return true;
}

bool ScriptedInput::Load(const std::filesystem::path& file, std::string* error) {
    std::string text;
    std::string why;
    if (!Files::ReadBounded(file, MAX_FILE_BYTES, &text, &why)) {
        if (error) *error = "input file: " + why;
        return false;
    }
    std::vector<ScriptedEvent> events;
    if (!Parse(text, events, &why)) {
        if (error) *error = file.string() + ": " + why;
        return false;
    }
    Set(std::move(events));
    return true;
}

void ScriptedInput::Set(std::vector<ScriptedEvent> events) {
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    Events() = std::move(events);
    LastPosition() = {0, 0};
}

void ScriptedInput::Clear() { Set({}); }

void ScriptedInput::QueueNotices(long long frame) {
    const auto [first, last] = EventsOf(frame);
    for (auto it = first; it != last; ++it) {
        const ScriptedEvent& e = *it;
        if (e.kind == ScriptedEvent::Kind::PAUSE) AppEvents::QueuePause(true);
        if (e.kind == ScriptedEvent::Kind::RESUME) AppEvents::QueuePause(false);
    }
}

void ScriptedInput::QueuePointer(long long frame) {
    const auto [first, last] = EventsOf(frame);
    for (auto it = first; it != last; ++it) {
        const ScriptedEvent& e = *it;
        const Vec2 p = e.hasPosition ? e.position : LastPosition();
        switch (e.kind) {
            case ScriptedEvent::Kind::PRESS: Input::QueuePointerEvent({PointerEvent::Kind::PRESS, p}); break;
            case ScriptedEvent::Kind::MOVE: Input::QueuePointerEvent({PointerEvent::Kind::MOVE, p}); break;
            case ScriptedEvent::Kind::RELEASE: Input::QueuePointerEvent({PointerEvent::Kind::RELEASE, p}); break;
            case ScriptedEvent::Kind::TAP:
                Input::QueuePointerEvent({PointerEvent::Kind::PRESS, p});
                Input::QueuePointerEvent({PointerEvent::Kind::RELEASE, p});
                break;
            default: continue;
        }
        LastPosition() = p;
    }
}

}  // namespace gp
