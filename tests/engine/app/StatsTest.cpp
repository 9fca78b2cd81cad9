// --stats: the frame-time counter drawn over the frame, and logged once a second when headless.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/EngineFixture.h"

namespace {

using gp::test::RunProcess;

// The default run is the control: it uses the same frame count and data directory without the
// flag, so a counter that logged regardless would be caught.
TEST(Stats, HeadlessRunsLogTheCounterOnceASecond) {
    gp::test::TempDir dir;
    // Headless frames are 1/60 s of the game's clock: 150 frames are two seconds and a half.
    const auto r = RunProcess(gp::test::GlitterpotExe(), {"--headless", "--stats", "--frames", "150",
                                                          "--data-dir", dir.Path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The pattern fixes the wording and the order of the timings but leaves the figures open,
    // since they differ from run to run.
    const std::regex line(
        R"(stats: [0-9.]+ fps at 60 Hz, [0-9]+ ticks/s, [0-9.]+ ms a frame: simulation [0-9.]+, )"
        R"(scene update [0-9.]+, )"
        R"(render [0-9.]+, UI [0-9.]+)");
    // Walking the regex iterator from the first match to the end counts the matches. A line with
    // different wording is not counted, so this checks the format as well as the number of lines.
    const auto lines =
        std::distance(std::sregex_iterator(r.output.begin(), r.output.end(), line), std::sregex_iterator());
    // At 60 frames to the second, 150 frames pass the marks at 60 and 120. The remaining 30 frames
    // do not fill another second, so they must not add a third line.
    EXPECT_EQ(lines, 2) << r.output;
    const auto plain = RunProcess(gp::test::GlitterpotExe(),
                                  {"--headless", "--frames", "150", "--data-dir", dir.Path().string()});
    EXPECT_EQ(plain.output.find("stats:"), std::string::npos) << "off by default";
}

TEST(Stats, TheCounterIsDrawnAtTheTopLeft) {
    gp::test::TempDir dir;
    // Both runs write the same shot.png, so the picture has to be in memory before the next run
    // replaces it. The checks in here are EXPECT because a fatal ASSERT cannot be used in a
    // function that returns a value.
    const auto shot = [&](bool stats) {
        std::vector<std::string> args = {"--headless",
                                         "--frames",
                                         "5",
                                         "--data-dir",
                                         dir.Path().string(),
                                         "--screenshot",
                                         (dir / "shot.png").string()};
        if (stats) args.push_back("--stats");
        const auto r = RunProcess(gp::test::GlitterpotExe(), args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::string error;
        auto img = gp::Image::LoadPng(dir / "shot.png", &error);
        EXPECT_TRUE(img) << error;
        return img ? *img : gp::Image();
    };
    const gp::Image with = shot(true), without = shot(false);
    // A run whose picture did not load hands back a default image, so the sizes are checked before
    // any pixels are averaged.
    ASSERT_GT(with.width, 0);
    ASSERT_GT(without.width, 0);
    // The counter's dark plate, from the top left corner.
    const gp::Color plate = with.MeanColor(4, 4, 60, 14), bare = without.MeanColor(4, 4, 60, 14);
    // The three channels are summed as a rough brightness. If the bare corner sums to 1.5, the
    // corner under the plate must stay below 1.05.
    EXPECT_LT(plate.r + plate.g + plate.b, 0.7f * (bare.r + bare.g + bare.b));
    const gp::Color below = with.MeanColor(4, 200, 60, 260), belowBare = without.MeanColor(4, 200, 60, 260);
    EXPECT_NEAR(below.r, belowBare.r, 0.02f) << "nothing else changes";
}

}  // namespace
