/*
 * Drives a demo page in phases: Awake registers a resource and the upgrades, subscribes to events,
 * builds the ranking and the pool and then switches the page on; Start fills the labels and
 * launches the endless sequences; afterwards button and swipe handlers take over. The tap handlers
 * change the managers, while upgrades, level-ups and touches come back through class-level events
 * that rewrite the texts. Timed effects are sequences that yield between steps and share m_ai,
 * m_pool and m_dropsOut. Labels and widgets are tested for null where they are used, so a page may
 * lack some of them.
 */
#include "game/showcase/TemplateShowcase.h"

#include "core/Utils/TimeUtils.h"
#include "engine/base/AppEvents.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"
#include "gameplay_template/Bank/ResourcesManager.h"
#include "gameplay_template/Bank/SimpleBank.h"
#include "gameplay_template/Experience/ExperienceManager.h"
#include "gameplay_template/Helpers/NumberFormat.h"
#include "gameplay_template/Helpers/Pool.h"
#include "gameplay_template/Score/RandomAINameManager.h"
#include "gameplay_template/Score/RankedPlayer.h"
#include "gameplay_template/Score/ScoreManager.h"
#include "gameplay_template/Upgrades/UpgradeData.h"
#include "gameplay_template/Upgrades/UpgradeManager.h"
#include "gameplay_template/Widgets/TextWriter.h"
#include "gameplay_template/Widgets/TimerWidget.h"

// Scene data and button bindings refer to these strings, so renaming one breaks the scenes that
// use it. Run-time state such as m_pool, m_ai and m_dropsOut is not listed.
GP_REFLECT(TemplateShowcase) {
    t.Base<gp::Behaviour>();
    t.Field("m_incomeUpgrade", &TemplateShowcase::m_incomeUpgrade);
    t.Field("m_tapUpgrade", &TemplateShowcase::m_tapUpgrade);
    t.Field("m_ui", &TemplateShowcase::m_ui);
    t.Field("m_gameScore", &TemplateShowcase::m_gameScore);
    t.Field("m_gameOverScore", &TemplateShowcase::m_gameOverScore);
    t.Field("m_startScore", &TemplateShowcase::m_startScore);
    t.Field("m_incomeText", &TemplateShowcase::m_incomeText);
    t.Field("m_touchText", &TemplateShowcase::m_touchText);
    t.Field("m_poolText", &TemplateShowcase::m_poolText);
    t.Field("m_writer", &TemplateShowcase::m_writer);
    t.Field("m_welcome", &TemplateShowcase::m_welcome);
    t.Field("m_stopwatch", &TemplateShowcase::m_stopwatch);
    t.Field("m_countdown", &TemplateShowcase::m_countdown);
    t.Field("m_countdownSeconds", &TemplateShowcase::m_countdownSeconds);
    t.Field("m_dropTemplate", &TemplateShowcase::m_dropTemplate);
    t.Field("m_fountain", &TemplateShowcase::m_fountain);
    t.Field("m_opponents", &TemplateShowcase::m_opponents);
    t.Field("m_nameSeed", &TemplateShowcase::m_nameSeed);
    t.Field("m_xpPerTap", &TemplateShowcase::m_xpPerTap);
    t.Field("m_scorePerTap", &TemplateShowcase::m_scorePerTap);
    t.Method("OnAddCoins", &TemplateShowcase::OnAddCoins);
    t.Method("OnAddXP", &TemplateShowcase::OnAddXP);
    t.Method("OnAddScore", &TemplateShowcase::OnAddScore);
    t.Method("OnEndRun", &TemplateShowcase::OnEndRun);
    t.Method("OnAwayTwoHours", &TemplateShowcase::OnAwayTwoHours);
    t.Method("OnSwipe", &TemplateShowcase::OnSwipe);
    t.Method("OnCountdownLow", &TemplateShowcase::OnCountdownLow);
}

using LMGameplay::ExperienceManager;
using LMGameplay::NumberFormat;
using LMGameplay::ResourcesManager;
using LMGameplay::ScoreManager;
using LMGameplay::SimpleBank;
using LMGameplay::UpgradeManager;

namespace {

// Goes through a Ref's Checked(), so callers get a reference and do no null test of their own.
template <class T>
T& The() {
    return *gp::Ref<T>(T::Instance()).Checked();
}

const gp::Color WHITE(1, 1, 1);
const gp::Color ORANGE(1, 0.6f, 0.15f);

}  // namespace

TemplateShowcase::TemplateShowcase() = default;
// Defined here because m_pool is a unique_ptr to a type the header only declares; destroying it
// needs the complete Pool.
TemplateShowcase::~TemplateShowcase() = default;

void TemplateShowcase::Awake() {
    The<ResourcesManager>().RegisterResource(GEMS);
    UpgradeManager& upgrades = The<UpgradeManager>();
    upgrades.RegisterOfflineEarnings(INCOME, m_incomeUpgrade, 0);
    upgrades.Register(TAP, m_tapUpgrade, 0);
    // Subscribed before Configure, so an upgrade or level-up raised during it already reaches the
    // handlers.
    UpgradeManager::UpgradeUpgraded.Subscribe(this, &TemplateShowcase::HandleUpgraded);
    ExperienceManager::LevelUp.Subscribe(this, &TemplateShowcase::HandleLevelUp);
    TouchArea::Input.Subscribe(this, &TemplateShowcase::HandleTouch);
    // Tells OnDestroy that there are subscriptions to undo; if Awake never ran, it returns at
    // once.
    m_subscribed = true;
    // The result is dropped; the call reaches for the manager before the page's score widgets come
    // alive.
    The<ScoreManager>();
    SetUpRanking();
    // Without a drop template m_pool stays null: Start launches no fountain and PoolIdle reports
    // 0.
    if (gp::Component* drop = m_dropTemplate.Get())
        m_pool = std::make_unique<LMGameplay::Pool>(true, drop, 6, m_fountain.Get());

    // The page's widgets find the modules ready when they come alive.
    if (gp::GameObject* page = m_ui.Get()) page->SetActive(true);
    // Last: the offline earnings are checked at once, and the pop-up goes over the page.
    upgrades.Configure(false);

    const ExperienceManager& xp = The<ExperienceManager>();
    gp::Log::Info(gp::Str("Template showcase: ", NumberFormat::Grouped(The<SimpleBank>().Money()), " coins, ",
                          INCOME, " level ", upgrades.GetLevel(INCOME), ", ", TAP, " level ",
                          upgrades.GetLevel(TAP), ", XP level ", xp.Level(), " (", xp.CurrentXP(),
                          " XP), best score ", The<ScoreManager>().BestScore()));
}

void TemplateShowcase::Start() {
    // The three labels are written once by hand, because later rewrites come only with an upgrade,
    // a touch or swipe, or a drop.
    ShowIncome();
    ShowTouch();
    ShowPool();
    if (LMGameplay::TimerWidget* stopwatch = m_stopwatch.Get()) stopwatch->StartTimer();
    RestartCountdown();
    Type(m_welcome);
    StartSequence(Opponents());
    if (m_pool) StartSequence(Fountain());
}

void TemplateShowcase::OnDestroy() {
    // The events are static and outlive this object, so each Subscribe in Awake needs its matching
    // Unsubscribe here.
    if (!m_subscribed) return;
    UpgradeManager::UpgradeUpgraded.Unsubscribe(this, &TemplateShowcase::HandleUpgraded);
    ExperienceManager::LevelUp.Unsubscribe(this, &TemplateShowcase::HandleLevelUp);
    TouchArea::Input.Unsubscribe(this, &TemplateShowcase::HandleTouch);
    m_subscribed = false;
}

// Creates the local player and m_opponents generated ones under one parent object. The seeded
// shuffle must precede the name draws, since it sets their order. A count of zero or less leaves
// just the local player.
void TemplateShowcase::SetUpRanking() {
    // Latin names only: the page's font has no glyphs for the other scripts of the main list.
    RandomAINameManager::ShuffleList(m_nameSeed);
    gp::GameObject* players = gp::GameObject::Create("Players", GetTransform());
    auto add = [&](const std::string& name, bool local) {
        auto* player =
            gp::GameObject::Create(name, players->GetTransform())->AddComponent<LMGameplay::RankedPlayer>();
        player->Init(name, local);
        return player;
    };
    m_local = add("You", true);
    for (std::int32_t i = 0; i < m_opponents; ++i) {
        LMGameplay::RankedPlayer* ai = add(RandomAINameManager::GetRandomNameRestricted(), false);
        ai->SetPoints(gp::Random::Range(0, 40));
        m_ai.push_back(ai);
    }
}

void TemplateShowcase::OnAddCoins() {
    // The cast drops the fraction: an upgrade value of 2.7 pays 2 coins. The gem is a flat one per
    // tap, whatever the upgrade's level.
    const auto coins = static_cast<std::int64_t>(The<UpgradeManager>().GetValue(TAP));
    The<SimpleBank>().AddMoney(coins);
    The<ResourcesManager>().Add(GEMS, 1);
}

void TemplateShowcase::OnAddXP() { The<ExperienceManager>().GiveXP(m_xpPerTap); }

void TemplateShowcase::OnAddScore() {
    // A visible game-over group means the last run has ended, so the first tap after it swaps the
    // in-game score back in before scoring.
    if (gp::GameObject* over = m_gameOverScore.Get(); over && over->IsActiveSelf()) {
        over->SetActive(false);
        if (gp::GameObject* game = m_gameScore.Get()) game->SetActive(true);
    }
    ScoreManager& scores = The<ScoreManager>();
    scores.AddScore(m_scorePerTap);
    // Sets the total instead of adding the tap's points, so the ranking entry follows ScoreManager
    // and cannot drift from it.
    if (LMGameplay::RankedPlayer* local = m_local.Get()) local->SetPoints(scores.Score());
}

void TemplateShowcase::OnEndRun() {
    if (gp::GameObject* game = m_gameScore.Get()) game->SetActive(false);
    // Switched on, the game-over widget compares the run with the records and folds it in...
    if (gp::GameObject* over = m_gameOverScore.Get()) {
        // Off first, because switching on an object that is already active changes nothing; this
        // way ending two runs in a row refreshes the widget both times.
        over->SetActive(false);
        over->SetActive(true);
    }
    StartSequence(RefreshRecords());
}

gp::Sequence TemplateShowcase::RefreshRecords() {
    // ...(at its first frame, the first time), after which the records widget shows the new ones.
    co_await gp::NextFrame{};
    if (gp::GameObject* start = m_startScore.Get()) {
        start->SetActive(false);
        start->SetActive(true);
    }
}

// The work spans two frames, so the button only starts a sequence.
void TemplateShowcase::OnAwayTwoHours() { StartSequence(Away()); }

gp::Sequence TemplateShowcase::Away() {
    // A real pause: the start-up saves, the upgrades stamp the time...
    gp::AppEvents::QueueStagedPause(true);
    // The frame in between lets the queued pause be handled before the clock moves. Without it the
    // time stamped at the pause could already include the 7200 seconds (7,200,000 ms) added below,
    // and no absence would be measured.
    co_await gp::NextFrame{};
    // ...two hours pass on the clock while the game is in the background...
    LMCore::Utils::TimeUtils::AdvanceClock(AWAY_SECONDS * 1000);
    // ...and the resume finds them.
    gp::AppEvents::QueueStagedPause(false);
}

void TemplateShowcase::OnSwipe(std::string direction) {
    m_lastSwipe = std::move(direction);
    ShowTouch();
}

// The event is class-level, so a press on any TouchArea arrives here, not just one on this page's
// area.
void TemplateShowcase::HandleTouch(TouchArea::PressType press) {
    m_lastTouch = press == TouchArea::PressType::DOWN ? "down" : "up";
    ShowTouch();
}

void TemplateShowcase::ShowTouch() {
    if (gp::ui::Text* label = m_touchText.Get())
        label->SetText("Touch: " + m_lastTouch + "   Swipe: " + m_lastSwipe);
}

void TemplateShowcase::HandleUpgraded(const std::string& name) {
    // Only the income rate has a label here; other upgrades need no rewrite.
    if (name == INCOME) ShowIncome();
}

void TemplateShowcase::ShowIncome() {
    if (gp::ui::Text* label = m_incomeText.Get()) {
        const float rate = The<UpgradeManager>().GetValue(INCOME);
        // The "2 h" is fixed text, not read from the upgrade, so it must be edited by hand if the
        // limit changes.
        label->SetText(NumberFormat::General(rate) + " coins a minute while away, up to 2 h");
    }
}

void TemplateShowcase::HandleLevelUp(std::int32_t level, std::int32_t reward) {
    // The level is shown one higher than the event reports, so 4 reads "Level 5". Widening to 64
    // bits first keeps the addition from overflowing at the largest 32-bit level.
    Type("<b>Level " + std::to_string(static_cast<std::int64_t>(level) + 1) +
         "!</b> Its reward: " + std::to_string(reward) + " stars.");
}

void TemplateShowcase::Type(const std::string& message) {
    if (LMGameplay::TextWriter* writer = m_writer.Get()) writer->SetText(message);
}

// Runs the countdown in an endless loop: its completion callback calls this method again.
// Resetting the colour first undoes the orange that OnCountdownLow left from the previous round.
void TemplateShowcase::RestartCountdown() {
    LMGameplay::TimerWidget* countdown = m_countdown.Get();
    if (!countdown) return;
    if (gp::ui::Text* label = countdown->GetComponent<gp::ui::Text>()) label->SetColor(WHITE);
    // The callback holds a Ref instead of a bare this, and tests it, because the countdown may
    // finish after the showcase is gone.
    const gp::Ref<TemplateShowcase> self = this;
    countdown->StartCountDown(m_countdownSeconds, [self] {
        if (TemplateShowcase* showcase = self.Get()) showcase->RestartCountdown();
    });
}

void TemplateShowcase::OnCountdownLow() {
    if (LMGameplay::TimerWidget* countdown = m_countdown.Get()) {
        if (gp::ui::Text* label = countdown->GetComponent<gp::ui::Text>()) label->SetColor(ORANGE);
    }
}

gp::Sequence TemplateShowcase::Opponents() {
    for (;;) {
        co_await gp::WaitSeconds{1.0};
        // A few of them score every second; the ranking re-sorts once at the end of the frame.
        for (const auto& ref : m_ai) {
            // Each opponent makes its own draw, so a round may score several of them or none;
            // references that no longer resolve are skipped.
            if (LMGameplay::RankedPlayer* ai = ref.Get(); ai && gp::Random::Range(0, 3) == 0)
                ai->AddPoints(gp::Random::Range(1, 6));
        }
    }
}

std::size_t TemplateShowcase::PoolIdle() const { return m_pool ? m_pool->IdleCount() : 0; }

void TemplateShowcase::ShowPool() {
    if (gp::ui::Text* label = m_poolText.Get())
        label->SetText("Pool: " + std::to_string(PoolIdle()) + " idle, " + std::to_string(m_dropsOut) +
                       " out");
}

// Launches a drop every 0.35 seconds, each flying in its own sequence. With a life of 1.2 seconds,
// three or four are usually out at once. Start runs this only when m_pool exists, so it is used
// untested here.
gp::Sequence TemplateShowcase::Fountain() {
    for (;;) {
        co_await gp::WaitSeconds{0.35};
        gp::Component* drop = m_pool->GetElement<gp::Component>();
        // With no element to be had, this turn is skipped; the wait at the top of the loop keeps
        // the retry from spinning.
        if (!drop) continue;
        m_dropsOut += 1;
        ShowPool();
        StartSequence(Drop(drop));
    }
}

// The Ref is taken by value, so the sequence keeps its own copy across frames and looks the
// component up again after each one.
gp::Sequence TemplateShowcase::Drop(gp::Ref<gp::Component> drop) {
    // Up and out in an arc, then back into the pool.
    const gp::Vec3 sideways(gp::Random::Range(-0.8f, 0.8f), 0, 0);
    constexpr float LIFE = 1.2f;  // seconds
    for (float t = 0; t < LIFE; t += gp::Time::DeltaTime()) {
        gp::Component* c = drop.Get();
        if (!c) co_return;
        // The height peaks at t = 3.2 / 4.8, about 0.67 s, at roughly 1.07 units, and is down to
        // 0.38 when the life ends. Sideways travel reaches at most 0.8 * 1.2 = 0.96 units.
        const float up = 3.2f * t - 2.4f * t * t;
        // Placed before the first yield, so a reused drop starts from its parent's origin and not
        // from where its last flight ended.
        c->GetTransform()->SetLocalPosition(sideways * t + gp::Vec3(0, up, 0));
        co_await gp::NextFrame{};
    }
    // Returned before the label is rewritten, so the idle count shown already includes this drop.
    if (gp::Component* c = drop.Get()) m_pool->ReturnElement(c);
    m_dropsOut -= 1;
    ShowPool();
}
