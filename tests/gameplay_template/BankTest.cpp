// The bank, the named resources and their counting labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/persistence/Lumaro.h"
#include "gameplay_template/Bank/CoinWidget.h"
#include "gameplay_template/Bank/ResourcesManager.h"
#include "gameplay_template/Bank/ResourcesWidget.h"
#include "gameplay_template/Bank/SimpleBank.h"
#include "gameplay_template/Helpers/TemplateErrors.h"
#include "tests/gameplay_template/TemplateFixture.h"

using LMGameplay::CountingWidget;
using LMGameplay::ResourcesManager;
using LMGameplay::SimpleBank;

namespace {

// The accessors look the singleton up on each call and dereference it unchecked, so a test calls
// Boot() before using them, and after Restart() they give the bank that is current then.
class BankTest : public templatetest::TemplateTest {
protected:
    static SimpleBank& Bank() { return *SimpleBank::Instance(); }
    static ResourcesManager& Resources() { return *ResourcesManager::Instance(); }
};

// The events are handed plain function pointers, which carry no state, so what Record hears goes
// into this file-level list. It outlives a single test and has to be cleared before subscribing.
std::vector<std::int64_t> s_announced;
void Record(std::int64_t money) { s_announced.push_back(money); }

const char* COIN_LABEL = R"({"name": "Coins", "components": [{"type": "Text"},
    {"type": "LMGameplay.CoinWidget", "fields": {"m_currentMoney": {"ref": "Coins", "component": "Text"},
     "m_currencyPrefix": "$", "m_currencySuffix": " coins"}}]})";

// It starts inactive because the widget needs its resource registered by the time it wakes. A test
// registers Gems first and then activates the object, or skips the registration to provoke the
// error.
const char* GEM_LABEL = R"({"name": "Gems", "active": false, "components": [{"type": "Text"},
    {"type": "LMGameplay.ResourcesWidget", "fields": {"m_currentValue": {"ref": "Gems", "component": "Text"},
     "m_resource": "Gems", "m_resourceSuffix": " gems"}}]})";

std::string Label(const char* object) {
    return templatetest::TemplateTest::Object(object)->GetComponent<gp::ui::Text>()->GetText();
}

}  // namespace

TEST_F(BankTest, PurchasesSpendOnlyWhatThereIsAndTheBalanceSurvivesARestart) {
    Boot();
    s_announced.clear();
    // Subscribing comes before the first use of Bank(): the leading 0 in the expected list is the
    // starting balance, announced after this point, and a later subscription could miss it.
    SimpleBank::MoneyValueChanged.Subscribe(&Record);
    Bank().AddMoney(500);
    EXPECT_FALSE(Bank().Purchase(501)) << "one above the balance";
    EXPECT_FALSE(Bank().Purchase(-100)) << "a negative cost would pay";
    EXPECT_TRUE(Bank().CanAfford(500));
    EXPECT_TRUE(Bank().Purchase(500)) << "exactly the balance";
    EXPECT_EQ(Bank().Money(), 0);
    Bank().AddMoney(-30);  // allowed: the balance may go below zero this way
    // Five thousand million does not fit in 32 bits, so a narrowing anywhere between the bank and
    // its listeners would show in the list below.
    Bank().OverrideMoney(5'000'000'000);
    EXPECT_EQ(s_announced, (std::vector<std::int64_t>{0, 500, 0, -30, 5'000'000'000}))
        << "the balance once when the bank starts, then every change; refused purchases announce nothing";
    // The balance is 5'000'000'000 here, so a plain signed addition of the maximum would overflow,
    // which is undefined behaviour in C++.
    Bank().AddMoney(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Bank().Money(), std::numeric_limits<std::int64_t>::max()) << "held at the top, not wrapped";
    SimpleBank::MoneyValueChanged.Unsubscribe(&Record);

    Bank().OverrideMoney(1234);
    Restart();
    EXPECT_EQ(Lumaro::GetLong("simple_bank_money", 0), 1234);
    EXPECT_EQ(Bank().Money(), 1234);
}

TEST_F(BankTest, ResourcesAreStoredBeforeTheyChangeAndAnnouncedLast) {
    Boot();
    // Both texts go into the prefs before registration, because RegisterResource is what picks up
    // a stored amount: "70" becomes 70, while "abc" falls back to 0.
    gp::Prefs::SetString("Resource_Wood", "abc");
    gp::Prefs::SetString("Resource_Gems", "70");
    Resources().RegisterResource("Wood");
    Resources().RegisterResource("Gems");
    EXPECT_EQ(Resources().GetResource("Wood"), 0) << "a text that is not a number";
    EXPECT_EQ(Resources().GetResource("Gems"), 70);

    // Three views of one amount, taken inside the callback: the argument, the stored text and what
    // the manager returns. If the announcement came before the store or the change, they would
    // differ.
    struct Seen {
        std::string name;
        std::int64_t announced, stored, held;
    };
    static std::vector<Seen> seen;
    seen.clear();
    // The unary plus turns the lambda into a plain function pointer, and the same pointer serves
    // to unsubscribe. That rules out captures, hence the static list. std::stoll throws on text
    // without a number, so the amount must already be stored when this runs.
    auto watch = +[](const std::string& name, std::int64_t amount) {
        seen.push_back({name, amount, std::stoll(gp::Prefs::GetString("Resource_" + name)),
                        ResourcesManager::Instance()->GetResource(name)});
    };
    ResourcesManager::ResourceValueChanged.Subscribe(watch);
    Resources().Add("Gems", 5);
    // 70 and 5 make 75, so 76 is refused silently and 75 leaves exactly 0. With Stone that makes
    // three announcements: 75, 0 and 9.
    EXPECT_FALSE(Resources().Purchase("Gems", 76));
    EXPECT_TRUE(Resources().Purchase("Gems", 75));
    // Stone was never registered: OverrideValue accepts a new name, whereas Add and GetResource
    // throw for one, as Iron shows below.
    Resources().OverrideValue("Stone", 9);
    ResourcesManager::ResourceValueChanged.Unsubscribe(watch);
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.stored, s.announced) << s.name;
        EXPECT_EQ(s.held, s.announced) << s.name;
    }
    EXPECT_EQ(seen[1].announced, 0);
    EXPECT_EQ(seen[2].name, "Stone");

    EXPECT_THROW(Resources().RegisterResource("Gems"), LMGameplay::DuplicateKeyError);
    EXPECT_THROW(Resources().GetResource("Iron"), LMGameplay::KeyNotFoundError);
    EXPECT_THROW(Resources().Add("Iron", 1), LMGameplay::KeyNotFoundError);
    EXPECT_FALSE(gp::Prefs::HasKey("Resource_Iron")) << "nothing stored for an unknown name";
}

TEST_F(BankTest, CanAffordAnswersWhatPurchaseWouldDo) {
    Boot();
    Resources().RegisterResource("Gems");
    const std::int64_t costs[] = {-100, -1, 0, 1, 499, 500, 501};
    for (std::int64_t cost : costs) {
        // Both balances go back to 500 in each round, since an accepted purchase lowers them.
        // CanAfford is asked first for the same reason: after the purchase it would judge another
        // balance.
        Bank().OverrideMoney(500);
        Resources().OverrideValue("Gems", 500);
        const bool bankSays = Bank().CanAfford(cost);
        const bool resourcesSay = Resources().CanAfford("Gems", cost);
        EXPECT_EQ(bankSays, Bank().Purchase(cost)) << "bank, cost " << cost;
        EXPECT_EQ(resourcesSay, Resources().Purchase("Gems", cost)) << "resources, cost " << cost;
        EXPECT_EQ(bankSays, cost >= 0 && cost <= 500) << cost;
    }
}

TEST(CountingWidget, EachStepCoversAQuarterOfTheRestAndEndsOnTheTarget) {
    std::vector<std::int64_t> shown;
    // The loop ends only when a step lands exactly on 1000. The quarter is rounded down: 1000 / 4
    // gives 250, then 750 / 4 gives 187 and so 437, then 563 / 4 gives 140 and so 577.
    for (std::int64_t v = 0; v != 1000;) {
        v = CountingWidget::Step(v, 1000, 4);
        shown.push_back(v);
    }
    ASSERT_EQ(shown.size(), 25u);
    EXPECT_EQ(std::vector<std::int64_t>(shown.begin(), shown.begin() + 5),
              (std::vector<std::int64_t>{250, 437, 577, 682, 761}));
    // From 993 the rest is 7, whose quarter rounds down to 1. Once the rest is below 4 the quarter
    // would be 0, and only the minimum of one unit keeps the count moving, so the last seven steps
    // are ones.
    const auto from993 = std::find(shown.begin(), shown.end(), 993);
    ASSERT_NE(from993, shown.end());
    for (auto it = from993 + 1; it != shown.end(); ++it) EXPECT_EQ(*it - *(it - 1), 1);
    EXPECT_EQ(CountingWidget::Step(1000, 0, 4), 750) << "downwards too";
    EXPECT_EQ(CountingWidget::Step(0, 3, 4), 1) << "at least one unit";
    EXPECT_EQ(CountingWidget::Step(std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<std::int64_t>::max(), 1),
              std::numeric_limits<std::int64_t>::max())
        << "the whole range in one step, without overflow";
}

TEST_F(BankTest, TheCoinLabelCountsUpAndFinishesACountWhenANewOneStarts) {
    Boot({COIN_LABEL});
    EXPECT_EQ(Label("Coins"), "$0 coins") << "the balance as it is at the widget's first frame";
    Bank().OverrideMoney(100);
    Frame(60);
    EXPECT_EQ(Label("Coins"), "$100 coins");
    Bank().AddMoney(100);
    auto* widget = Find<LMGameplay::CoinWidget>();
    // No frame has run since the money was added, so the label still stands at 100 with 200 as its
    // target. The next AddMoney therefore arrives in the middle of a count.
    EXPECT_EQ(widget->GetFollowValue(), 100);
    Bank().AddMoney(100);
    EXPECT_EQ(widget->GetFollowValue(), 200) << "the count to 200 is finished at once";
    EXPECT_EQ(widget->GetValue(), 300);
    Frame(3);
    EXPECT_GT(widget->GetFollowValue(), 200);
    EXPECT_LT(widget->GetFollowValue(), 300) << "counting, not jumping";
    Frame(120);
    EXPECT_EQ(Label("Coins"), "$300 coins");
    Bank().OverrideMoney(1'234'567);
    Frame(200);
    EXPECT_EQ(Label("Coins"), "$1,234,567 coins");
}

TEST_F(BankTest, AResourceLabelFollowsOnlyItsOwnResource) {
    Boot({GEM_LABEL});
    Resources().RegisterResource("Gems");
    Resources().RegisterResource("Wood");
    Resources().OverrideValue("Gems", 40);
    // The amount is set before the widget wakes, so the label must read 40 straight away, with no
    // frame run and no count up from 0.
    Object("Gems")->SetActive(true);
    EXPECT_EQ(Label("Gems"), "40 gems");
    Resources().Add("Wood", 1000);
    // The frames give a wrongly started count time to show; checking right after the Add could
    // pass even if the label followed Wood.
    Frame(60);
    EXPECT_EQ(Label("Gems"), "40 gems");
    Resources().Add("Gems", 2);
    Frame(60);
    EXPECT_EQ(Label("Gems"), "42 gems");
}

TEST_F(BankTest, AResourceLabelForAnUnregisteredResourceFailsAtCreation) {
    // The capture has to exist before the object is activated: the failure reaches the test as a
    // logged error, not as an exception.
    gp::test::LogCapture log(gp::LogLevel::ERROR);
    Boot({GEM_LABEL});
    Object("Gems")->SetActive(true);
    EXPECT_TRUE(log.Contains("no resource named \"Gems\" is registered")) << log.All();
    EXPECT_EQ(ResourcesManager::ResourceValueChanged.Count(), 0u) << "and it did not subscribe";
}
