#pragma once
// A stopwatch or a countdown in game time, written to an optional label as "01:15"
// (MINUTES_SECONDS), "75" (SECONDS) or the whole seconds plus one (SECONDS_PLUS_1, the usual
// countdown display: 2.3 s left reads 3). Authored time actions fire once each, largest time
// first, when the whole seconds reach their time (at most one per change of the second); a
// countdown that reaches 0 stops and calls its callback.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/EventList.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace LMGameplay {

class TimerWidget : public gp::Behaviour {
public:
    enum class Format : std::int32_t { MINUTES_SECONDS = 0, SECONDS = 1, SECONDS_PLUS_1 = 2 };

    struct TimeAction {
        std::int32_t time = 0;  // whole seconds
        gp::EventList action;
    };

    // The whole second at which the last action fired, for its handlers to read.
    static std::int32_t ActionTime() { return s_actionTime; }

    void SetDisplay(gp::ui::Text* display) { m_display = display; }
    bool IsRunning() const { return m_running; }
    float GetTime() const { return m_timer; }
    void StartTimer();
    void StartCountDown(float seconds, std::function<void()> callback = {});
    void PauseTimer() { m_running = false; }
    void ResumeTimer() { m_running = true; }
    // Back to the start: the countdown's length, or 0 for a stopwatch; running is unchanged.
    void Reset();
    void AddTime(float seconds) { m_timer += seconds; }

    // The label's text for a time in a format.
    static std::string FormatTime(float time, Format format);

    void Awake() override;
    void Update() override;

private:
    GP_REFLECT_ACCESS(TimerWidget);

    gp::Ref<gp::ui::Text> m_display;
    Format m_displayFormat = Format::MINUTES_SECONDS;
    std::vector<TimeAction> m_timeActions;
    float m_timer = 0;
    bool m_running = false;
    bool m_countDown = false;
    float m_time = 0;
    std::int32_t m_lastSecond = -1;
    std::function<void()> m_countDownFinishedCallback;

    static inline std::int32_t s_actionTime = 0;
};

}  // namespace LMGameplay
