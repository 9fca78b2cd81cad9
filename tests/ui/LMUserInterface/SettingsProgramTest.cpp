// The program itself, headless on the showcase with a scripted pointer, as a player would try it:
// the settings button opens the pop-up, the sound switch and the sound widget change the switches,
// and after a restart the pop-up and the widget show what was chosen. Read from the last frame
// (540 x 960) and the save file.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/Image.h"
#include "tests/core/StartupTestSupport.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/support/EngineFixture.h"

namespace {

using gp::Color;
using gp::test::MeanAround;
using gp::test::Near;

// Pixels from the bottom left at 540 x 960.
constexpr float SETTINGS_X = 482, SETTINGS_Y = 787;  // the settings button
constexpr float WIDGET_X = 90, WIDGET_Y = 787;       // the sound widget
constexpr float SWITCH_X = 391, SWITCH_Y = 550;      // the pop-up's sound switch
constexpr float CLOSE_X = 270, CLOSE_Y = 330;        // the pop-up's close button
// The switch's left part: its knob when off, its green track when on.
constexpr float SWITCH_LEFT_X = 350;

const Color WHITE(1, 1, 1);
const Color GREEN(0.235f, 0.784f, 0.549f);  // #3CC88C: the switch on, the widget on
const Color GREY(0.478f, 0.439f, 0.533f);   // #7A7088: the widget off
const float UNDER_DIM = 1 - 0x70 / 255.0f;  // what shows through the pop-up's shade

Color Dimmed(Color c) { return Color(c.r * UNDER_DIM, c.g * UNDER_DIM, c.b * UNDER_DIM); }

class SettingsProgramTest : public ::testing::Test {
protected:
    // Runs the showcase for `frames` frames with `script` and returns its last frame.
    gp::Image Run(const std::string& name, int frames, const std::string& script) {
        m_dir.Write(name + ".txt", script);
        const auto png = m_dir / (name + ".png");
        const auto run =
            gp::test::RunProcess(gp::test::GlitterpotExe(),
                                 {"--headless", "--scene", "Showcase", "--window", "540x960", "--frames",
                                  std::to_string(frames), "--input", (m_dir / (name + ".txt")).string(),
                                  "--screenshot", png.string(), "--data-dir", (m_dir / "data").string()});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
        auto img = gp::Image::LoadPng(png);
        if (!img) {
            ADD_FAILURE() << "no screenshot";
            return gp::Image{};
        }
        return *img;
    }
    static std::string Tap(int frame, float x, float y) {
        return std::to_string(frame) + " tap " + std::to_string(int(x)) + " " + std::to_string(int(y)) + "\n";
    }

    gp::test::TempDir m_dir;
};

TEST_F(SettingsProgramTest, TheSwitchesChangeByTapAndShowTheSameAfterARestart) {
    // Open the settings, switch sound effects off, close, then switch everything off with the widget.
    gp::Image img = Run("first", 130,
                        Tap(10, SETTINGS_X, SETTINGS_Y) + Tap(40, SWITCH_X, SWITCH_Y) +
                            Tap(75, CLOSE_X, CLOSE_Y) + Tap(100, WIDGET_X, WIDGET_Y));
    EXPECT_TRUE(Near(MeanAround(img, WIDGET_X - 50, WIDGET_Y, 3), GREY, 0.05f))
        << "the widget shows off, with no pop-up shading it";
    const auto audio = startuptest::StoredTable(m_dir / "data" / "prefs.sqlite3", "Audio");
    ASSERT_TRUE(audio);
    EXPECT_EQ(*audio, (LMCore::SaveData::JsonObject{{"MUSIC_ENABLED", LMCore::SaveData::JsonValue(0)},
                                                    {"SFX_ENABLED", LMCore::SaveData::JsonValue(0)}}));

    // The next run: the pop-up's switch and the widget both show off.
    img = Run("restart", 40, Tap(10, SETTINGS_X, SETTINGS_Y));
    EXPECT_TRUE(Near(MeanAround(img, SWITCH_LEFT_X, SWITCH_Y, 3), WHITE, 0.05f))
        << "the knob on the left: off";
    EXPECT_TRUE(Near(MeanAround(img, WIDGET_X - 50, WIDGET_Y, 3), Dimmed(GREY), 0.05f));

    // The widget turns both back on, and the settings show it.
    img = Run("widget", 50, Tap(10, WIDGET_X, WIDGET_Y) + Tap(20, SETTINGS_X, SETTINGS_Y));
    EXPECT_TRUE(Near(MeanAround(img, SWITCH_LEFT_X, SWITCH_Y, 3), GREEN, 0.05f)) << "the green track: on";
    EXPECT_TRUE(Near(MeanAround(img, WIDGET_X - 50, WIDGET_Y, 3), Dimmed(GREEN), 0.05f));
}

}  // namespace
