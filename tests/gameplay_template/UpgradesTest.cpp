// Upgrade curves and caps, the registry, the buy button, and the offline earnings with the
// clock moved through the seam.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/Events/CoreEvents.h"
#include "core/UI/PopUpBase.h"
#include "core/Utils/TimeUtils.h"
#include "engine/animation/Animator.h"
#include "engine/base/Errors.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/persistence/Lumaro.h"
#include "gameplay_template/Bank/SimpleBank.h"
#include "gameplay_template/Helpers/TemplateErrors.h"
#include "gameplay_template/Upgrades/OfflineEarningsPopUp.h"
#include "gameplay_template/Upgrades/UpgradeButton.h"
#include "gameplay_template/Upgrades/UpgradeData.h"
#include "gameplay_template/Upgrades/UpgradeManager.h"
#include "tests/gameplay_template/TemplateFixture.h"

using LMGameplay::SimpleBank;
using LMGameplay::UpgradeCost;
using LMGameplay::UpgradeData;
using LMGameplay::UpgradeLevelCap;
using LMGameplay::UpgradeManager;
using LMGameplay::UpgradeValue;

namespace {

// Left out, the value is an empty curve and the cap is off, so a test states just the part it is
// about.
std::shared_ptr<UpgradeData> Data(UpgradeCost cost, UpgradeValue value = {}, UpgradeLevelCap cap = {}) {
    auto data = std::make_shared<UpgradeData>();
    data->SetUpgradeCostObject(std::move(cost));
    data->SetUpgradeValueObject(std::move(value));
    data->SetUpgradeLevelCapObject(cap);
    return data;
}

// The two flags choose the exponential or the quadratic rule, and with neither set the price grows
// linearly. After them come the price at level 0, the increase and the manual table.
UpgradeCost Exponential(std::int64_t initial, float increase) { return {true, false, initial, increase, {}}; }
UpgradeCost Quadratic(std::int64_t initial, float increase) { return {false, true, initial, increase, {}}; }
UpgradeCost Linear(std::int64_t initial, float increase) { return {false, false, initial, increase, {}}; }
// Both flags are set and the price and increase are odd on purpose: a table that is not empty must
// win over all of them.
UpgradeCost Manual(std::vector<float> table) { return {true, true, 999, 9, std::move(table)}; }

// A buy button for the upgrade `type`, with its labels, hint arrow and animator.
std::string BuyButton(const std::string& type) {
    // The type is spliced in as the name under which the upgrade was registered. The click is
    // wired to OnPressed as in a real scene, though the tests call that method directly, which
    // also works while the button is not interactable.
    return R"({"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "gp.ui.Button", "fields": {"m_onClick": [{"target": {"ref": "Buy"}, "component": "UpgradeButton",
            "method": "OnPressed"}]}},
        {"type": "Animator", "fields": {"m_controller": "animation/UpgradeButton.controller.json"}},
        {"type": "LMCore.UI.UIAnimator", "fields": {"m_animStates": [{"animationName": "Default"},
            {"animationName": "Disabled"}, {"animationName": "Max"}, {"animationName": "Press"}]}},
        {"type": "LMGameplay.UpgradeButton", "fields": {"m_type": ")" +
           type + R"(", "m_name": {"ref": "Buy/Name"}, "m_level": {"ref": "Buy/Level"},
            "m_cost": {"ref": "Buy/Cost"}, "m_value": {"ref": "Buy/Value"}, "m_button": {"ref": "Buy"},
            "m_FTUEUpgradeArrow": {"ref": "Buy/Arrow"}, "m_uiAnimator": {"ref": "Buy", "component": "UIAnimator"}}}],
      "children": [
        {"name": "Name", "components": [{"type": "Text"}]}, {"name": "Level", "components": [{"type": "Text"}]},
        {"name": "Cost", "components": [{"type": "Text"}]}, {"name": "Value", "components": [{"type": "Text"}]},
        {"name": "Arrow", "components": [{"type": "Image"}]}]})";
}

// Helpers for the upgrades, the bank and the button named "Buy". The managers exist after Boot(),
// and the helpers that read the button also need a scene booted with BuyButton().
class UpgradesTest : public templatetest::TemplateTest {
protected:
    static UpgradeManager& Upgrades() { return *UpgradeManager::Instance(); }
    static SimpleBank& Bank() { return *SimpleBank::Instance(); }
    static std::string Text(const std::string& path) {
        return Object("Buy")
            ->GetTransform()
            ->Find(path)
            ->GetGameObject()
            ->GetComponent<gp::ui::Text>()
            ->GetText();
    }
    static bool Interactable() { return Object("Buy")->GetComponent<gp::ui::Button>()->IsInteractable(); }
    static bool ArrowShown() {
        return Object("Buy")->GetTransform()->Find("Arrow")->GetGameObject()->IsActiveSelf();
    }
    // Reads the state the animator is in now. A change of state is taken up when a frame runs, so
    // tests run one first.
    static bool Playing(const char* state) {
        return Object("Buy")->GetComponent<gp::Animator>()->GetCurrentStateInfo().IsName(state);
    }
    static OfflineEarningsPopUp* PopUp() { return Find<OfflineEarningsPopUp>(); }

    // An income upgrade paying `rate` per minute away, registered and configured.
    void StartIncome(float rate) {
        // A linear value with an increase of 0, so the rate is the same at each level. The price
        // plays no part in the earnings.
        auto data = Data(Linear(100, 0), UpgradeValue{false, false, rate, 0, {}});
        // Registered before Configure, which looks for time away at once and needs the upgrade's
        // rate for that.
        Upgrades().RegisterOfflineEarnings("Income", data, 0);
        Upgrades().Configure(false);
        Frame(1);
    }
};

}  // namespace

TEST(UpgradeData, PriceAndBenefitCurvesTakeTheFirstRuleThatApplies) {
    // At level 3 the exponential price is 100 × 1.5³ = 337.5, cut to 337. The quadratic one is 100
    // + 10 × 3² = 190. The linear rule cuts its increase to a whole number first, so 2.7 adds 2
    // per level and 0.9 adds nothing. A table holds its last entry for the levels beyond it, and
    // its fractions are cut too.
    const struct {
        const char* what;
        UpgradeCost cost;
        std::vector<std::int64_t> prices;  // levels 0, 1, 2, ...
    } curves[] = {
        {"exponential 1.5", Exponential(100, 1.5f), {100, 150, 225, 337, 506}},
        {"quadratic 10", Quadratic(100, 10), {100, 110, 140, 190, 260}},
        {"linear 2.7 counts as 2", Linear(100, 2.7f), {100, 102, 104, 106, 108}},
        {"linear 0.9 never changes", Linear(100, 0.9f), {100, 100, 100, 100}},
        {"manual table, past its end", Manual({10, 20.9f, 30}), {10, 20, 30, 30, 30, 30, 30, 30}},
    };
    for (const auto& c : curves) {
        const auto data = Data(c.cost);
        for (std::size_t level = 0; level < c.prices.size(); ++level)
            EXPECT_EQ(data->GetCost(static_cast<int>(level)), c.prices[level])
                << c.what << " at level " << level;
    }
    // 100 × 1.5^1000 is far beyond what an int64 can hold, and converting such a value directly
    // would be undefined.
    EXPECT_EQ(Data(Exponential(100, 1.5f))->GetCost(1000), std::numeric_limits<std::int64_t>::max())
        << "a price past the 64-bit range is held at its top";
    // A level past the end of a table is held at the last entry, but one below 0 is refused.
    EXPECT_THROW(Data(Manual({1, 2}))->GetCost(-1), gp::IndexError);

    // 2 × 3² = 18.
    const auto exp = Data({}, UpgradeValue{true, false, 2, 3, {}});
    EXPECT_FLOAT_EQ(exp->GetValue(2), 18);
    // 1 + 0.5 × 3² = 5.5: the quadratic rule keeps the fraction of its increase.
    const auto quad = Data({}, UpgradeValue{false, true, 1, 0.5f, {}});
    EXPECT_FLOAT_EQ(quad->GetValue(3), 5.5f);
    // 1 + 2 × 3 = 7: the linear rule cuts 2.7 to 2 for values just as it does for prices.
    const auto lin = Data({}, UpgradeValue{false, false, 1, 2.7f, {}});
    EXPECT_FLOAT_EQ(lin->GetValue(3), 7);
    // Table entries keep their fraction as values, unlike prices, and level 9 takes the last
    // entry.
    const auto manual = Data({}, UpgradeValue{false, false, 0, 0, {2.5f, 2.9f}});
    EXPECT_FLOAT_EQ(manual->GetValue(9), 2.9f);

    const auto capped = Data(Linear(1234, 0), {}, UpgradeLevelCap{true, 3});
    EXPECT_FALSE(capped->IsAtLevelCap(2));
    EXPECT_TRUE(capped->IsAtLevelCap(3));
    // Levels above the cap count as capped too, so a stored level higher than the cap cannot be
    // raised further.
    EXPECT_TRUE(capped->IsAtLevelCap(4));
    EXPECT_FALSE(Data(Linear(1, 0))->IsAtLevelCap(1'000'000));
    EXPECT_EQ(capped->GetCostFormatted(0, "#,##0"), "$1,234");
    EXPECT_EQ(manual->GetValueFormatted(0), "2.5s");
    // The text around the number is replaced as a whole, dollar sign included. With an empty
    // number format there is no grouping, hence 1234 and not 1,234.
    capped->SetCostFormatString("{0} coins");
    EXPECT_EQ(capped->GetCostFormatted(0, ""), "1234 coins");
}

TEST_F(UpgradesTest, LevelsArePersistentPerNameAndUnknownNamesThrow) {
    Boot();
    static int upgraded = 0;
    upgraded = 0;
    // Any other name adds 100, so an event raised for the wrong upgrade cannot look like the
    // single expected one.
    auto count = +[](const std::string& name) { upgraded += name == "Speed" ? 1 : 100; };
    UpgradeManager::UpgradeUpgraded.Subscribe(count);
    Upgrades().Register("Speed", Data(Exponential(100, 1.5f)), 2);
    EXPECT_EQ(Upgrades().GetLevel("Speed"), 2) << "the default level on first use";
    // Level 2 costs 100 × 1.5² = 225. The call below passes a level of its own and so ignores the
    // current one.
    EXPECT_EQ(Upgrades().GetCost("Speed"), 225);
    EXPECT_EQ(Upgrades().GetCost("Speed", 0), 100);
    Upgrades().Upgrade("Speed");
    EXPECT_EQ(upgraded, 1);
    // Read from the store, where the upgrade's name is part of what identifies the entry, so each
    // upgrade keeps its own level.
    EXPECT_EQ(Lumaro::GetInt("upgrade_manager_upgrade", 0, "Speed"), 3);

    EXPECT_THROW(Upgrades().Register("Speed", Data(Linear(1, 1)), 0), LMGameplay::DuplicateKeyError);
    EXPECT_THROW(Upgrades().Register("Empty", nullptr, 0), gp::MissingReferenceError);
    EXPECT_THROW(Upgrades().GetLevel("Jump"), LMGameplay::KeyNotFoundError);
    EXPECT_THROW(Upgrades().Upgrade("Jump"), LMGameplay::KeyNotFoundError);
    EXPECT_EQ(Upgrades().GetLevel("Speed"), 3) << "refused registrations change nothing";
    UpgradeManager::UpgradeUpgraded.Unsubscribe(count);

    Restart();
    // The registry starts empty in the new run, otherwise this would throw as a duplicate. The
    // default of 0 differs from the stored 3 to show which one wins.
    Upgrades().Register("Speed", Data(Exponential(100, 1.5f)), 0);
    EXPECT_EQ(Upgrades().GetLevel("Speed"), 3) << "the stored level, not the default";
}

TEST_F(UpgradesTest, TheButtonBuysWithTheBanksMoneyUpToTheCap) {
    // The first boot provides the managers, so that the upgrade is registered and the money set
    // before the second boot brings in the button that reads both.
    Boot();
    Upgrades().Register(
        "Magnet", Data(Manual({100, 250}), UpgradeValue{false, false, 1.5f, 1, {}}, UpgradeLevelCap{true, 2}),
        0);
    Bank().OverrideMoney(100);
    Boot({BuyButton("Magnet")});
    Frame(2);
    // The label counts from 1 while the stored level counts from 0.
    EXPECT_EQ(Text("Level"), "Level 1");
    EXPECT_EQ(Text("Cost"), "$100");
    EXPECT_EQ(Text("Value"), "1.5s");
    EXPECT_EQ(Text("Name"), "override me");
    EXPECT_TRUE(Interactable()) << "money equal to the price";
    EXPECT_FALSE(ArrowShown()) << "the hint wants money above the price";
    EXPECT_TRUE(Playing("Default"));

    // 99 is one short of the price, the nearest amount that must disable the button.
    Bank().AddMoney(-1);
    Frame(1);
    EXPECT_FALSE(Interactable());
    EXPECT_TRUE(Playing("Disabled"));
    // 1,099 is above the price of 100. The hint needs strictly more than the price, while buying
    // needs no more than the price itself.
    Bank().AddMoney(1000);
    Frame(1);
    EXPECT_TRUE(ArrowShown()) << "never bought and more money than the price";

    auto* button = Find<LMGameplay::UpgradeButton>();
    button->OnPressed();
    // 1,099 - 100 = 999.
    EXPECT_EQ(Bank().Money(), 999);
    EXPECT_EQ(Upgrades().GetLevel("Magnet"), 1);
    EXPECT_TRUE(Lumaro::GetBool("upgrade_purchased", false, "Magnet"));
    // The fallback of -1 tells a stored 0 from an entry that was never written.
    EXPECT_EQ(Lumaro::GetInt("upgrade_unafford_cost", -1, "Magnet"), 0);
    EXPECT_EQ(Text("Level"), "Level 2");
    EXPECT_EQ(Text("Cost"), "$250");
    EXPECT_FALSE(ArrowShown()) << "bought once";
    // The labels change within the press itself, but the animator needs a frame to reach the new
    // state.
    Frame(1);
    EXPECT_TRUE(Playing("Press"));
    // Long enough for the press animation to end. 999 covers the new price of 250, so the button
    // settles in Default.
    Frame(30);
    EXPECT_TRUE(Playing("Default")) << "after the press, the state for the new price";

    // The second purchase takes the last price in the table, 999 - 250 = 749, and reaches the cap
    // of 2.
    button->OnPressed();
    EXPECT_EQ(Upgrades().GetLevel("Magnet"), 2);
    EXPECT_EQ(Bank().Money(), 749);
    Frame(1);
    EXPECT_FALSE(Interactable()) << "at the cap";
    EXPECT_TRUE(Playing("Max"));
    // Calls the handler directly, past the button's own lock, so the handler has to check the cap
    // itself.
    button->OnPressed();
    EXPECT_EQ(Bank().Money(), 749) << "a press at the cap takes nothing";
    EXPECT_EQ(Upgrades().GetLevel("Magnet"), 2);
    EXPECT_EQ(Lumaro::GetInt("upgrade_manager_upgrade", 0, "Magnet"), 2);
}

TEST_F(UpgradesTest, AFailedPurchaseOnlyDisablesTheButtonUntilTheMoneyChanges) {
    Boot();
    Upgrades().Register("Magnet", Data(Linear(100, 0)), 0);
    Bank().OverrideMoney(100);
    Boot({BuyButton("Magnet")});
    Frame(2);
    Bank().OverrideMoney(50);                        // the button refreshes to not interactable...
    // Called directly although the button is not interactable: the purchase must fail by itself
    // when 50 does not cover 100, with neither money nor level changed.
    Find<LMGameplay::UpgradeButton>()->OnPressed();  // ...and a press anyway is refused
    EXPECT_EQ(Bank().Money(), 50);
    EXPECT_EQ(Upgrades().GetLevel("Magnet"), 0);
    EXPECT_FALSE(Interactable());
    // Brings the money to exactly 100. The button answers to the change at once, with no frame in
    // between.
    Bank().AddMoney(50);
    EXPECT_TRUE(Interactable());
}

TEST(OfflineEarnings, SecondsAwayAreTakenModulo32Bits) {
    EXPECT_EQ(UpgradeManager::SecondsAway(100, 40), 60);
    EXPECT_EQ(UpgradeManager::SecondsAway(40, 100), -60) << "the clock went back";
    // The true difference is -2^32 + 20, which wraps to 20 in 32 bits.
    EXPECT_EQ(UpgradeManager::SecondsAway(std::numeric_limits<std::int32_t>::min() + 10,
                                          std::numeric_limits<std::int32_t>::max() - 9),
              20)
        << "across 2038, when the 32-bit count of seconds turns negative";
}

TEST_F(UpgradesTest, TimeAwayPaysWholeMinutesUpToTwoHours) {
    // Set before Boot so that no stamp is taken from the real clock.
    SetClockSeconds(1'700'000'000);
    Boot();
    StartIncome(10);
    EXPECT_FALSE(PopUp()) << "first launch: no stamp, no absence";

    // An absence must be longer than 60 seconds to count. After that whole minutes are paid at 10
    // each: 61 seconds give 10 and 599 give 9 × 10 = 90. Three hours are cut to 120 minutes, which
    // gives 1,200.
    const struct {
        std::int64_t away;  // seconds
        int amount;         // -1: no pop-up
    } cases[] = {
        {60, -1}, {61, 10}, {3 * 3600, 1200}, {-3600, -1} /* the device's time was set back */, {599, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        // The pause writes the stamp and the resume compares the clock with it, so the clock moves
        // between the two. Each pause stamps anew, which is why the case after the clock went back
        // is measured from the earlier time.
        Pause(true);
        EXPECT_EQ(Lumaro::GetInt("while_away_time_stamp", 0), static_cast<std::int32_t>(m_clockMs / 1000));
        AdvanceSeconds(c.away);
        Pause(false);
        OfflineEarningsPopUp* popup = PopUp();
        ASSERT_EQ(popup != nullptr, c.amount >= 0);
        // A case without a pop-up has nothing to collect.
        if (!popup) continue;
        EXPECT_EQ(popup->GetAmount(), c.amount);
        const std::string label = popup->GetTransform()
                                      ->Find("Panel/Amount")
                                      ->GetGameObject()
                                      ->GetComponent<gp::ui::Text>()
                                      ->GetText();
        EXPECT_EQ(label, "$" + (c.amount >= 1000 ? std::string("1,200") : std::to_string(c.amount)));
        // Money from earlier cases stays in the bank, so the gain is measured and not the total.
        const std::int64_t before = Bank().Money();
        popup->OnCollectPressed();
        EXPECT_EQ(Bank().Money(), before + c.amount);
        // The flag clears as soon as the money is collected, while the pop-up's object is still
        // there playing its outro.
        EXPECT_FALSE(OfflineEarningsPopUp::IsShowing());
        Frame(30);  // the outro
        EXPECT_FALSE(PopUp());
    }
}

TEST_F(UpgradesTest, AResumeWhileThePopUpIsOpenOpensNoSecondOne) {
    SetClockSeconds(1'700'000'000);
    Boot();
    StartIncome(3);
    Pause(true);
    AdvanceSeconds(600);
    Pause(false);
    ASSERT_TRUE(PopUp());
    // A second absence long enough to pay, with the first pop-up still open.
    Pause(true);
    AdvanceSeconds(600);
    Pause(false);
    EXPECT_EQ(LMCore::UI::PopUpBase::NumPopupsActive(), 1);
    // Closed with the back button it pays nothing, but it no longer blocks the next one.
    const std::int64_t before = Bank().Money();
    LMCore::Events::CoreEvents::SystemBackPressed.Raise();
    Frame(30);
    EXPECT_FALSE(PopUp());
    EXPECT_EQ(Bank().Money(), before);
    EXPECT_FALSE(OfflineEarningsPopUp::IsShowing());
    Pause(true);
    AdvanceSeconds(120);
    Pause(false);
    ASSERT_TRUE(PopUp());
    // Two minutes at 3 each. The absences that were never collected are not added on.
    EXPECT_EQ(PopUp()->GetAmount(), 6);
}

TEST_F(UpgradesTest, TheStampIsSavedAtThePauseAndAClosedGamePaysAtTheNextStart) {
    SetClockSeconds(1'700'000'000);
    Boot();
    StartIncome(2.9f);
    Pause(true);
    // Saved at once, not only when the game quits: the system may end a paused game.
    const auto stored = startuptest::StoredTable(m_data / "prefs.sqlite3", "BUCKET_GAMEPLAYSUBMODULE");
    // Read from the database file and not through the running store, so the stamp is shown to be
    // on disk while the game is still only paused.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at("while_away_time_stamp"), LMCore::SaveData::JsonValue(1'700'000'000));
    AdvanceSeconds(30);
    Pause(false);
    // 30 seconds is below the minute an absence needs.
    EXPECT_FALSE(PopUp());

    // Closed without a pause (a desktop window), then started two hours later.
    AdvanceSeconds(40);
    // Quitting stamps the time as well: 30 + 40 seconds after the start, hence the 70 at the end
    // of the expected value.
    gp::Engine::Quit();
    EXPECT_EQ(startuptest::StoredTable(m_data / "prefs.sqlite3", "BUCKET_GAMEPLAYSUBMODULE")
                  ->at("while_away_time_stamp"),
              LMCore::SaveData::JsonValue(1'700'000'070));
    AdvanceSeconds(2 * 3600);
    // Restart calls Quit again, with the clock already two hours further on. The full payment
    // below shows that this second call does not move the stamp.
    Restart();
    StartIncome(2.9f);
    ASSERT_TRUE(PopUp()) << "Configure checks at once";
    EXPECT_EQ(PopUp()->GetAmount(), 240) << "120 minutes at 2 per minute (2.9 truncated)";
}

TEST_F(UpgradesTest, ThePopUpsAmountNeverWrapsOrGoesNegative) {
    Boot();
    // 61 seconds at 2.9 is one minute at 2. Negative times, negative rates and NaN give 0. 120
    // minutes at 1e12 would overflow, so the amount is held at the top of the 32-bit range.
    const struct {
        int time;
        float rate;
        int amount;
    } cases[] = {
        {61, 2.9f, 2}, {7200, 10, 1200}, {59, 10, 0},
        {600, -5, 0},  {600, NAN, 0},    {7200, 1e12f, std::numeric_limits<std::int32_t>::max()},
        {-600, 10, 0},
    };
    for (const auto& c : cases) {
        auto* popup =
            LMCore::UI::PopUpBase::ShowPopup<OfflineEarningsPopUp>(OfflineEarningsPopUp::RESOURCE_PATH);
        ASSERT_TRUE(popup);
        // Configured directly, without the manager's check for more than 60 seconds, so the pop-up
        // has to cope with any time and rate by itself.
        popup->Configure(c.time, c.rate);
        EXPECT_EQ(popup->GetAmount(), c.amount) << c.time << " s at " << c.rate;
        // Destroyed at once, without waiting for an outro, so that the next case opens a pop-up of
        // its own.
        gp::Object::DestroyImmediate(popup->GetGameObject());
    }
}
