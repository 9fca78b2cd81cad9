// The scene TemplateShowcase: its page laid out legibly at 540 x 960 with the scripted taps on
// their buttons, then the program itself, headless, tapped through a timeline: money, upgrade
// levels, XP and gems change as the buttons say, a second run keeps them, and a game closed for
// two hours pays its offline earnings at the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/SaveData/BucketRecord.h"
#include "core/SaveData/JsonSerializer.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Image.h"
#include "engine/scene/Find.h"
#include "engine/scene/SceneRuntime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/core/StartupTestSupport.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using LMCore::SaveData::JsonValue;

// Where the timelines tap, in pixels from the bottom left at 540 x 960, and the button each hits.
struct Tap {
    const char* button;
    int x, y;
};
const Tap COINS{"Row1/Bank/AddCoins", 198, 816};
const Tap AWAY{"Row1/Offline/Away", 405, 816};
const Tap BUY_INCOME{"Upgrades/Income", 135, 730};
const Tap BUY_TAP{"Upgrades/Tap", 405, 730};
const Tap XP{"XP/AddXP", 480, 616};
const Tap SCORE{"Row4/Score/AddScore", 72, 398};
const Tap END_RUN{"Row4/Score/EndRun", 190, 398};
const Tap COLLECT{"Panel/Collect", 270, 357};  // on the offline-earnings pop-up, once its intro is over

std::string At(int frame, const Tap& tap) {
    return std::to_string(frame) + " tap " + std::to_string(tap.x) + " " + std::to_string(tap.y) + "\n";
}

fs::path SourceAssets() { return fs::path(GP_SOURCE_DIR) / "assets"; }

gp::GameObject* Named(const std::string& path) {
    gp::GameObject* found = nullptr;
    gp::SceneRuntime::ForEachObject([&](gp::GameObject* go) {
        const std::string p = go->GetPath();
        if (!found && p.size() >= path.size() && p.compare(p.size() - path.size(), path.size(), path) == 0)
            found = go;
    });
    return found;
}

class TemplateShowcaseLayout : public gp::test::EngineTest {};

// The program on `data`, with a timeline; returns what it printed.
std::string RunShowcase(const fs::path& data, const std::string& timeline, int frames,
                        const fs::path& screenshot = {}) {
    const fs::path script = data.parent_path() / "timeline.txt";
    { std::ofstream(script) << timeline; }
    std::vector<std::string> args = {"--headless",
                                     "--scene",
                                     "TemplateShowcase",
                                     "--window",
                                     "540x960",
                                     "--frames",
                                     std::to_string(frames),
                                     "--seed",
                                     "3",
                                     "--data-dir",
                                     data.string(),
                                     "--input",
                                     script.string()};
    if (!screenshot.empty()) {
        args.push_back("--screenshot");
        args.push_back(screenshot.string());
    }
    const auto run = gp::test::RunProcess(gp::test::GlitterpotExe(), args, {"SDL_VIDEODRIVER=offscreen"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.output;
}

LMCore::SaveData::JsonObject Bucket(const fs::path& data) {
    auto table = startuptest::StoredTable(data / "prefs.sqlite3", "BUCKET_GAMEPLAYSUBMODULE");
    EXPECT_TRUE(table);
    return table.value_or(LMCore::SaveData::JsonObject{});
}

// A stored value of the game's bucket as its JSON text ("none" when absent).
std::string Stored(const fs::path& data, const std::string& key) {
    const auto table = Bucket(data);
    auto it = table.find(key);
    return it == table.end() ? "none" : LMCore::SaveData::JsonSerializer::JsonEncode(it->second);
}

// As if the game had been closed `seconds` earlier: the stored time of leaving moves back.
void LeftEarlier(const fs::path& data, std::int32_t seconds) {
    LMCore::SaveData::JsonObject table = Bucket(data);
    const std::int32_t* stamp = table["while_away_time_stamp"].As<std::int32_t>();
    ASSERT_TRUE(stamp) << "the quit stored the time";
    table["while_away_time_stamp"] = JsonValue(*stamp - seconds);
    gp::PrefStore store(data / "prefs.sqlite3");
    // The table itself is a valid entry too (the store writes it compressed again at its next save).
    store.SetString("BUCKET_GAMEPLAYSUBMODULE",
                    LMCore::SaveData::JsonSerializer::JsonEncode(JsonValue(table)));
    ASSERT_TRUE(store.Flush());
}

}  // namespace

TEST_F(TemplateShowcaseLayout, EveryLabelFitsAndTheTimelinesTapTheirButtons) {
    gp::EngineSettings s = m_settings;
    s.assetsDir = SourceAssets();
    s.firstScene = "TemplateShowcase";
    s.renderHeadless = true;  // labels are laid out when they are drawn
    StartEngine(s);
    if (!gp::Window::HasGraphics()) GTEST_SKIP() << "no GL context under the offscreen driver";
    Frame(90);
    gp::ui::Canvas::ForceUpdateCanvases();
    std::vector<std::string> unfit;
    int labels = 0;
    gp::SceneRuntime::ForEachObject([&](gp::GameObject* go) {
        auto* text = go->GetComponent<gp::ui::Text>();
        if (!text || !go->IsActiveInHierarchy() || text->GetText().empty()) return;
        ++labels;
        if (!text->GetLayout().fits || text->GetPixelSize() < 14)
            unfit.push_back(go->GetPath() + " \"" + text->GetText() + "\" at " +
                            std::to_string(text->GetPixelSize()) + " px");
    });
    EXPECT_GT(labels, 40);
    EXPECT_TRUE(unfit.empty()) << "cut off or too small to read: " << testing::PrintToString(unfit);

    for (const Tap& tap : {COINS, AWAY, BUY_INCOME, BUY_TAP, XP, SCORE, END_RUN}) {
        gp::GameObject* button = Named("Canvas/Page/" + std::string(tap.button));
        ASSERT_TRUE(button) << tap.button;
        const gp::ui::Rect r = button->GetComponent<gp::ui::RectTransform>()->GetScreenRect();
        EXPECT_TRUE(tap.x > r.x + 4 && tap.x < r.x + r.width - 4 && tap.y > r.y + 4 &&
                    tap.y < r.y + r.height - 4)
            << tap.button << " is at " << r.x << ", " << r.y << " " << r.width << " x " << r.height;
    }
}

TEST_F(TemplateShowcaseLayout, TouchingTheWorldShowsWhatTheTouchComponentsReport) {
    StartWithGameAssets("TemplateShowcase");
    Frame(3);
    auto label = [] { return Named("Canvas/Page/TouchArea/Touch")->GetComponent<gp::ui::Text>()->GetText(); };
    EXPECT_EQ(label(), "Touch: none   Swipe: none");
    using Kind = gp::PointerEvent::Kind;
    gp::Input::QueuePointerEvent({Kind::PRESS, {100, 120}});
    Frame(1);
    EXPECT_EQ(label(), "Touch: down   Swipe: none");
    gp::Input::QueuePointerEvent({Kind::MOVE, {250, 130}});
    Frame(1);
    gp::Input::QueuePointerEvent({Kind::RELEASE, {400, 140}});
    Frame(1);
    EXPECT_EQ(label(), "Touch: up   Swipe: right");
}

TEST(TemplateShowcaseProgram, TapsChangeMoneyUpgradesAndXPAndASecondRunKeepsThem) {
    gp::test::TempDir dir;
    const fs::path data = dir / "data";
    // A purchase without the money (refused), three taps of 100 coins (and a gem each), Income
    // bought for 100, three awards of 40 XP, a run of 20 points.
    std::string timeline = At(10, BUY_TAP) + At(20, COINS) + At(30, COINS) + At(40, COINS) +
                           At(60, BUY_INCOME) + At(80, XP) + At(90, XP) + At(100, XP) + At(110, SCORE) +
                           At(120, SCORE) + At(130, END_RUN);
    const fs::path first = dir / "first.png";
    RunShowcase(data, timeline, 600, first);
    EXPECT_EQ(Stored(data, "simple_bank_money"), "\"200\"") << "300 earned, 100 spent";
    EXPECT_EQ(Stored(data, "upgrade_manager_upgradeIncome"), "1");
    EXPECT_EQ(Stored(data, "upgrade_purchasedIncome"), "1");
    EXPECT_EQ(Stored(data, "upgrade_unafford_costIncome"), "0");
    EXPECT_EQ(Stored(data, "upgrade_manager_upgradeTap"), "none") << "the first tap could not pay for it";
    {
        gp::PrefStore prefs(data / "prefs.sqlite3");
        EXPECT_EQ(prefs.GetInt("current_level", -1), 1) << "100 XP leaves level 0";
        EXPECT_EQ(prefs.GetInt("current_xp", -1), 120);
        EXPECT_EQ(prefs.GetString("Resource_Gems"), "3");
        EXPECT_EQ(prefs.GetInt("bestScoreDetaulf", -1), 20) << "the run of 20 became the best";
    }
    const auto img = gp::Image::LoadPng(first);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 540);
    EXPECT_EQ(img->height, 960);
    const gp::Color CREAM(1.0f, 0.957f, 0.902f), TEAL(0.31f, 0.604f, 0.639f), BLUE(0.235f, 0.549f, 0.902f);
    EXPECT_TRUE(gp::test::Near(gp::test::MeanAround(*img, 16, 860, 3), CREAM, 0.03f)) << "the bank's panel";
    EXPECT_TRUE(gp::test::Near(gp::test::MeanAround(*img, 16, 700, 3), BLUE, 0.05f))
        << "an upgrade that can be bought (200 coins left, Tap costs 200)";
    EXPECT_TRUE(gp::test::Near(gp::test::MeanAround(*img, 30, 40, 4), TEAL, 0.05f))
        << "the world below the page";

    // The second run starts from the stored values and adds to them.
    const std::string output = RunShowcase(data, At(20, COINS), 60);
    EXPECT_NE(
        output.find(
            "Template showcase: 200 coins, Income level 1, Tap level 0, XP level 1 (120 XP), best score 20"),
        std::string::npos)
        << output;
    EXPECT_EQ(Stored(data, "simple_bank_money"), "\"300\"");
}

TEST(TemplateShowcaseProgram, AGameClosedForTwoHoursPaysItsOfflineEarningsAtTheNextStart) {
    gp::test::TempDir dir;
    const fs::path data = dir / "data";
    RunShowcase(data, At(20, COINS) + At(30, COINS) + At(60, BUY_INCOME),
                90);  // 100 coins left, Income at 15 a minute
    LeftEarlier(data, 2 * 3600 + 30);

    const fs::path shot = dir / "popup.png";
    RunShowcase(data, "", 40, shot);  // the pop-up is up at once; it is not collected
    const auto img = gp::Image::LoadPng(shot);
    ASSERT_TRUE(img);
    EXPECT_TRUE(
        gp::test::Near(gp::test::MeanAround(*img, 120, 440, 6), gp::Color(1.0f, 0.957f, 0.902f), 0.03f))
        << "the pop-up's panel over the page";
    EXPECT_EQ(Stored(data, "simple_bank_money"), "\"100\"") << "nothing paid without the collect";

    LeftEarlier(data, 3 * 3600);
    RunShowcase(data, At(40, COLLECT), 90);
    EXPECT_EQ(Stored(data, "simple_bank_money"), "\"1900\"") << "at most 120 minutes, at 15 a minute";

    // In the page, "Spend 2 h away" does the same through a pause and the clock seam.
    RunShowcase(data, At(20, AWAY) + At(60, COLLECT), 90);
    EXPECT_EQ(Stored(data, "simple_bank_money"), "\"3700\"");
}
