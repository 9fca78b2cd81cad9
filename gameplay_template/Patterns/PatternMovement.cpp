/*
 * Moves, turns or scales one transform between two values, carries it along a spline, or just
 * waits. Play, PlayBackwards and the automatic start all go through Begin, which sets up the run
 * state; Update then advances the timer and hands the progress to Apply. Once the repeats are used
 * up, the callback receives the time left over, which is how a Pattern on the same object chains
 * its movements. Within a pass the timer runs from m_initialTime to m_initialTime + m_duration.
 */
#include "gameplay_template/Patterns/PatternMovement.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderSerializers.h"
#include "gameplay_template/Patterns/Pattern.h"
#include "gameplay_template/Splines/Spline.h"

// Authored data names the type by these strings, so a renamed one no longer matches existing data.
GP_REFLECT_ENUM(LMGameplay::PatternMovement::TYPE, {{"DELAY", LMGameplay::PatternMovement::TYPE::DELAY},
                                                    {"ROTATION", LMGameplay::PatternMovement::TYPE::ROTATION},
                                                    {"SCALE", LMGameplay::PatternMovement::TYPE::SCALE},
                                                    {"POSITION", LMGameplay::PatternMovement::TYPE::POSITION},
                                                    {"SPLINE", LMGameplay::PatternMovement::TYPE::SPLINE}});

GP_REFLECT(LMGameplay::PatternMovement) {
    using LMGameplay::PatternMovement;
    t.Base<gp::Behaviour>();
    t.Field("m_type", &PatternMovement::m_type);
    t.Field("m_initial", &PatternMovement::m_initial);
    t.Field("m_end", &PatternMovement::m_end);
    t.Field("m_pingpong", &PatternMovement::m_pingpong);
    t.Field("m_reversed", &PatternMovement::m_reversed);
    t.Field("m_duration", &PatternMovement::m_duration);
    t.Field("m_loops", &PatternMovement::m_loops);
    t.Field("m_curve", &PatternMovement::m_curve);
    t.Field("m_initialTime", &PatternMovement::m_initialTime);
    t.Field("m_timeOffset", &PatternMovement::m_timeOffset);
    t.Field("m_playAtStart", &PatternMovement::m_playAtStart);
    t.Field("m_spline", &PatternMovement::m_spline);
    t.Field("m_rotationDirectionVector", &PatternMovement::m_rotationDirectionVector);
    t.Field("m_orientateToSplineDirection", &PatternMovement::m_orientateToSplineDirection);
    t.Field("m_directionColour", &PatternMovement::m_directionColour);
    t.Field("m_MovementTransform", &PatternMovement::m_MovementTransform);
}

namespace LMGameplay {

void PatternMovement::Awake() {
    // A Pattern on the same object takes over the timing. Starting by itself would run this beside
    // the chain, and repeats would hold back the callback the chain waits for, with a negative
    // count for ever.
    if (GetComponent<Pattern>()) {
        m_playAtStart = false;
        m_loops = 0;
        m_timeOffset = 0;
        m_pingpong = false;
    }
}

void PatternMovement::Start() {
    // Nobody waits for a movement that starts by itself, so it has no callback.
    if (m_playAtStart) Begin({}, m_timeOffset, 1, m_reversed);
}

// Changes settings only. A run in progress keeps its loop count and direction until the next
// Begin, while type, ends and duration are read afresh in each Update.
void PatternMovement::Setup(TYPE type, const gp::Vec3& initial, const gp::Vec3& end, float duration,
                            std::int32_t loops, bool pingpong) {
    m_type = type;
    m_initial = initial;
    m_end = end;
    m_duration = duration;
    m_loops = loops;
    m_pingpong = pingpong;
}

void PatternMovement::SetSpline(Spline* spline) { m_spline = spline; }

gp::Transform* PatternMovement::MovementTransform() const {
    gp::Transform* target = m_MovementTransform.Get();
    return target ? target : GetTransform();
}

// Starting during a run replaces it, and the old callback is dropped without being called. Loop
// count and direction are copied into run state, so counting down and flipping leave the authored
// values intact for the next start.
void PatternMovement::Begin(std::function<void(float)> callback, float timeOffset, float speedMultiplier,
                            bool reversed) {
    m_callback = std::move(callback);
    m_active = true;
    m_internalReversed = reversed;
    m_currentLoops = m_loops;
    m_timer = m_initialTime + timeOffset;
    m_speedMultiplier = speedMultiplier;
}

void PatternMovement::Play(std::function<void(float)> callback, float timeOffset, float speedMultiplier) {
    Begin(std::move(callback), timeOffset, speedMultiplier, m_reversed);
}

void PatternMovement::PlayBackwards(std::function<void(float)> callback, float timeOffset,
                                    float speedMultiplier) {
    // Flips the authored direction instead of forcing one: a movement with m_reversed set runs
    // from m_initial to m_end here.
    Begin(std::move(callback), timeOffset, speedMultiplier, !m_reversed);
}

// Ends the run without calling the callback and puts the run state back to the authored values.
// With reset the target also goes to m_initial, or to the spline's start, even if the run was
// reversed.
void PatternMovement::Stop(bool reset) {
    m_active = false;
    m_timer = m_initialTime;
    m_internalReversed = m_reversed;
    m_currentLoops = m_loops;
    if (!reset) return;
    gp::Transform* target = MovementTransform();
    switch (m_type) {
        case TYPE::ROTATION:
            target->SetLocalEulerAngles(m_initial);
            break;
        case TYPE::SCALE:
            target->SetLocalScale(m_initial);
            break;
        case TYPE::POSITION:
            target->SetLocalPosition(m_initial);
            break;
        case TYPE::SPLINE:
            target->SetLocalPosition(m_spline.Checked()->GetPoint(0));
            // Following the spline may have turned the target, so the rotation is set as well as
            // the position.
            target->SetLocalRotation(gp::Quat(1, 0, 0, 0));
            break;
        case TYPE::DELAY:
            break;
    }
}

// Both ends shift alike, so the distance and direction between them stay; a spline is not touched.
void PatternMovement::ApplyOffset(const gp::Vec3& offset) {
    m_initial += offset;
    m_end += offset;
}

// These four store the target's present pose as one end, in the same local space that Apply writes
// to.
void PatternMovement::GrabRotationInitial() { m_initial = MovementTransform()->GetLocalEulerAngles(); }
void PatternMovement::GrabRotationEnd() { m_end = MovementTransform()->GetLocalEulerAngles(); }
void PatternMovement::GrabScaleInitial() { m_initial = MovementTransform()->GetLocalScale(); }
void PatternMovement::GrabScaleEnd() { m_end = MovementTransform()->GetLocalScale(); }

gp::Vec3 PatternMovement::GetSplinePoint(float t) const { return m_spline.Checked()->GetPoint(t); }

// The velocity scaled to length 1; where it is zero the result is the zero vector, which avoids a
// division by zero.
gp::Vec3 PatternMovement::GetSplineDirection(float t) const {
    const gp::Vec3 v = m_spline.Checked()->GetVelocity(t);
    const float length = glm::length(v);
    return length > 0 ? v / length : gp::Vec3(0);
}

int PatternMovement::GetSplineCount() const { return m_spline.Checked()->CurveCount(); }

gp::Vec3 PatternMovement::ValueAt(float ratio) const {
    // The clamp keeps a curve that overshoots from carrying the value past either end. Reversing
    // swaps the ends, not the curve: from 0 to 10 with k = 0.25 gives 2.5 forwards and 7.5
    // reversed.
    const float k = std::clamp(m_curve.Evaluate(ratio), 0.0f, 1.0f);
    return m_internalReversed ? glm::mix(m_end, m_initial, k) : glm::mix(m_initial, m_end, k);
}

void PatternMovement::Apply(float ratio) {
    gp::Transform* target = MovementTransform();
    switch (m_type) {
        case TYPE::ROTATION:
            target->SetLocalEulerAngles(ValueAt(ratio));
            break;
        case TYPE::SCALE:
            target->SetLocalScale(ValueAt(ratio));
            break;
        case TYPE::POSITION:
            target->SetLocalPosition(ValueAt(ratio));
            break;
        case TYPE::SPLINE: {
            // Unlike ValueAt, this flips the ratio before the curve and does not clamp the result.
            // A reversed run at ratio 0.25 reads the curve at 0.75, so it retraces the forward
            // run.
            const float d = m_curve.Evaluate(m_internalReversed ? 1 - ratio : ratio);
            target->SetLocalPosition(GetSplinePoint(d));
            if (m_orientateToSplineDirection) {
                // The position is already the new one here, so the point to look at lies ahead of
                // where the target now stands.
                const gp::Vec3 up = SplinePlacer::Axis(*target, m_rotationDirectionVector);
                target->LookAt(target->GetLocalPosition() + GetSplineDirection(d), up);
            }
            break;
        }
        case TYPE::DELAY:
            break;
    }
}

void PatternMovement::Update() {
    if (!m_active) return;
    const float passEnd = m_duration + m_initialTime;
    // A start offset that already reaches the end of the pass skips this step, and the pass is
    // closed below without a pose being applied.
    if (m_timer < passEnd) {
        m_timer += gp::Time::DeltaTime() * m_speedMultiplier;
        float tau = m_timer;
        // The initial time acts as a phase. With a duration of 4 and an initial time of 1 the
        // timer runs from 1 to 5: the ratio climbs from 0.25 to 1, then goes on from 0 to 0.25,
        // where it began.
        if (tau > m_duration && m_initialTime > 0) tau -= m_duration;
        // A pass of no length is at its end at once.
        if (m_type != TYPE::DELAY) Apply(m_duration > 0 ? std::min(tau / m_duration, 1.0f) : 1.0f);
    }
    if (m_timer >= passEnd) {
        // The count is of repeats after the first pass: 0 plays once, 2 plays three times.
        if (m_currentLoops != 0) {
            // A negative count never runs out (and never wraps round to 0).
            if (m_currentLoops > 0) m_currentLoops -= 1;
            // The overshoot is carried over, so repeats do not drift: with a pass from 1 to 5, a
            // timer at 5.2 goes on from 1.2.
            m_timer = m_timer - passEnd + m_initialTime;
            if (m_pingpong) m_internalReversed = !m_internalReversed;
        } else {
            // Cleared before the callback, because clearing it afterwards would switch off a run
            // that the callback had just started.
            m_active = false;
            // A copy: the callback may start this movement again.
            const std::function<void(float)> callback = m_callback;
            // The argument is how far the timer ran past the end, 0.2 for 5.2 against 5; Pattern
            // uses it to shorten the next movement.
            if (callback) callback(m_timer - passEnd);
        }
    }
}

}  // namespace LMGameplay
