#pragma once
// The shared part of the coin and resource counters: a label that counts towards its target
// instead of jumping. Every m_valueDelay seconds of game time the shown amount moves by a
// 1/m_valueInterpSpeed share of what is left (truncated toward zero, at least one unit), so it
// ends exactly on the target. The count runs while the widget's object is active and picks up
// again when it is switched back on.
#include <cstdint>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/sequence/Sequence.h"

namespace LMGameplay {

class CountingWidget : public gp::Behaviour {
public:
    // Not animated: the label shows newValue at once. Animated: a count in progress is finished
    // at once and a new one starts from there (unless newValue is the target already).
    void SetValue(std::int64_t newValue, bool animate);

    std::int64_t GetValue() const { return m_value; }
    std::int64_t GetFollowValue() const { return m_followValue; }

    // One step of the count from shown towards target at this speed (below 1 counts as 1).
    static std::int64_t Step(std::int64_t shown, std::int64_t target, std::int32_t speed);

    void OnEnable() override;

protected:
    GP_REFLECT_ACCESS(CountingWidget);

    // Writes the shown amount into the label.
    virtual void WriteLabel() = 0;
    void StartCounting();

    std::int32_t m_valueInterpSpeed = 4;
    float m_valueDelay = 0.03f;      // seconds between steps
    std::int64_t m_value = 0;        // the target
    std::int64_t m_followValue = 0;  // what the label shows

private:
    gp::Sequence Count();

    gp::SequenceHandle m_counting;
    bool m_counts = false;  // the count has been started once
};

}  // namespace LMGameplay
