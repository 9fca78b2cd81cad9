#pragma once
// Chains every PatternMovement on its object into an endless sequence: forwards and round again,
// or with m_pingpong forwards and back (the movements at either end then play twice in a row).
// The time a movement runs past its end shortens the next one, so the chain keeps in step with
// game time; m_timeOffset skips that much of the chain at its start.
//
// A pattern without movements throws gp::IndexError when it first plays. One whose movements have
// no length at all would skip round for ever; it stops with one logged error instead.
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace LMGameplay {

class PatternMovement;

class Pattern : public gp::Behaviour {
public:
    // Advances to the next movement and plays it.
    void PlayPattern() { PlayNext(); }
    // Stops the running movement without putting it back; PlayPattern goes on with the next.
    void StopPattern();

    int Current() const { return m_current; }
    bool IsBackwards() const { return m_backWards; }
    float TimeOffset() const { return m_timeOffset; }
    void SetPingPong(bool pingpong) { m_pingpong = pingpong; }
    void SetTimeOffset(float offset) { m_timeOffset = offset; }
    void SetPlayOnStart(bool on) { m_playOnStart = on; }
    const std::vector<gp::Ref<PatternMovement>>& Movements() const { return m_movements; }

    void Awake() override;
    void Start() override;

private:
    GP_REFLECT_ACCESS(Pattern);

    void PlayNext();
    void Advance();

    std::vector<gp::Ref<PatternMovement>> m_movements;
    int m_current = -1;
    bool m_backWards = false;
    float m_speedMultiplier = 1;
    float m_timeOffset = 0;  // time still to skip, seconds
    bool m_pingpong = false;
    bool m_playOnStart = true;
};

}  // namespace LMGameplay
