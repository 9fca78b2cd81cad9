/*
 * Moves a time up or down by the frame's delta, shows it and fires time actions from the front of
 * a list. Awake sorts that list and Update looks at its first entry alone, so the order must hold
 * for the actions to fire in turn. StartTimer and StartCountDown choose the direction. Fired
 * actions leave the list, and neither a new start nor Reset brings them back.
 */
#include "gameplay_template/Widgets/TimerWidget.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Time.h"
#include "engine/reflect/Reflect.h"
#include "gameplay_template/Helpers/NumberFormat.h"

GP_REFLECT_ENUM(LMGameplay::TimerWidget::Format,
                {{"MINUTES_SECONDS", LMGameplay::TimerWidget::Format::MINUTES_SECONDS},
                 {"SECONDS", LMGameplay::TimerWidget::Format::SECONDS},
                 {"SECONDS_PLUS_1", LMGameplay::TimerWidget::Format::SECONDS_PLUS_1}});

GP_REFLECT(LMGameplay::TimerWidget::TimeAction) {
    t.Field("time", &LMGameplay::TimerWidget::TimeAction::time);
    t.Field("action", &LMGameplay::TimerWidget::TimeAction::action);
}

GP_REFLECT(LMGameplay::TimerWidget) {
    using LMGameplay::TimerWidget;
    t.Base<gp::Behaviour>();
    t.Field("m_display", &TimerWidget::m_display);
    t.Field("m_displayFormat", &TimerWidget::m_displayFormat);
    t.Field("m_timeActions", &TimerWidget::m_timeActions);
    t.Field("m_timer", &TimerWidget::m_timer);
    t.Field("m_running", &TimerWidget::m_running);
    t.Field("m_countDown", &TimerWidget::m_countDown);
    t.Field("m_time", &TimerWidget::m_time);
    t.Field("m_lastSecond", &TimerWidget::m_lastSecond);
    t.Method("StartTimer", &TimerWidget::StartTimer);
    t.Method("PauseTimer", &TimerWidget::PauseTimer);
    t.Method("ResumeTimer", &TimerWidget::ResumeTimer);
    t.Method("Reset", &TimerWidget::Reset);
}

namespace LMGameplay {

namespace {

// floor(x) as a 32-bit integer, held inside the range (a timer left running for ages, or NaN).
std::int32_t FloorToInt(double x) {
    // NaN is the one value unequal to itself. It has to be caught here, since neither floor nor
    // clamp would turn it into a number that can be cast.
    if (!(x == x)) return 0;
    const double f = std::floor(x);
    // Clamped while still a double, because casting a value outside the integer's range is
    // undefined.
    return static_cast<std::int32_t>(std::clamp(f, -2147483648.0, 2147483647.0));
}

}  // namespace

void TimerWidget::Awake() {
    // Stable, so actions with equal times keep their authored order.
    std::stable_sort(m_timeActions.begin(), m_timeActions.end(),
                     [](const TimeAction& a, const TimeAction& b) { return a.time > b.time; });
}

void TimerWidget::StartTimer() {
    m_timer = 0;
    m_running = true;
    m_countDown = false;
}

void TimerWidget::StartCountDown(float seconds, std::function<void()> callback) {
    m_time = seconds;
    m_timer = seconds;
    m_running = true;
    m_countDown = true;
    // Replaces the earlier callback even when the new one is empty, so an old one cannot run for
    // this countdown.
    m_countDownFinishedCallback = std::move(callback);
}

void TimerWidget::Reset() { m_timer = m_countDown ? m_time : 0; }

std::string TimerWidget::FormatTime(float time, Format format) {
    const std::int32_t s = FloorToInt(time);
    switch (format) {
        case Format::MINUTES_SECONDS:
            // 75.9 gives 75.9 / 60 = 1.265, floored to 1, and 75 % 60 = 15.
            return NumberFormat::TwoDigits(FloorToInt(static_cast<double>(time) / 60.0)) + ":" +
                   NumberFormat::TwoDigits(s % 60);
        case Format::SECONDS:
            return std::to_string(s);
        case Format::SECONDS_PLUS_1:
            // Widened first, as 2147483647 + 1 does not fit in 32 bits.
            return std::to_string(static_cast<std::int64_t>(s) + 1);
    }
    return std::to_string(s);
}

void TimerWidget::Update() {
    if (!m_running) return;
    if (!m_countDown) {
        m_timer += gp::Time::DeltaTime();
    } else {
        m_timer -= gp::Time::DeltaTime();
        if (m_timer <= 0) {
            m_timer = 0;
            // Cleared before the callback, so a countdown started from inside it stays running;
            // the code below then shows the new time.
            m_running = false;
            // A copy: the callback may start a new countdown with a new callback.
            const std::function<void()> callback = m_countDownFinishedCallback;
            if (callback) callback();
        }
    }
    const std::int32_t s = FloorToInt(m_timer);
    if (gp::ui::Text* display = m_display.Get()) display->SetText(FormatTime(m_timer, m_displayFormat));
    if (!m_timeActions.empty() && s != m_lastSecond) {
        // With two actions at 10, the first fires when s becomes 10 and the second when s becomes
        // 9.
        if (s <= m_timeActions.front().time) {
            // Shared by all timers, so it is set right before the handlers that read it.
            s_actionTime = s;
            // Taken off first: a handler may read or change the list.
            const TimeAction fired = m_timeActions.front();
            m_timeActions.erase(m_timeActions.begin());
            fired.action.Invoke();
        }
        m_lastSecond = s;
    }
}

}  // namespace LMGameplay
