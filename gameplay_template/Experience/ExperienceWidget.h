#pragma once
// A progress bar for the experience manager: the bar's fill follows the level's progress in
// steps of a 1/m_valueInterpSpeed share of what is left (at least m_stepValue), snapping when the
// rest is smaller or the progress went down; a level-up refreshes the labels ("<prefix> 3
// <suffix>" for this level and the next) and jumps the bar to the new level's progress.
#include <cstdint>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace LMGameplay {

class ExperienceWidget : public gp::Behaviour {
public:
    void SetValue(float newValue, bool animate);

    float GetValue() const { return m_value; }
    float GetFollowValue() const { return m_followValue; }

    // |a - b| < max(1e-6 x max(|a|, |b|), 8 x the smallest positive float).
    static bool Approximately(float a, float b);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    GP_REFLECT_ACCESS(ExperienceWidget);

    void Refresh();
    void HandleXPChanged(float progress);
    void HandleLevelUp(std::int32_t level, std::int32_t reward);
    void ShowFill();
    gp::Sequence Fill();

    gp::Ref<gp::ui::Text> m_levelText;
    gp::Ref<gp::ui::Text> m_nextLevelText;
    gp::Ref<gp::ui::Image> m_progressImage;
    std::string m_suffix;
    std::string m_prefix;
    std::int32_t m_valueInterpSpeed = 4;
    float m_valueDelay = 0.03f;  // seconds between steps
    float m_stepValue = 0.02f;   // smallest step
    float m_value = 0;           // the target fill
    float m_followValue = 0;     // the fill shown

    gp::SequenceHandle m_filling;
    bool m_fills = false;
    bool m_subscribed = false;
};

}  // namespace LMGameplay
