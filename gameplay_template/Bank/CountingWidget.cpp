/*
 * Moves a label's number towards its target. SetValue picks the target and the amount to count
 * from; the endless Count sequence then advances the shown amount through Step and has the derived
 * class write it. Both sides meet only in m_value and m_followValue, so a new target needs no
 * restart. Nothing counts until a derived class has called StartCounting.
 */
#include "gameplay_template/Bank/CountingWidget.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(LMGameplay::CountingWidget) {
    using LMGameplay::CountingWidget;
    t.Base<gp::Behaviour>();
    t.Field("m_valueInterpSpeed", &CountingWidget::m_valueInterpSpeed);
    t.Field("m_valueDelay", &CountingWidget::m_valueDelay);
    t.Field("m_value", &CountingWidget::m_value);
    t.Field("m_followValue", &CountingWidget::m_followValue);
}

namespace LMGameplay {

void CountingWidget::SetValue(std::int64_t newValue, bool animate) {
    if (!animate) {
        m_followValue = newValue;
    } else if (newValue != m_value) {
        // Showing 40 on the way to 100, a new target of 150 jumps the label to 100 and counts from
        // there.
        m_followValue = m_value;
    }
    m_value = newValue;
    WriteLabel();
}

std::int64_t CountingWidget::Step(std::int64_t shown, std::int64_t target, std::int32_t speed) {
    if (shown == target) return shown;
    // The difference of two 64-bit amounts needs 65 bits.
    const __int128 rest = static_cast<__int128>(target) - shown;
    // A speed below 1 would count away from the target; it counts as 1.
    __int128 step = rest / (speed < 1 ? 1 : speed);
    // Truncation gives 0 once the rest is below the speed, which would stall the count. From 0 to
    // 10 at speed 4 the label shows 2, 4, 5, 6, 7, 8, 9, 10.
    if (step == 0) step = rest > 0 ? 1 : -1;
    return static_cast<std::int64_t>(shown + step);
}

void CountingWidget::StartCounting() {
    m_counts = true;
    m_counting = StartSequence(Count());
}

void CountingWidget::OnEnable() {
    // Switching the object off stopped the count.
    if (m_counts && !gp::SequenceScheduler::IsRunning(m_counting)) m_counting = StartSequence(Count());
}

gp::Sequence CountingWidget::Count() {
    for (;;) {
        co_await gp::WaitSeconds{m_valueDelay};
        if (m_followValue == m_value) continue;
        m_followValue = Step(m_followValue, m_value, m_valueInterpSpeed);
        WriteLabel();
    }
}

}  // namespace LMGameplay
