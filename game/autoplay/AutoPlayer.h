#pragma once
// The built-in player (--autoplay): plays the game through the ordinary pointer path, queueing
// presses, moves and releases exactly as a mouse would; it reads the game's state to decide what
// to do but never calls into the game. It waits for the pot to be ready, drags it across every
// live probe of the layer, releases, taps while the hands hold the paper, and presses the
// level-complete screen's button. With --levels N (with or without autoplay) the game quits
// through the normal quit path after N completed levels.
//
// A player that cannot go on (its step fails, or a level is not completed within STALL_FRAMES)
// stops with one error line, and the run ends with exit code 2 rather than go on for ever.
//
// It logs one line per completed level (display level, level index, scene, frames it took) and,
// before each level is requested, the entity, static collider and scene object counts, so runs can
// show that nothing of a finished level stays behind.
#include <string>

#include "engine/base/Math.h"
#include "engine/base/ProgramFlags.h"
#include "engine/scene/Behaviour.h"

class AutoPlayer : public gp::Behaviour {
public:
    // Its two flags, which the program adds to the engine's command line (src/main.cpp).
    static constexpr const char* AUTOPLAY_FLAG = "--autoplay";
    static constexpr const char* LEVELS_FLAG = "--levels";
    static void AddFlags(gp::ProgramFlags& flags);

    // Largest motion of the pot per frame while the player drags it, world units.
    static constexpr float MAX_POT_STEP = 0.12f;
    // Frames to wait before acting on a new situation, so that a watcher sees each step.
    static constexpr int ACTION_DELAY = 20;
    // Frames the level-complete screen stays before the player moves on, for its confetti.
    static constexpr int CELEBRATION_DELAY = 150;
    // A level takes it under 2,500 frames; one that has not been completed after this many since
    // it was asked for (three minutes at 60 frames a second) cannot be.
    static constexpr long long STALL_FRAMES = 3 * 60 * 60;

    struct Counts {
        std::size_t entities = 0;
        std::size_t staticColliders = 0;
        std::size_t sceneObjects = 0;
        bool operator==(const Counts&) const = default;
    };
    static Counts CountsNow();

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    int CompletedLevels() const { return m_completed; }

private:
    enum class State { WATCHING, DRAGGING, RELEASING };

    void OnLevelComplete();
    void OnScenarioRequested(int levelIndex);
    void Act();
    void GiveUp(const std::string& why);
    void Watch();
    void Drag();
    void Press(gp::Vec2 at);
    void Move(gp::Vec2 to);
    void Release();
    gp::Vec2 ClampToScreen(gp::Vec2 p) const;
    // Whether a press at this pixel would land on one of the screens' controls.
    static bool OnControl(gp::Vec2 p);

    bool m_playing = false;      // --autoplay
    long long m_levelLimit = 0;  // --levels
    int m_completed = 0;
    State m_state = State::WATCHING;
    gp::Vec2 m_pointer{0.0f};
    int m_wait = 0;                   // frames left before the next action
    long long m_levelStartFrame = 0;  // frame in which the current level was requested
    int m_levelIndex = -1;
    long long m_dragFrames = 0;
    const void* m_lastSituation = nullptr;
};
