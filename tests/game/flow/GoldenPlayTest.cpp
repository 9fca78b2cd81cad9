// The golden plays: recordings of a person's play (tests/data/golden, made by
// tools/replay/golden.py with --record), replayed by the game itself headless. A change that
// alters how the game plays (a pot that pours or moves otherwise, other physics, other saves)
// changes the state's digest at some tick; the failure says where, and how to re-record when the
// change is meant.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace {

// Replays each recording in a child process and compares the state digests it prints with the
// expected file of the same name. Recordings() lists the folder to make the test parameters; for
// each one, ReadExpected loads the recorded results, Parse picks the digests and level completions
// out of the program's output, and the test looks for the first tick that differs. A play passes
// only if the per-tick digests, the end and the completions all agree; otherwise one message
// gathers the differences.
const std::filesystem::path GOLDEN = std::filesystem::path(GP_SOURCE_DIR) / "tests" / "data" / "golden";
const char* RERECORD = "tools/replay/golden.py --game build/release/glitterpot";

// Index 0 of ticks belongs to tick 1. Only finalDigest is kept at full length, for the comparison
// at the end.
struct Expected {
    long long finalTick = 0;
    std::string finalDigest;
    std::vector<long long> completions;
    std::vector<std::string> ticks;  // the low 32 bits of the digest at tick 1, 2, ...
};

// A file that cannot be opened leaves finalTick at 0, which the test rejects before it runs the
// game.
Expected ReadExpected(const std::filesystem::path& file) {
    Expected e;
    std::ifstream in(file);
    std::string line;
    bool inTicks = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        // Checked before the keywords: after the "ticks" line each remaining entry is a digest, so
        // "final" and "complete" lines must come earlier in the file.
        if (inTicks) {
            e.ticks.push_back(word);
        } else if (word == "final") {
            words >> e.finalTick >> e.finalDigest;
        } else if (word == "complete") {
            long long t = 0;
            words >> t;
            e.completions.push_back(t);
        } else if (word == "ticks") {
            inTicks = true;
        }
    }
    return e;
}

// Both maps are filled from the same line, so they hold the same ticks, and their order makes the
// last entry the highest tick reported.
struct Replayed {
    std::map<long long, std::string> digests;  // tick -> the 16 hex digits
    std::map<long long, std::string> lines;    // tick -> the whole state line
    std::vector<long long> completions;
};

Replayed Parse(const std::string& output) {
    Replayed r;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (auto at = line.find("state: tick "); at != std::string::npos) {
            // "state: tick 2120, digest 3f2a9c0112345678 (...)"
            const std::size_t d = line.find(", digest ", at);
            if (d == std::string::npos) continue;
            // The offsets are the lengths of the markers: 12 for "state: tick " and 9 for ",
            // digest ". In the example above, with the marker at 0, d is 16, so 16 - 12 = 4
            // characters give 2120, and the digest starts at 25.
            const long long tick = std::stoll(line.substr(at + 12, d - at - 12));
            r.digests[tick] = line.substr(d + 9, 16);
            r.lines[tick] = line.substr(at);
        } else if (auto c = line.find("level complete: "); c != std::string::npos) {
            // stoll stops at the first character that is not a digit, so text after the tick does
            // no harm.
            if (auto t = line.find(", at tick "); t != std::string::npos)
                r.completions.push_back(std::stoll(line.substr(t + 10)));
        }
    }
    return r;
}

// Ticks 120 and 340 become "120, 340"; an empty list becomes "none", so the failure message never
// has a blank there.
std::string Join(const std::vector<long long>& ticks) {
    std::string out;
    for (const long long t : ticks) out += (out.empty() ? "" : ", ") + std::to_string(t);
    return out.empty() ? "none" : out;
}

class GoldenPlay : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenPlay, ReplaysAsRecorded) {
    const std::string name = GetParam();
    const std::filesystem::path rec = GOLDEN / (name + ".rec");
    const Expected expected = ReadExpected(GOLDEN / (name + ".expected"));
    ASSERT_GT(expected.finalTick, 0) << name << ".expected has no final digest";
    // One digest for each tick up to the last: the loop below indexes ticks with t - 1 and relies
    // on this.
    ASSERT_EQ(static_cast<long long>(expected.ticks.size()), expected.finalTick) << name << ".expected";

    // A new, empty data directory for each play, so that no earlier save can change the start.
    gp::test::TempDir data;
    gp::test::ProcessLimits limits;
    limits.timeoutSeconds = 600;
    const gp::test::ProcessResult run = gp::test::RunProcess(
        gp::test::GlitterpotExe(),
        {"--headless", "--data-dir", data.Path().string(), "--assets-dir",
         std::string(GP_SOURCE_DIR) + "/assets", "--input", rec.string(), "--state-digest", "1"},
        {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"}, limits);
    // Shows the last 4000 characters at most; the size check keeps the unsigned subtraction from
    // wrapping on shorter output.
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
    // Another version may replay it, but nothing else of the start may differ: a new save, and
    // the seed, window and scene of its header.
    if (const auto at = run.output.find("replay: "); at != std::string::npos) {
        const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
        EXPECT_EQ(line.find("save data"), std::string::npos) << line;
        EXPECT_EQ(line.find(" for "), std::string::npos) << line;
    }
    const Replayed got = Parse(run.output);

    // The first tick whose state differs, if any.
    long long differs = 0;
    for (long long t = 1; t <= expected.finalTick; ++t) {
        const auto it = got.digests.find(t);
        // A tick that was not reported counts as a difference. Otherwise the last 8 of the 16
        // digits are compared: 3f2a9c0112345678 is checked as 12345678.
        if (it == got.digests.end() ||
            it->second.substr(8) != expected.ticks[static_cast<std::size_t>(t - 1)]) {
            differs = t;
            break;
        }
    }
    const auto last = got.digests.rbegin();
    // Catches what the loop cannot: a difference in the upper half of the final digest, or a run
    // that goes on past the recorded end. With a recorded end of 2120, a state line for 2121 fails
    // here even if all earlier ticks match. The rend() test comes first because there may be no
    // state line to dereference.
    const bool sameEnd = last != got.digests.rend() && last->first == expected.finalTick &&
                         last->second == expected.finalDigest;
    if (differs == 0 && sameEnd && got.completions == expected.completions) return;

    std::ostringstream why;
    why << "the golden play " << rec.filename().string() << " plays differently from its recording:\n";
    // differs stays 0 when only the end or the completions disagree; the message then names no
    // tick here and leaves it to the lines below.
    if (differs > 0) {
        const auto line = got.lines.find(differs);
        why << "  the state first differs at tick " << differs << ": expected ..."
            << expected.ticks[static_cast<std::size_t>(differs - 1)] << ", got "
            << (line == got.lines.end() ? "no state (the run ended before)" : line->second) << "\n";
    }
    why << "  levels completed at ticks " << Join(got.completions) << "; recorded "
        << Join(expected.completions) << "\n";
    why << "  at the end: " << (last == got.digests.rend() ? "no state line" : got.lines.at(last->first))
        << "; recorded tick " << expected.finalTick << ", digest " << expected.finalDigest << "\n";
    why << "If the game is meant to play differently now (an intended change of feel, named in the commit),\n"
           "re-record the golden plays from the checkout and commit them with the change:\n  "
        << RERECORD << "\nOtherwise this is a regression (README, \"Golden plays\").";
    ADD_FAILURE() << why.str();
}

std::vector<std::string> Recordings() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(GOLDEN)) {
        if (entry.path().extension() == ".rec") names.push_back(entry.path().stem().string());
    }
    // Directory iteration has no specified order; sorting keeps the order of the tests the same
    // from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Recordings, GoldenPlay, ::testing::ValuesIn(Recordings()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "avocado-by-hand" becomes "avocado_by_hand". The names
                             // must also stay unique: two recordings that differ only in
                             // punctuation would clash.
                             std::string n = info.param;
                             for (char& c : n) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // char values.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return n;
                         });

// The replay suite takes whatever recordings it finds, so a deleted one would drop out without a
// failure; this test requires these three by name, each with its expected file.
TEST(GoldenPlays, ThereAreThePlaysTheReadmeNames) {
    const std::vector<std::string> names = Recordings();
    for (const char* name : {"avocado-by-hand", "level-change", "template-showcase"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        EXPECT_TRUE(std::filesystem::exists(GOLDEN / (std::string(name) + ".expected"))) << name;
    }
}

}  // namespace
