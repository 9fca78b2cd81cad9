/*
 * Runs the object's movements one after another by callback. PlayNext steps the index, uses up the
 * time offset and starts one movement; when that ends, it calls back with its leftover time, which
 * becomes the new offset, and PlayNext runs again. m_current and m_backWards keep the place in the
 * chain between calls. Awake has to gather the movements before the first play.
 */
#include "gameplay_template/Patterns/Pattern.h"

#include "engine/base/Errors.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "gameplay_template/Patterns/PatternMovement.h"

GP_REFLECT(LMGameplay::Pattern) {
    using LMGameplay::Pattern;
    t.Base<gp::Behaviour>();
    t.Field("m_current", &Pattern::m_current);
    t.Field("m_backWards", &Pattern::m_backWards);
    t.Field("m_speedMultiplier", &Pattern::m_speedMultiplier);
    t.Field("m_timeOffset", &Pattern::m_timeOffset);
    t.Field("m_pingpong", &Pattern::m_pingpong);
    t.Field("m_playOnStart", &Pattern::m_playOnStart);
    t.Method("PlayPattern", &Pattern::PlayPattern);
    t.Method("StopPattern", &Pattern::StopPattern);
}

namespace LMGameplay {

void Pattern::Awake() {
    // The order in which GetComponents returns the movements is the order they play in.
    m_movements.clear();
    for (PatternMovement* movement : GetGameObject()->GetComponents<PatternMovement>())
        m_movements.push_back(movement);
}

void Pattern::Start() {
    if (m_playOnStart) PlayNext();
}

void Pattern::StopPattern() {
    // The index is -1 until something has played, so an early stop does nothing. A stopped
    // movement does not call back, which is what halts the chain.
    if (m_current < 0 || m_current >= static_cast<int>(m_movements.size())) return;
    if (PatternMovement* movement = m_movements[static_cast<std::size_t>(m_current)].Get())
        movement->Stop(false);
}

// Turning round keeps the index at the end: three movements with ping-pong run 0 1 2 2 1 0 0 1,
// without it 0 1 2 0.
void Pattern::Advance() {
    const int last = static_cast<int>(m_movements.size()) - 1;
    if (m_backWards) {
        m_current -= 1;
        if (m_current < 0) {
            m_current = 0;
            m_backWards = false;
        }
    } else {
        m_current += 1;
        if (m_current > last) {
            if (m_pingpong) {
                m_current = last;
                m_backWards = true;
            } else {
                m_current = 0;
            }
        }
    }
}

void Pattern::PlayNext() {
    if (m_movements.empty()) throw gp::IndexError(GetPath() + ": the pattern has no movements to play");
    // Skipping a movement with a length uses up some of the offset; skipping one without does
    // not, and a whole ping-pong round of those means nothing will ever start.
    const std::size_t idleLimit = 2 * (m_movements.size() + 1);
    // idleSkips counts movements without length in a row, and one with a length sets it back to 0.
    // With three movements the limit is 8, so the ninth such skip ends the loop.
    for (std::size_t idleSkips = 0; idleSkips <= idleLimit;) {
        Advance();
        PatternMovement& movement = *gp::At(m_movements, m_current).Checked();
        const float duration = movement.Duration();
        idleSkips = duration > 0 ? 0 : idleSkips + 1;
        // Running forwards, the step back cancels the next Advance, so the same movement is
        // measured again until the offset is no longer negative: -3 with a length of 2 becomes -1,
        // then 1.
        if (m_timeOffset < 0) {
            m_timeOffset += duration;
            m_current -= 1;
            continue;
        }
        // An offset of 5 over lengths 2 and 4 skips the first and starts the second 3 seconds in.
        if (m_timeOffset >= duration) {
            m_timeOffset -= duration;
            continue;
        }
        // A reference, not a bare this: the pattern may be gone by the time the movement ends.
        const gp::Ref<Pattern> self = this;
        auto next = [self](float leftover) {
            if (Pattern* pattern = self.Get()) {
                pattern->m_timeOffset = leftover;
                pattern->PlayNext();
            }
        };
        if (m_backWards) {
            movement.PlayBackwards(next, m_timeOffset, m_speedMultiplier);
        } else {
            movement.Play(next, m_timeOffset, m_speedMultiplier);
        }
        return;
    }
    gp::Log::Error(GetPath() + ": the pattern's movements take no time, so it stops");
}

}  // namespace LMGameplay
