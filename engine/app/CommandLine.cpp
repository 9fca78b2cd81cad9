/*
 * Turns the argument list into EngineSettings, and writes the help text that describes the same
 * flags. Parse starts from the program's defaults and reads the arguments from left to right;
 * small strict parsers check each number and write their result only on success. The engine's
 * flags are tried first, then those the program declared. The first bad argument ends the reading
 * with an ERROR result, while help and version end it early with their own action.
 */
#include "engine/app/CommandLine.h"

#include <cstdint>

#include "engine/base/Numbers.h"

namespace gp {
namespace {

// A value on the command line is only digits (and for the frame time a decimal point): no blanks,
// signs or exponents. Read with from_chars, so the locale never changes what a value means.
bool AllDigits(const std::string& text, bool allowPoint) {
    // An empty text would pass the loop below, so it is refused here; this is what stops
    // "--frames=".
    if (text.empty()) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (allowPoint && c == '.'))) return false;
    }
    return true;
}

bool ParseLong(const std::string& text, long long min, long long* out) {
    long long v = 0;
    // The digit test runs first, so Numbers::Parse sees plain digits only. On failure *out is left
    // unwritten, and callers must not read it.
    if (!AllDigits(text, false) || Numbers::Parse(text, v) != Numbers::Result::OK || v < min) return false;
    *out = v;
    return true;
}

// Seeds use the full unsigned range, up to 18446744073709551615, which long long cannot hold. Zero
// is a valid seed.
bool ParseSeed(const std::string& text, std::uint64_t* out) {
    std::uint64_t v = 0;
    if (!AllDigits(text, false) || Numbers::Parse(text, v) != Numbers::Result::OK) return false;
    *out = v;
    return true;
}

bool ParseSeconds(const std::string& text, double* out) {
    double v = 0;
    // The range is above 0 up to and including 1: 0.02 and 1 pass, 0 and 1.5 do not.
    if (!AllDigits(text, true) || Numbers::Parse(text, v) != Numbers::Result::OK || v <= 0 || v > 1)
        return false;
    *out = v;
    return true;
}

// For "540x960" the x is at index 3, giving "540" and "960". Both outputs are written together at
// the end, so a bad height never leaves a new width behind.
bool ParseSize(const std::string& text, int* w, int* h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long long a, b;
    // The second part may be empty or hold another x, as in "540x" or "1x2x3"; the digit test in
    // ParseLong refuses both.
    if (!ParseLong(text.substr(0, x), 1, &a) || !ParseLong(text.substr(x + 1), 1, &b)) return false;
    // Checked while the values are still long long, so the casts to int below cannot overflow.
    if (a > 16384 || b > 16384) return false;
    *w = static_cast<int>(a);
    *h = static_cast<int>(b);
    return true;
}

// The program's own options for the help, after the engine's and laid out as they are: the flag
// and its value from column 3, the text from column 26.
std::string ProgramOptions(const ProgramFlags& flags) {
    // Counted from zero, so 25 characters come before the text in column 26.
    constexpr std::size_t TEXT_COLUMN = 25;
    std::string lines;
    for (const ProgramFlags::Flag& flag : flags.Declared()) {
        std::string line = "  " + flag.name + (flag.valueName.empty() ? "" : " " + flag.valueName);
        // At least two spaces part the flag from its text. A line of 11 characters gets 14 spaces;
        // one of 24 gets just two, and its text starts a little further right.
        line += line.size() + 2 <= TEXT_COLUMN ? std::string(TEXT_COLUMN - line.size(), ' ') : "  ";
        // A line break inside the help is followed by 25 spaces, so continued lines stay in the
        // text column.
        for (const char c : flag.help)
            line += c == '\n' ? "\n" + std::string(TEXT_COLUMN, ' ') : std::string(1, c);
        lines += line + "\n";
    }
    return lines;
}

}  // namespace

// The engine's part is fixed text, separate from the branches in Parse: a flag added there needs
// its line here too. Only the names, the default scene and the program's own flags come from the
// settings.
std::string CommandLine::Usage(const EngineSettings& defaults) {
    return "usage: " + defaults.appName +
           " [options]\n"
           "\n"
           "  --help                 show this text and exit\n"
           "  --version              show the version and exit\n"
           "  --data-dir DIR         where the save file and the log live\n"
           "                         (default: the per-user data folder, ~/.local/share/" +
           defaults.dataFolderName +
           ")\n"
           "  --headless             no window\n"
           "  --frames N             quit through the normal quit path after N frames\n"
           "  --fixed-dt SECONDS     fixed frame time (default 1/60 when headless, real time otherwise)\n"
           "  --seed N               seed of the shared random generator\n"
           "  --input FILE           scripted pointer timeline, or a recorded session (see README)\n"
           "  --record FILE          record the session's input to FILE, to replay it with --input\n"
           "  --state-digest N       also log the digest of the game's state every N ticks (it is\n"
           "                         always logged at quit)\n"
           "  --scene NAME           first scene" +
           (defaults.firstScene.empty() ? "" : " (default " + defaults.firstScene + ")") +
           "\n"
           "  --window WxH           window size in screen points, exactly (default: as at the last quit,\n"
           "                         else 540x960, smaller where that is over 85 % of the screen)\n"
           "  --screenshot PATH      write the last frame as a PNG\n"
           "  --screenshot-at F,...  also write frames F,... as PATH-F.png (needs --screenshot)\n"
           "  --stats                frame rate and milliseconds a frame on screen (logged each second\n"
           "                         when headless)\n"
           "  --assets-dir DIR       where the game's assets are (default: found automatically)\n" +
           ProgramOptions(defaults.programFlags);
}

CommandLineResult CommandLine::Parse(const std::vector<std::string>& args, const EngineSettings& defaults) {
    CommandLineResult r;
    r.settings = defaults;
    // Returns a copy of r, whose settings still hold the flags read so far; Application::Run
    // prints the error and exits without using them.
    auto fail = [&](std::string why) {
        r.action = CommandLineResult::Action::ERROR;
        r.error = std::move(why);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string value;
        bool hasInlineValue = false;
        // Only arguments that begin with two dashes are split, and at the first equals sign, so
        // "--data-dir=/a=b" gives the value "/a=b".
        if (flag.rfind("--", 0) == 0) {
            if (auto eq = flag.find('='); eq != std::string::npos) {
                value = flag.substr(eq + 1);
                flag = flag.substr(0, eq);
                hasInlineValue = true;
            }
        }
        // Fetches the flag's value, inline or from the next argument. Taking the next one moves i
        // forward, so the loop does not read it again as a flag. It is taken as it stands, even
        // when it begins with dashes.
        auto needValue = [&]() -> bool {
            // An inline value may be empty, as in "--scene="; callers refuse that by testing
            // value.empty() or through the digit test.
            if (hasInlineValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        // Returns at once: arguments after this one are not looked at, but a bad one before it has
        // already failed.
        if (flag == "--help" || flag == "-h") {
            r.action = CommandLineResult::Action::HELP;
            return r;
        } else if (flag == "--version") {
            if (hasInlineValue) return fail("--version takes no value");
            r.action = CommandLineResult::Action::VERSION;
            return r;
        } else if (flag == "--headless") {
            if (hasInlineValue) return fail("--headless takes no value");
            r.settings.headless = true;
        } else if (flag == "--data-dir") {
            // An empty path has to be refused, because Engine::Start takes an empty dataDir as a
            // request for the default folder.
            if (!needValue() || value.empty()) return fail("--data-dir needs a folder");
            r.settings.dataDir = value;
        } else if (flag == "--assets-dir") {
            if (!needValue() || value.empty()) return fail("--assets-dir needs a folder");
            r.settings.assetsDir = value;
        } else if (flag == "--frames") {
            long long n;
            if (!needValue()) return fail("--frames needs a number of frames");
            // The minimum of 1 matters: the frame loop treats 0 as no limit.
            if (!ParseLong(value, 1, &n))
                return fail("--frames needs a whole number of at least 1, not '" + value + "'");
            r.settings.frames = n;
        } else if (flag == "--fixed-dt") {
            double dt;
            if (!needValue()) return fail("--fixed-dt needs a frame time in seconds");
            if (!ParseSeconds(value, &dt))
                return fail("--fixed-dt needs seconds above 0 and at most 1, not '" + value + "'");
            // Setting this also makes the frame loop stop measuring real time, and
            // Engine::DisplayRate reports its inverse: 0.02 gives 50.
            r.settings.fixedDt = dt;
        } else if (flag == "--seed") {
            std::uint64_t seed;
            if (!needValue()) return fail("--seed needs a number");
            if (!ParseSeed(value, &seed))
                return fail("--seed needs a whole number from 0 to 2^64-1, not '" + value + "'");
            // The seed is optional in the settings, so a given 0 differs from no seed, which a
            // recording's header or the clock would fill in.
            r.settings.seed = seed;
        } else if (flag == "--input") {
            if (!needValue() || value.empty()) return fail("--input needs a file");
            r.settings.inputScript = value;
        } else if (flag == "--record") {
            if (!needValue() || value.empty()) return fail("--record needs a file");
            r.settings.recordFile = value;
        } else if (flag == "--state-digest") {
            long long n;
            if (!needValue()) return fail("--state-digest needs a number of ticks");
            if (!ParseLong(value, 1, &n))
                return fail("--state-digest needs a whole number of at least 1, not '" + value + "'");
            r.settings.stateDigestEvery = n;
        } else if (flag == "--scene") {
            if (!needValue() || value.empty()) return fail("--scene needs a scene name");
            r.settings.firstScene = value;
            // Tells a replay that the scene was chosen here, so the one in the recording's header
            // does not replace it.
            r.settings.sceneGiven = true;
        } else if (flag == "--window") {
            if (!needValue()) return fail("--window needs a size WxH");
            if (!ParseSize(value, &r.settings.windowWidth, &r.settings.windowHeight)) {
                return fail("--window needs a size like 540x960, not '" + value + "'");
            }
            // Likewise keeps a recording's window size from replacing this one.
            r.settings.windowSizeChosen = true;
        } else if (flag == "--screenshot") {
            if (!needValue() || value.empty()) return fail("--screenshot needs a file path");
            r.settings.screenshotPath = value;
        } else if (flag == "--screenshot-at") {
            if (!needValue() || value.empty())
                return fail("--screenshot-at needs frame numbers like 120,300");
            // A repeated flag, or a list in the defaults, is replaced rather than added to.
            r.settings.screenshotFrames.clear();
            std::size_t start = 0;
            // For "120,300" the first pass takes "120" and moves start to 4; the second finds no
            // further comma, takes "300" and stops.
            for (;;) {
                const std::size_t comma = value.find(',', start);
                const std::string item =
                    value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                long long frame;
                // An empty item, from a doubled or trailing comma, fails here, since ParseLong
                // refuses empty text.
                if (!ParseLong(item, 1, &frame)) {
                    return fail(
                        "--screenshot-at needs frame numbers of at least 1 separated by commas, not '" +
                        value + "'");
                }
                r.settings.screenshotFrames.push_back(frame);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (flag == "--stats") {
            if (hasInlineValue) return fail("--stats takes no value");
            // Reached after all the engine's names, so a program flag with the same name as an
            // engine flag would never be seen here.
            r.settings.stats = true;
        } else if (const ProgramFlags::Flag* own = defaults.programFlags.Find(flag)) {
            // The program's own flag, by the same rules as the engine's.
            switch (own->kind) {
                case ProgramFlags::Kind::SWITCH:
                    if (hasInlineValue) return fail(flag + " takes no value");
                    break;
                case ProgramFlags::Kind::COUNT: {
                    // Only serves the check; what is stored below is the text of the value, not
                    // this number.
                    long long n;
                    if (!needValue()) return fail(flag + " needs " + own->needs);
                    if (!ParseLong(value, 1, &n)) {
                        return fail(flag + " needs a whole number of at least 1, not '" + value + "'");
                    }
                    break;
                }
                case ProgramFlags::Kind::TEXT:
                    if (!needValue() || value.empty()) return fail(flag + " needs " + own->needs);
                    break;
            }
            // Written to the result's copy of the flags; the caller's defaults stay unchanged.
            r.settings.programFlags.Set(flag,
                                        own->kind == ProgramFlags::Kind::SWITCH ? std::string() : value);
        } else {
            // Quotes the argument as typed, with any inline value. Here i still points at it,
            // since needValue has not been called.
            return fail("unknown option '" + args[i] + "' (see --help)");
        }
    }
    // Checked after the loop so that the two flags may come in either order; a path from the
    // defaults also satisfies it.
    if (!r.settings.screenshotFrames.empty() && r.settings.screenshotPath.empty()) {
        return fail("--screenshot-at needs --screenshot PATH to name the files");
    }
    return r;
}

}  // namespace gp
