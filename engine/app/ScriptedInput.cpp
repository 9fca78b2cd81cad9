/*
 * Turns a text timeline of input into events and plays them back frame by frame. Load reads a
 * file, Parse checks it line by line into events and a header, and Set stores both as the state
 * that the rest of the code shares. ApplyResizes, PlayNotices and QueuePointer each look up the
 * events of one frame and act on their own kinds only, so a frame is played in full when all three
 * have been called for it. A quit is not played here: QuitFrame reports its frame and the caller
 * acts on it. Frames are meant to be played in rising order, because the last pointer position
 * carries over from one to the next.
 */
#include "engine/app/ScriptedInput.h"

#include <algorithm>
#include <sstream>

#include "engine/base/AppEvents.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/base/WallClock.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

namespace gp {
namespace {

// The timeline in play. It must stay sorted by frame, since EventsOf searches it by halves; Set is
// where it is replaced, and it sorts first.
std::vector<ScriptedEvent>& Events() {
    static std::vector<ScriptedEvent> events;
    return events;
}

RecordingHeader& TheHeader() {
    static RecordingHeader header;
    return header;
}

// The events of one frame, found by binary search in the list sorted by frame.
std::pair<std::vector<ScriptedEvent>::const_iterator, std::vector<ScriptedEvent>::const_iterator> EventsOf(
    long long frame) {
    // Frames 1, 3, 3, 7 asked for frame 3 give the two middle events; asked for 5 they give an
    // empty range, so callers loop zero times. The iterators point into the shared list and die
    // when Set replaces it.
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
// A modifier's bit by its name in a key line; 0 when it names none.
std::uint8_t ModifierOf(std::string_view name) {
    // The bits in the table have to be non-zero, because Parse takes 0 as "unknown modifier".
    for (const auto& [bit, text] : ScriptedInput::MODIFIER_NAMES) {
        if (name == text) return bit;
    }
    return 0;
}

std::string Visible(std::string_view word) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    constexpr std::size_t LIMIT = 120;
    std::string out;
    for (const char c : word.substr(0, LIMIT)) {
        // Plain char may be signed; without the cast a byte such as 0xC2 could be negative and
        // index HEX out of bounds. As unsigned it gives 12 and 2, shown as \xC2.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += HEX[b >> 4];
            out += HEX[b & 15];
        }
    }
    // The limit counts input bytes, not output: 120 unprintable bytes become 480 characters, plus
    // the dots.
    if (word.size() > LIMIT) out += "...";
    return out;
}

// A coordinate; a leading '+' ("+3") is allowed, as in the number forms people write.
Numbers::Result ParseCoordinate(std::string_view word, float& out) {
    // The plus is dropped only when no second sign follows. Otherwise "+-3" would turn into "-3"
    // and pass as a number. A lone "+" is left as it is.
    if (word.size() > 1 && word.front() == '+' && word[1] != '-' && word[1] != '+') word.remove_prefix(1);
    return Numbers::Parse(word, out);
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // std::getline leaves the '\r' of a CRLF line in place, so it is removed here; otherwise it
    // would end up in header values such as the scene.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// "WxH" with both at least 1 and at most 16384, as --window takes it.
bool ParseSize(std::string_view text, int& w, int& h) {
    // Splits at the first 'x': "1280x720" gives 1280 and 720. The outputs are written only after
    // both halves pass, so a failure leaves the caller's size as it was.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    int a = 0, b = 0;
    if (Numbers::Parse(text.substr(0, x), a) != Numbers::Result::OK ||
        Numbers::Parse(text.substr(x + 1), b) != Numbers::Result::OK || a < 1 || b < 1 || a > 16384 ||
        b > 16384)
        return false;
    w = a;
    h = b;
    return true;
}

// A header line "# name: value" of a recording; "" when the line is none (or the name is not
// one the header has). Names are single words.
std::string HeaderLine(std::string_view line, std::string_view& value) {
    line = Trim(line);
    if (!line.starts_with('#')) return "";
    line = Trim(line.substr(1));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return "";
    const std::string_view name = line.substr(0, colon);
    // Only a to z may stand before the colon, so an ordinary remark such as "# see note 2: ..." is
    // not taken for a header line, and neither is "# seed : 5" with its space.
    for (const char c : name) {
        if (!(c >= 'a' && c <= 'z')) return "";
    }
    // The value is a view into the caller's line, so it has to be read before that line is
    // changed. Parse does so before it cuts off the comment.
    value = Trim(line.substr(colon + 1));
    return std::string(name);
}

// Reads one header value into `header`; false with the reason when a known name has a bad value.
bool ReadHeaderValue(const std::string& name, std::string_view value, RecordingHeader& header,
                     std::string& why) {
    // Names not listed here fall through to the final return and are ignored, so a comment like "#
    // note: text" does no harm. A name given twice keeps its last value.
    if (name == "version") {
        header.version = std::string(value);
    } else if (name == "seed") {
        std::uint64_t seed = 0;
        if (Numbers::Parse(value, seed) != Numbers::Result::OK) {
            why = "bad seed \"" + Visible(value) + "\" in the recording's header";
            return false;
        }
        header.seed = seed;
    } else if (name == "window") {
        if (!ParseSize(value, header.windowWidth, header.windowHeight)) {
            why = "bad window size \"" + Visible(value) + "\" in the recording's header (WxH)";
            return false;
        }
    } else if (name == "scene") {
        header.scene = std::string(value);
    } else if (name == "clock") {
        std::int64_t ms = 0;
        if (Numbers::Parse(value, ms) != Numbers::Result::OK) {
            why = "bad clock \"" + Visible(value) + "\" in the recording's header (milliseconds since 1970)";
            return false;
        }
        header.clock = ms;
    } else if (name == "save") {
        // "<rows> rows, digest <16 hex digits>"
        const std::size_t space = value.find(' ');
        // In "12 rows, digest 00ff" the first space is at 2, so the rows are "12"; "digest "
        // starts at 9 and is 7 long, so the hex digits are read from 16 and give 255. Both parts
        // are stored only if both parse.
        const std::size_t digest = value.find("digest ");
        std::size_t rows = 0;
        std::uint64_t d = 0;
        if (space == std::string_view::npos || digest == std::string_view::npos ||
            Numbers::Parse(value.substr(0, space), rows) != Numbers::Result::OK ||
            Numbers::Parse(Trim(value.substr(digest + 7)), d, 16) != Numbers::Result::OK) {
            why = "bad save digest \"" + Visible(value) +
                  "\" in the recording's header (\"N rows, digest HEX\")";
            return false;
        }
        header.saveRows = rows;
        header.saveDigest = d;
    }
    return true;
}

// Where the scripted pointer was last, used for events that give no position. QueuePointer moves
// it and Set puts it back to 0, 0.
Vec2& LastPosition() {
    static Vec2 p{0, 0};
    return p;
}

}  // namespace

// Stops at the first bad line and names it in `error`, which may be null. On failure `out` may
// hold the events read so far, while `header` is left untouched.
bool ScriptedInput::Parse(const std::string& text, std::vector<ScriptedEvent>& out, std::string* error,
                          RecordingHeader* header) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    out.clear();
    RecordingHeader read;
    bool inHeader = true;  // the header is the comment lines before the first event
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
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
        if (inHeader) {
            std::string_view value;
            const std::string name = HeaderLine(line, value);
            std::string why;
            // Header lines are read before the '#' cut below, which would erase them. That also
            // lets a value contain a '#'.
            if (!name.empty() && !ReadHeaderValue(name, value, read, why)) return fail(why);
        }
        // A '#' may follow an event on the same line; the rest is dropped. What remains of a pure
        // comment line is empty and is skipped as blank.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string frameText, action;
        if (!(words >> frameText)) continue;  // blank line
        inHeader = false;
        ScriptedEvent e;
        if (Numbers::Parse(frameText, e.frame) != Numbers::Result::OK) {
            return fail("bad frame number \"" + Visible(frameText) + "\"");
        }
        if (!(words >> action)) {
            if (e.frame < 1) return fail("frame numbers start at 1");
            return fail("missing action after the frame number");
        }
        // Quit alone may use frame 0, which ends the session before the first frame. The test
        // comes before the action's name is checked, so "0 foo" complains about the frame.
        if (e.frame < (action == "quit" ? 0 : 1)) return fail("frame numbers start at 1");
        if (action == "press")
            e.kind = ScriptedEvent::Kind::PRESS;
        else if (action == "move")
            e.kind = ScriptedEvent::Kind::MOVE;
        else if (action == "release")
            e.kind = ScriptedEvent::Kind::RELEASE;
        else if (action == "tap")
            e.kind = ScriptedEvent::Kind::TAP;
        else if (action == "pause")
            e.kind = ScriptedEvent::Kind::PAUSE;
        else if (action == "resume")
            e.kind = ScriptedEvent::Kind::RESUME;
        else if (action == "resize")
            e.kind = ScriptedEvent::Kind::RESIZE;
        else if (action == "clock")
            e.kind = ScriptedEvent::Kind::CLOCK;
        else if (action == "quit")
            e.kind = ScriptedEvent::Kind::QUIT;
        else if (action == "rebase")
            e.kind = ScriptedEvent::Kind::REBASE;
        else if (action == "key")
            e.kind = ScriptedEvent::Kind::KEY;
        else
            return fail("unknown action \"" + Visible(action) + "\"");
        std::vector<std::string> rest;
        for (std::string w; words >> w;) rest.push_back(w);
        if (e.kind == ScriptedEvent::Kind::RESIZE) {
            if (rest.size() != 2 || Numbers::Parse(rest[0], e.width) != Numbers::Result::OK ||
                Numbers::Parse(rest[1], e.height) != Numbers::Result::OK || e.width < 1 || e.height < 1 ||
                e.width > 16384 || e.height > 16384) {
                return fail("resize needs a width and a height in whole pixels from 1 to 16384");
            }
            out.push_back(e);
            continue;
        }
        if (e.kind == ScriptedEvent::Kind::CLOCK) {
            if (rest.size() != 1 || Numbers::Parse(rest[0], e.milliseconds) != Numbers::Result::OK) {
                return fail("clock needs the milliseconds since 1970 as a whole number");
            }
            out.push_back(e);
            continue;
        }
        if (e.kind == ScriptedEvent::Kind::KEY) {
            if (rest.size() < 2) return fail("key needs a key's name and down, up or repeat");
            e.key.key = KeyFromName(rest[0]);
            if (e.key.key == Key::UNKNOWN) return fail("unknown key \"" + Visible(rest[0]) + "\"");
            if (rest[1] == "down" || rest[1] == "repeat") {
                // A repeat is a key going down with the repeat flag set as well, so code that
                // looks only at `down` sees both alike.
                e.key.down = true;
                e.key.repeat = rest[1] == "repeat";
            } else if (rest[1] == "up") {
                e.key.down = false;
            } else {
                return fail("key needs down, up or repeat after its name, not \"" + Visible(rest[1]) + "\"");
            }
            for (std::size_t i = 2; i < rest.size(); ++i) {
                const std::uint8_t bit = ModifierOf(rest[i]);
                if (!bit)
                    return fail("unknown modifier \"" + Visible(rest[i]) + "\" (shift, ctrl, alt or gui)");
                e.key.modifiers |= bit;
            }
            out.push_back(e);
            continue;
        }
        if (e.kind == ScriptedEvent::Kind::REBASE) {
            if (!rest.empty()) return fail("rebase takes nothing after it");
            out.push_back(e);
            continue;
        }
        if (e.kind == ScriptedEvent::Kind::QUIT) {
            if (!rest.empty()) return fail("quit takes nothing after it");
            // Events are still in file order here, so the whole list is searched. One quit at most
            // keeps QuitFrame's answer unambiguous.
            for (const ScriptedEvent& other : out) {
                if (other.kind == ScriptedEvent::Kind::QUIT)
                    return fail("a second quit (the first ends the session)");
            }
            out.push_back(e);
            continue;
        }
        float coordinates[2] = {0, 0};
        // Counts the coordinates read, and inside the loop body hides the header of the same name.
        // "tap 5 oops" stops at 1 and blames y; "tap 1 2 3" reaches 2 and the "3" is reported as
        // unexpected.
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
        // Checked before the missing position, so "press foo" names the wrong word instead of only
        // asking for x and y.
        if (rest.size() > read) return fail("unexpected \"" + Visible(rest[read]) + "\"");
        const bool needsPosition = e.kind == ScriptedEvent::Kind::PRESS ||
                                   e.kind == ScriptedEvent::Kind::MOVE || e.kind == ScriptedEvent::Kind::TAP;
        // A release may go without a position; QueuePointer then uses the last one.
        if (needsPosition && !e.hasPosition) return fail(action + " needs a position x y");
        if ((e.kind == ScriptedEvent::Kind::PAUSE || e.kind == ScriptedEvent::Kind::RESUME) &&
            e.hasPosition) {
            return fail(action + " takes no position");
        }
        out.push_back(e);
    }
    // Lines may come in any frame order. The stable sort keeps file order within a frame, so a
    // press written before a release on the same frame still plays first.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    if (header) *header = std::move(read);
    return true;
}

bool ScriptedInput::Load(const std::filesystem::path& file, std::string* error) {
    std::string text;
    std::string why;
    if (!Files::ReadBounded(file, MAX_FILE_BYTES, &text, &why)) {
        if (error) *error = "input file: " + why;
        return false;
    }
    // Parsed into locals first, so a bad file leaves the timeline in play as it was.
    std::vector<ScriptedEvent> events;
    RecordingHeader header;
    if (!Parse(text, events, &why, &header)) {
        if (error) *error = file.string() + ": " + why;
        return false;
    }
    Set(std::move(events), std::move(header));
    return true;
}

void ScriptedInput::Set(std::vector<ScriptedEvent> events, RecordingHeader header) {
    // Sorted here as well, because a caller may pass a list that did not come from Parse.
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    Events() = std::move(events);
    TheHeader() = std::move(header);
    LastPosition() = {0, 0};
}

void ScriptedInput::Clear() { Set({}); }

const RecordingHeader& ScriptedInput::Header() { return TheHeader(); }

std::optional<long long> ScriptedInput::QuitFrame() {
    for (const ScriptedEvent& e : Events()) {
        if (e.kind == ScriptedEvent::Kind::QUIT) return e.frame;
    }
    return std::nullopt;
}

void ScriptedInput::ApplyResizes(long long frame) {
    const auto [first, last] = EventsOf(frame);
    for (auto it = first; it != last; ++it) {
        if (it->kind != ScriptedEvent::Kind::RESIZE) continue;
        // A window shows the replay at the recorded size; without one the game reads the size.
        if (Window::IsOpen()) {
            Window::SetSize(it->width, it->height);
        } else {
            Screen::SetFallbackSize(it->width, it->height);
        }
    }
}

void ScriptedInput::PlayNotices(long long frame, const std::function<void()>& deliver) {
    const auto [first, last] = EventsOf(frame);
    for (auto it = first; it != last; ++it) {
        const ScriptedEvent& e = *it;
        // Applied in its place among the frame's events, so a clock written before a resume is
        // already set when that resume is delivered.
        if (e.kind == ScriptedEvent::Kind::CLOCK) WallClock::StartSession(e.milliseconds);
        if (e.kind != ScriptedEvent::Kind::PAUSE && e.kind != ScriptedEvent::Kind::RESUME) continue;
        AppEvents::QueuePause(e.kind == ScriptedEvent::Kind::PAUSE);
        // Delivered after each notice, not once at the end, so a pause and a resume on one frame
        // arrive separately. The callback must not call Set or Clear: the loop still holds
        // iterators into the list.
        if (deliver) deliver();
    }
}

void ScriptedInput::QueuePointer(long long frame) {
    const auto [first, last] = EventsOf(frame);
    for (auto it = first; it != last; ++it) {
        const ScriptedEvent& e = *it;
        // After "5 press 10 20", a plain "9 release" is queued at 10, 20.
        const Vec2 p = e.hasPosition ? e.position : LastPosition();
        switch (e.kind) {
            case ScriptedEvent::Kind::PRESS:
                Input::QueuePointerEvent({PointerEvent::Kind::PRESS, p});
                break;
            case ScriptedEvent::Kind::MOVE:
                Input::QueuePointerEvent({PointerEvent::Kind::MOVE, p});
                break;
            case ScriptedEvent::Kind::RELEASE:
                Input::QueuePointerEvent({PointerEvent::Kind::RELEASE, p});
                break;
            case ScriptedEvent::Kind::TAP:
                // Both halves of a tap go into the same frame at the same point, press first.
                Input::QueuePointerEvent({PointerEvent::Kind::PRESS, p});
                Input::QueuePointerEvent({PointerEvent::Kind::RELEASE, p});
                break;
            // Neither moves the timeline's pointer (a release without a position stays where it was).
            case ScriptedEvent::Kind::REBASE:
                Input::QueuePointerEvent({PointerEvent::Kind::REBASE, {0, 0}});
                continue;
            case ScriptedEvent::Kind::KEY:
                Input::QueueKeyEvent(e.key);
                continue;
            // Resizes, clocks, pauses, resumes and quits are handled by the other methods.
            // `continue` goes on to the next event and skips the position update below, which
            // `break` would reach.
            default:
                continue;
        }
        LastPosition() = p;
    }
}

}  // namespace gp
