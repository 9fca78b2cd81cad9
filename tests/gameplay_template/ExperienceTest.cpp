// Experience tables in both modes, the manager's announcements and saving, and the progress bar.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/base/Errors.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay_template/Experience/ExpData.h"
#include "gameplay_template/Experience/Experience.h"
#include "gameplay_template/Experience/ExperienceManager.h"
#include "gameplay_template/Experience/ExperienceWidget.h"
#include "tests/gameplay_template/TemplateFixture.h"

using LMGameplay::ExpData;
using LMGameplay::Experience;
using LMGameplay::ExperienceManager;

namespace {

// Rewards follow the row number, 10 for level 0, 20 for level 1 and so on, so a reward read from
// the wrong row is noticed.
std::shared_ptr<ExpData> Table(std::vector<std::int32_t> targets) {
    auto data = std::make_shared<ExpData>();
    for (std::size_t i = 0; i < targets.size(); ++i)
        data->levelData.push_back({targets[i], static_cast<std::int32_t>(10 * (i + 1))});
    return data;
}

class ExperienceTest : public templatetest::TemplateTest {
protected:
    // A holder on an object of its own, with a table, not yet initialised by the test.
    Experience& Holder(std::vector<std::int32_t> targets, bool accumulative) {
        gp::GameObject* go = gp::GameObject::Create("Holder");
        Experience* xp = go->AddComponent<Experience>();
        // The table goes in before Init, which checks the level against it. Level 0 is accepted
        // even for an empty table, which one of the tests relies on.
        xp->SetXPData(Table(std::move(targets)));
        xp->SetAccumulative(accumulative);
        xp->Init(0, 0);
        return *xp;
    }
};

// The manager and its holder, the table as an asset, and a bar with two labels.
const char* MANAGER = R"({"name": "XP", "active": false, "components": [
    {"type": "LMGameplay.Experience", "fields": {"m_xpData": "Data/Experience/ShowcaseLevels"}},
    {"type": "LMGameplay.ExperienceManager", "fields": {"m_saveBetweenBoots": true}}]})";
// The bar also starts inactive, so that a test can wake the manager first and the widget finds one
// to read. The two labels are children, addressed by their path from the bar.
const char* BAR =
    R"({"name": "Bar", "active": false, "components": [{"type": "Image", "fields": {"m_type": "FILLED"}},
    {"type": "LMGameplay.ExperienceWidget", "fields": {"m_progressImage": {"ref": "Bar", "component": "Image"},
     "m_levelText": {"ref": "Bar/Level"}, "m_nextLevelText": {"ref": "Bar/Next"}, "m_prefix": "Lv"}}],
    "children": [{"name": "Level", "components": [{"type": "Text"}]}, {"name": "Next", "components": [{"type": "Text"}]}]})";

}  // namespace

TEST_F(ExperienceTest, OneAwardRaisesOneLevelInEitherMode) {
    // Both tables describe the same climb. Accumulative targets are totals: 110 XP stays 110 and
    // is 10 into the 150 between 100 and 250. Per level, the 100 is taken off on rising, and the
    // remaining 10 counts towards a target of 150.
    const struct {
        bool accumulative;
        std::vector<std::int32_t> targets;
        int xpAfter;
        float progress;
    } modes[] = {
        {true, {100, 250, 450}, 110, 10.0f / 150.0f},
        {false, {100, 150, 200}, 10, 10.0f / 150.0f},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.accumulative ? "accumulative" : "per level");
        Experience& xp = Holder(m.targets, m.accumulative);
        xp.Init(0, 90);
        // The result tells whether a level was gained, not whether XP was taken: at 90 of 100 an
        // award of 0 gains nothing. Further down, an award of 0 does return true, because the XP
        // already held is past the next target.
        EXPECT_FALSE(xp.GiveXP(0));
        EXPECT_TRUE(xp.GiveXP(20));
        EXPECT_EQ(xp.Level(), 1);
        EXPECT_EQ(xp.CurrentXP(), m.xpAfter);
        EXPECT_NEAR(xp.CurrentXPNormalized(), m.progress, 1e-6);
        EXPECT_EQ(xp.GetReward(-99), 20) << "the reward of the current level";
    }

    Experience& big = Holder({100, 250, 450}, true);
    // 1000 is beyond all three targets, yet the level moves from 0 to 1 only. Level 2 is the last
    // row of the table, so after the second award no rise is left.
    EXPECT_TRUE(big.GiveXP(1000));
    EXPECT_EQ(big.Level(), 1) << "one level per award";
    EXPECT_TRUE(big.GiveXP(0));
    EXPECT_EQ(big.Level(), 2) << "each further award raises one more";
    EXPECT_FALSE(big.GiveXP(1)) << "the top of the table: no level beyond it";
    EXPECT_EQ(big.Level(), 2);
    EXPECT_EQ(big.CurrentXP(), 1001) << "the XP still adds up";
    // Only a lower bound is checked, because the last row has no next level to measure against;
    // how far above 1 the value may go is left open.
    EXPECT_GE(big.CurrentXPNormalized(), 1.0f) << "a full bar, not a division by zero";

    Experience& down = Holder({100, 250}, true);
    down.GiveXP(120);
    EXPECT_FALSE(down.GiveXP(-500));
    EXPECT_EQ(down.Level(), 1) << "a negative award never lowers the level";
    EXPECT_EQ(down.CurrentXP(), -380);
    EXPECT_EQ(down.CurrentXPNormalized(), 0.0f) << "below the level's start the bar stands empty";
    Experience& perLevel = Holder({100, 250}, false);
    perLevel.GiveXP(-30);
    EXPECT_EQ(perLevel.CurrentXP(), -30);
    EXPECT_EQ(perLevel.CurrentXPNormalized(), 0.0f);
    // -30 and 80 make 50, half of the first target of 100: the debt was kept in the XP, and only
    // the displayed progress stopped at 0.
    perLevel.GiveXP(80);
    EXPECT_NEAR(perLevel.CurrentXPNormalized(), 0.5f, 1e-6) << "and fills again as the XP is earned back";
}

TEST_F(ExperienceTest, AnEmptyTableTakesNoXPAndABadLevelIsRefused) {
    Experience& none = Holder({}, true);
    EXPECT_EQ(none.MaxLevel(), 0);
    // With no rows the award is dropped and the XP stays 0, unlike at the top of a filled table,
    // where it still adds up.
    EXPECT_FALSE(none.GiveXP(50));
    EXPECT_EQ(none.CurrentXP(), 0);
    EXPECT_EQ(none.CurrentXPNormalized(), 0.0f);
    EXPECT_EQ(none.GetReward(0), 0);

    Experience& xp = Holder({100, 250}, true);
    // Level 1 is the last row of this table and 2 is one past it. Starting from values other than
    // the defaults makes a half-done Init visible: the refused calls carry 5 XP, which must not
    // replace the 120.
    xp.Init(1, 120);
    EXPECT_THROW(xp.Init(2, 5), gp::IndexError);
    EXPECT_THROW(xp.Init(-1, 5), gp::IndexError);
    EXPECT_EQ(xp.Level(), 1) << "a refused Init changes nothing";
    EXPECT_EQ(xp.CurrentXP(), 120);
}

TEST_F(ExperienceTest, TheManagerAnnouncesLevelUpsBeforeProgressAndKeepsThemBetweenBoots) {
    Boot({MANAGER});
    Object("XP")->SetActive(true);
    static std::vector<std::string> heard;
    heard.clear();
    // Each callback notes the stored level at the moment it is called, with -1 for a missing key,
    // so the list shows the order of saving as well as the order of the events.
    auto onLevel = +[](std::int32_t level, std::int32_t reward) {
        heard.push_back("level " + std::to_string(level) + " reward " + std::to_string(reward) + " stored " +
                        std::to_string(gp::Prefs::GetInt("current_level", -1)));
    };
    auto onProgress = +[](float progress) {
        heard.push_back("progress " + std::to_string(int(progress * 1000)) + " level stored " +
                        std::to_string(gp::Prefs::GetInt("current_level", -1)));
    };
    ExperienceManager::LevelUp.Subscribe(onLevel);
    ExperienceManager::XPChanged.Subscribe(onProgress);
    ExperienceManager& manager = *ExperienceManager::Instance();
    ASSERT_EQ(manager.MaxLevel(), 5);  // the showcase's table: 100, 250, 450, 700, 1000
    // 90 of 100 is reported as 900 thousandths. The next 20 make 110: level 1, then 10 of 150, cut
    // to 66. The level is still unstored during LevelUp but reads 1 during the progress call, so
    // it is saved between the two.
    manager.GiveXP(90);
    manager.GiveXP(20);
    ExperienceManager::LevelUp.Unsubscribe(onLevel);
    ExperienceManager::XPChanged.Unsubscribe(onProgress);
    EXPECT_EQ(heard, (std::vector<std::string>{"progress 900 level stored -1", "level 1 reward 20 stored -1",
                                               "progress 66 level stored 1"}));
    EXPECT_EQ(gp::Prefs::GetInt("current_xp", -1), 110);

    Restart();
    // The object comes back inactive after the restart, so it has to be woken again before
    // Instance() is used.
    Object("XP")->SetActive(true);
    EXPECT_EQ(ExperienceManager::Instance()->Level(), 1);
    EXPECT_EQ(ExperienceManager::Instance()->CurrentXP(), 110);
}

TEST_F(ExperienceTest, AManagerWithoutAnExperienceBesideItFailsWithAMissingReference) {
    gp::GameObject* go = gp::GameObject::Create("Lonely");
    auto* manager = go->AddComponent<ExperienceManager>();
    // The manager registers itself even with no Experience beside it; the gap shows only when a
    // call needs the holder.
    ASSERT_EQ(ExperienceManager::Instance(), manager);
    EXPECT_THROW(manager->GiveXP(10), gp::MissingReferenceError);
    EXPECT_THROW(manager->Level(), gp::MissingReferenceError);
    EXPECT_EQ(go->GetComponent<Experience>(), nullptr) << "no stand-in was added";
}

TEST_F(ExperienceTest, TheBarFillsInStepsSnapsDownAndJumpsOnALevelUp) {
    EXPECT_TRUE(LMGameplay::ExperienceWidget::Approximately(0.5f, 0.5f + 1e-8f));
    EXPECT_FALSE(LMGameplay::ExperienceWidget::Approximately(0.5f, 0.501f));

    Boot({MANAGER, BAR});
    // The manager wakes before the bar, whose labels are expected to show its level as soon as the
    // bar is active.
    Object("XP")->SetActive(true);
    Object("Bar")->SetActive(true);
    auto* bar = Object("Bar")->GetComponent<gp::ui::Image>();
    auto label = [](const char* name) {
        return Object("Bar")
            ->GetTransform()
            ->Find(name)
            ->GetGameObject()
            ->GetComponent<gp::ui::Text>()
            ->GetText();
    };
    // The labels count from one while the manager counts from zero: level 0 reads 1 and the next
    // reads 2. The trailing space is part of the expected text.
    EXPECT_EQ(label("Level"), "Lv 1 ");
    EXPECT_EQ(label("Next"), "Lv 2 ");
    ExperienceManager& manager = *ExperienceManager::Instance();
    manager.GiveXP(80);
    // Two frames at 60 a second last about 0.033 s, enough for one step of 0.03 s, so the bar has
    // moved but is still short of 80 of 100.
    Frame(2);
    EXPECT_GT(bar->GetFillAmount(), 0.0f);
    EXPECT_LT(bar->GetFillAmount(), 0.8f) << "filling, not jumping";
    Frame(60);
    EXPECT_FLOAT_EQ(bar->GetFillAmount(), 0.8f);
    manager.GiveXP(-60);
    Frame(2);
    EXPECT_FLOAT_EQ(bar->GetFillAmount(), 0.2f) << "a decrease snaps at the next step";
    // No frame runs before the checks below, so the labels and the bar must be updated within the
    // GiveXP call itself.
    manager.GiveXP(100);  // 120 of 100: level 2, 20 of 150 into it
    EXPECT_EQ(label("Level"), "Lv 2 ");
    EXPECT_NEAR(bar->GetFillAmount(), 20.0f / 150.0f, 1e-5) << "the new level's progress at once";

    // One step: a quarter of what is left, at least m_stepValue (0.02); less than that closes at once.
    auto* widget = Object("Bar")->GetComponent<LMGameplay::ExperienceWidget>();
    // 0.019 is under the minimum step and closes at once. A quarter of 0.021 is about 0.005, so
    // the minimum of 0.02 applies and 0.001 is left. A quarter of 0.2 is 0.05, above the minimum,
    // and is used as it is.
    const struct { float rise, afterOneStep; } steps[] = {{0.019f, 0.019f}, {0.021f, 0.02f}, {0.2f, 0.05f}};
    for (const auto& st : steps) {
        // Passing false places the bar at 0.5 without a count, so each case starts from the same
        // point; passing true then starts the stepped rise under test.
        widget->SetValue(0.5f, false);
        widget->SetValue(0.5f + st.rise, true);
        Frame(2);  // one step of 0.03 s at 60 frames a second
        EXPECT_NEAR(widget->GetFollowValue(), 0.5f + st.afterOneStep, 1e-5) << st.rise;
    }
}
