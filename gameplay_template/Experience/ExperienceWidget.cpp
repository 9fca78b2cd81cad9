/*
 * Shows the manager's level and progress as two labels and a bar. Events set the target in
 * m_value, and the endless Fill sequence moves m_followValue, the amount drawn, towards it. An XP
 * award animates the bar, whereas Awake and a level-up go through Refresh, which rereads the
 * manager and jumps. The manager's events are static, so OnDestroy has to unsubscribe.
 */
#include "gameplay_template/Experience/ExperienceWidget.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/reflect/Reflect.h"
#include "gameplay_template/Experience/ExperienceManager.h"

GP_REFLECT(LMGameplay::ExperienceWidget) {
    using LMGameplay::ExperienceWidget;
    t.Base<gp::Behaviour>();
    t.Field("m_levelText", &ExperienceWidget::m_levelText);
    t.Field("m_nextLevelText", &ExperienceWidget::m_nextLevelText);
    t.Field("m_progressImage", &ExperienceWidget::m_progressImage);
    t.Field("m_suffix", &ExperienceWidget::m_suffix);
    t.Field("m_prefix", &ExperienceWidget::m_prefix);
    t.Field("m_valueInterpSpeed", &ExperienceWidget::m_valueInterpSpeed);
    t.Field("m_valueDelay", &ExperienceWidget::m_valueDelay);
    t.Field("m_stepValue", &ExperienceWidget::m_stepValue);
    t.Field("m_value", &ExperienceWidget::m_value);
    t.Field("m_followValue", &ExperienceWidget::m_followValue);
}

namespace LMGameplay {

bool ExperienceWidget::Approximately(float a, float b) {
    // The fixed floor matters near zero: for 0 and 0 the relative part is 0, and the strict
    // comparison below would call them different.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

void ExperienceWidget::Awake() {
    ExperienceManager::XPChanged.Subscribe(this, &ExperienceWidget::HandleXPChanged);
    ExperienceManager::LevelUp.Subscribe(this, &ExperienceWidget::HandleLevelUp);
    m_subscribed = true;
    Refresh();
    m_fills = true;
    m_filling = StartSequence(Fill());
}

void ExperienceWidget::OnEnable() {
    // Switching the object off stopped the fill.
    if (m_fills && !gp::SequenceScheduler::IsRunning(m_filling)) m_filling = StartSequence(Fill());
}

void ExperienceWidget::OnDestroy() {
    if (!m_subscribed) return;
    ExperienceManager::XPChanged.Unsubscribe(this, &ExperienceWidget::HandleXPChanged);
    ExperienceManager::LevelUp.Unsubscribe(this, &ExperienceWidget::HandleLevelUp);
    m_subscribed = false;
}

void ExperienceWidget::Refresh() {
    const ExperienceManager& manager = *gp::Ref<ExperienceManager>(ExperienceManager::Instance()).Checked();
    const std::int64_t level = manager.Level();
    // Levels count from 0 but are shown from 1: at level 2 the labels read 3 and 4.
    if (gp::ui::Text* label = m_levelText.Get())
        label->SetText(m_prefix + " " + std::to_string(level + 1) + " " + m_suffix);
    if (gp::ui::Text* label = m_nextLevelText.Get())
        label->SetText(m_prefix + " " + std::to_string(level + 2) + " " + m_suffix);
    SetValue(manager.CurrentXPNormalized(), false);
}

void ExperienceWidget::HandleXPChanged(float progress) { SetValue(progress, true); }

// The event's arguments are ignored because the holder has already advanced, so Refresh reads the
// new level from the manager.
void ExperienceWidget::HandleLevelUp(std::int32_t, std::int32_t) { Refresh(); }

void ExperienceWidget::SetValue(float newValue, bool animate) {
    if (!animate) {
        m_followValue = newValue;
    } else if (!Approximately(newValue, m_value)) {
        // Drawn at 0.3 on the way to 0.5, a new target of 0.8 puts the bar at 0.5 and fills from
        // there. A repeated target leaves the fill in progress alone.
        m_followValue = m_value;
    }
    m_value = newValue;
    ShowFill();
}

void ExperienceWidget::ShowFill() {
    if (gp::ui::Image* bar = m_progressImage.Get()) bar->SetFillAmount(m_followValue);
}

gp::Sequence ExperienceWidget::Fill() {
    for (;;) {
        co_await gp::WaitSeconds{m_valueDelay};
        const float rest = m_value - m_followValue;
        // A negative rest is also below a positive m_stepValue, so a bar that has to go down snaps
        // instead of stepping back.
        if (Approximately(m_followValue, m_value) || rest < m_stepValue) {
            m_followValue = m_value;
        } else {
            // From 0.5 to 0.8 at speed 4, the first step is 0.3 / 4 = 0.075. The lower bound of 1
            // keeps a zero or negative speed from dividing by zero or reversing the fill.
            float step = rest / static_cast<float>(std::max(m_valueInterpSpeed, 1));
            // Shares of the rest alone would shrink without end. With the defaults this minimum
            // takes over below a rest of 0.08, and it cannot overshoot, as the rest is at least
            // m_stepValue here.
            if (step < m_stepValue) step = m_stepValue;
            m_followValue += step;
        }
        ShowFill();
    }
}

}  // namespace LMGameplay
