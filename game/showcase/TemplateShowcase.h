#pragma once
// The director of the scene TemplateShowcase, which puts the gameplay template's modules on show
// on one page: money and a gem resource with counting labels, two upgrade buttons (one of them the
// offline-earnings rate), a button that spends two hours away through the clock seam so that the
// offline-earnings pop-up comes up, an XP bar, the three score widgets and a live ranking against
// generated opponents, a stopwatch and a countdown, a typewriter, and below them a spline with
// copies placed along it, an object moving along it in a pattern, and a pooled fountain. Touching
// and swiping the bottom area shows what the touch components report.
//
// It lives on an object the start-up switches on, after the core services: it registers the
// template's modules, then switches on the page (m_ui), whose widgets expect them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Text.h"
#include "game/interaction/TouchArea.h"

namespace LMGameplay {
class Pool;
class RankedPlayer;
class TextWriter;
class TimerWidget;
class UpgradeData;
}  // namespace LMGameplay

class TemplateShowcase : public gp::Behaviour {
public:
    static constexpr const char* INCOME = "Income";
    static constexpr const char* TAP = "Tap";
    static constexpr const char* GEMS = "Gems";
    static constexpr std::int64_t AWAY_SECONDS = 2 * 3600;

    TemplateShowcase();
    ~TemplateShowcase() override;

    // Bound to the page's buttons.
    void OnAddCoins();
    void OnAddXP();
    void OnAddScore();
    void OnEndRun();
    void OnAwayTwoHours();
    // Bound to the swipe detector's lists, with the way the stroke went: "left", "right", "up" or
    // "down" (the detector's horizontal lists are crossed, so the scene binds its left list to
    // "right" and its right list to "left").
    void OnSwipe(std::string direction);
    // The countdown's time action.
    void OnCountdownLow();

    LMGameplay::RankedPlayer* LocalPlayer() const { return m_local.Get(); }
    std::size_t PoolIdle() const;
    int DropsOut() const { return m_dropsOut; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    GP_REFLECT_ACCESS(TemplateShowcase);

    void SetUpRanking();
    void ShowIncome();
    void ShowPool();
    void HandleUpgraded(const std::string& name);
    void HandleLevelUp(std::int32_t level, std::int32_t reward);
    void HandleTouch(TouchArea::PressType press);
    void ShowTouch();
    void RestartCountdown();
    void Type(const std::string& message);
    gp::Sequence Away();
    gp::Sequence RefreshRecords();
    gp::Sequence Opponents();
    gp::Sequence Fountain();
    gp::Sequence Drop(gp::Ref<gp::Component> drop);

    // Authored.
    std::shared_ptr<LMGameplay::UpgradeData> m_incomeUpgrade;
    std::shared_ptr<LMGameplay::UpgradeData> m_tapUpgrade;
    gp::Ref<gp::GameObject> m_ui;             // the page, switched on after the set-up
    gp::Ref<gp::GameObject> m_gameScore;      // the GAME score widget's group
    gp::Ref<gp::GameObject> m_gameOverScore;  // the GAMEOVER one, shown after a run ends
    gp::Ref<gp::GameObject> m_startScore;     // the START one (records), refreshed after a run
    gp::Ref<gp::ui::Text> m_incomeText;
    gp::Ref<gp::ui::Text> m_touchText;
    gp::Ref<gp::ui::Text> m_poolText;
    gp::Ref<LMGameplay::TextWriter> m_writer;
    std::string m_welcome;
    gp::Ref<LMGameplay::TimerWidget> m_stopwatch;
    gp::Ref<LMGameplay::TimerWidget> m_countdown;
    float m_countdownSeconds = 10;
    gp::Ref<gp::Component> m_dropTemplate;  // a component on the fountain's drop object
    gp::Ref<gp::Transform> m_fountain;
    std::int32_t m_opponents = 9;
    std::int32_t m_nameSeed = 7;
    std::int32_t m_xpPerTap = 40;
    std::int32_t m_scorePerTap = 10;

    std::unique_ptr<LMGameplay::Pool> m_pool;
    gp::Ref<LMGameplay::RankedPlayer> m_local;
    std::vector<gp::Ref<LMGameplay::RankedPlayer>> m_ai;
    int m_dropsOut = 0;
    std::string m_lastSwipe = "none";
    std::string m_lastTouch = "none";
    bool m_subscribed = false;
};
