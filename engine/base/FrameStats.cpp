/*
 * Collects stage times in running totals and turns them into means per frame once the frames' own
 * clock has covered a second. AddStage and AddUiDrawing fill the totals, EndFrame closes the
 * second, and LastSecond returns the finished summary until the next one replaces it. The state
 * has no lock.
 */
#include "engine/base/FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace gp {
namespace {

using Clock = std::chrono::steady_clock;

struct Totals {
    long long frames = 0;
    long long ticks = 0;
    double simulation = 0, sceneUpdate = 0, render = 0, ui = 0;  // seconds
};

struct State {
    bool enabled = false;
    Totals second;
    double frameTime = 0;  // seconds of the frames' own clock in this second
    Clock::time_point secondStart;
    FrameStats::Summary last;
    long long seconds = 0;
    int displayHz = 0;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void FrameStats::SetEnabled(bool on) {
    State& s = S();
    // The display rate is set separately from the switch, so it outlives the reset; the totals,
    // the last summary and the count of seconds start over.
    const int hz = s.displayHz;
    s = State{};
    s.enabled = on;
    s.displayHz = hz;
    s.secondStart = Clock::now();
}

bool FrameStats::Enabled() { return S().enabled; }

void FrameStats::AddStage(FrameStage stage, double seconds) {
    Totals& t = S().second;
    switch (stage) {
        case FrameStage::SCENE_UPDATE:
            t.sceneUpdate += seconds;
            break;
        case FrameStage::UI_EVENTS:
            t.ui += seconds;
            break;
        case FrameStage::PRESENTATION:
        case FrameStage::RENDER:
            t.render += seconds;
            break;
        default:
            t.simulation += seconds;
            break;
    }
}

void FrameStats::AddUiDrawing(double seconds) {
    Totals& t = S().second;
    // The UI is drawn within the RENDER stage, whose full time AddStage books as render. Moving
    // the UI's part leaves the sum unchanged; render may dip below zero until that stage's time
    // arrives.
    t.render -= seconds;
    t.ui += seconds;
}

void FrameStats::SetDisplayRate(int hz) { S().displayHz = hz; }

void FrameStats::EndFrame(double frameSeconds, int ticks, bool drawn) {
    State& s = S();
    if (!s.enabled) return;
    if (drawn) s.second.frames++;
    s.second.ticks += ticks;
    // A second of the frames' own clock: real time in a window, so many fixed frames headless.
    s.frameTime += frameSeconds;
    // The tolerance absorbs rounding: sixty additions of 1/60 may end just short of 1.
    if (s.frameTime < 1.0 - 1e-6) return;
    const Clock::time_point now = Clock::now();
    // The rates use wall time, not frameTime, so a headless run shows how fast it really went. The
    // lower bound prevents a division by zero.
    const double elapsed = std::max(std::chrono::duration<double>(now - s.secondStart).count(), 1e-9);
    const Totals& t = s.second;
    // Turns total seconds into mean milliseconds: 0.126 s over 60 frames gives 0.126 * 1000 / 60 =
    // 2.1 ms. With no frame drawn the divisor is 1.
    const double perFrame = 1e3 / double(std::max<long long>(t.frames, 1));
    s.last.frames = t.frames;
    s.last.framesPerSecond = double(t.frames) / elapsed;
    s.last.ticksPerSecond = double(t.ticks) / elapsed;
    s.last.displayHz = s.displayHz;
    s.last.simulationMs = t.simulation * perFrame;
    s.last.sceneUpdateMs = t.sceneUpdate * perFrame;
    s.last.renderMs = t.render * perFrame;
    s.last.uiMs = t.ui * perFrame;
    // A sum of the parts, so time spent between ticks is not in it.
    s.last.frameMs = s.last.simulationMs + s.last.sceneUpdateMs + s.last.renderMs + s.last.uiMs;
    s.second = {};
    s.frameTime = 0;
    s.secondStart = now;
    s.seconds++;
}

const FrameStats::Summary& FrameStats::LastSecond() { return S().last; }
long long FrameStats::Seconds() { return S().seconds; }

std::string FrameStats::Describe(const Summary& s) {
    char display[32] = "";
    if (s.displayHz > 0) std::snprintf(display, sizeof display, " at %d Hz", s.displayHz);
    char text[200];
    std::snprintf(
        text, sizeof text,
        "%.1f fps%s, %.0f ticks/s, %.1f ms a frame: simulation %.1f, scene update %.1f, render %.1f, "
        "UI %.1f",
        s.framesPerSecond, display, s.ticksPerSecond, s.frameMs, s.simulationMs, s.sceneUpdateMs, s.renderMs,
        s.uiMs);
    return text;
}

}  // namespace gp
