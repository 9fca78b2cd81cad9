#pragma once
// An authored motion of one property of an object: rotation (Euler degrees), scale, position or
// position along a spline, from m_initial to m_end over m_duration seconds shaped by m_curve; or a
// plain wait (DELAY). m_loops extra passes follow the first (negative: without end), each reversed
// with m_pingpong; a pass that starts at phase m_initialTime runs to the end of the curve, wraps
// and ends at that phase again. Time left over at the end of a pass carries into the next, and
// the callback receives what is left over at the end.
//
// On an object that also carries a Pattern, the pattern drives the movement: its own play at
// start, loops, offset and ping-pong are cleared.
#include <cstdint>
#include <functional>

#include "engine/base/Math.h"
#include "engine/render/Curve.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "gameplay_template/Splines/SplinePlacer.h"

namespace LMGameplay {

class Spline;

class PatternMovement : public gp::Behaviour {
public:
    enum class TYPE : std::int32_t { DELAY = 0, ROTATION = 1, SCALE = 2, POSITION = 3, SPLINE = 4 };
    // The up axes a spline movement faces with, as the spline placer names them.
    using DirectionVector = SplinePlacer::DirectionVector;

    void Play(std::function<void(float)> callback = {}, float timeOffset = 0, float speedMultiplier = 1);
    void PlayBackwards(std::function<void(float)> callback = {}, float timeOffset = 0,
                       float speedMultiplier = 1);
    void Stop(bool reset);
    void Pause() { m_active = false; }
    void SetLoops(std::int32_t loops) { m_loops = loops; }
    void SetMovementTarget(gp::Transform* trans) { m_MovementTransform = trans; }

    gp::Vec3 GetStart() const { return m_initial; }
    gp::Vec3 GetEnd() const { return m_end; }
    TYPE GetPatternType() const { return m_type; }
    void SetPositionInitial(const gp::Vec3& pos) { m_initial = pos; }
    void SetPositionEnd(const gp::Vec3& pos) { m_end = pos; }
    void ApplyOffset(const gp::Vec3& offset);
    void GrabRotationInitial();
    void GrabRotationEnd();
    void GrabScaleInitial();
    void GrabScaleEnd();
    gp::Vec3 GetSplinePoint(float t) const;
    gp::Vec3 GetSplineDirection(float t) const;
    int GetSplineCount() const;

    std::int32_t Loops() const { return m_loops; }
    TYPE PatternType() const { return m_type; }
    bool PlayAtStart() const { return m_playAtStart; }
    float Duration() const { return m_duration; }
    gp::Vec3 Initial() const { return m_initial; }
    gp::Vec3 End() const { return m_end; }
    bool Orientate() const { return m_orientateToSplineDirection; }
    DirectionVector RotationDirectionVector() const { return m_rotationDirectionVector; }
    gp::Color GetSplineDirectionColour() const { return m_directionColour; }
    void SetEditorValues(const gp::Color& colour) { m_directionColour = colour; }
    gp::Transform* MovementTransform() const;

    bool IsActive() const { return m_active; }
    float GetTimer() const { return m_timer; }

    // Programmatic set-up (scenes author these).
    void Setup(TYPE type, const gp::Vec3& initial, const gp::Vec3& end, float duration,
               std::int32_t loops = 0, bool pingpong = false);
    void SetCurve(gp::Curve curve) { m_curve = std::move(curve); }
    void SetInitialTime(float initialTime) { m_initialTime = initialTime; }
    void SetPlayAtStart(bool on, float timeOffset = 0) {
        m_playAtStart = on;
        m_timeOffset = timeOffset;
    }
    void SetSpline(Spline* spline);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    GP_REFLECT_ACCESS(PatternMovement);

    void Begin(std::function<void(float)> callback, float timeOffset, float speedMultiplier, bool reversed);
    void Apply(float ratio);
    gp::Vec3 ValueAt(float ratio) const;

    TYPE m_type = TYPE::DELAY;
    gp::Vec3 m_initial{0, 0, 0};
    gp::Vec3 m_end{1, 1, 1};
    bool m_pingpong = false;
    bool m_reversed = false;
    float m_duration = 1;  // seconds per pass
    std::int32_t m_loops = 0;
    gp::Curve m_curve = gp::Curve::Linear(0, 1);
    float m_initialTime = 0;  // seconds into the pass
    float m_timeOffset = 0;
    bool m_playAtStart = false;
    gp::Ref<Spline> m_spline;
    DirectionVector m_rotationDirectionVector = DirectionVector::UP;
    bool m_orientateToSplineDirection = false;
    gp::Color m_directionColour = gp::Color(0, 1, 0, 1);
    float m_timer = 0;
    bool m_active = false;
    bool m_internalReversed = false;
    std::int32_t m_currentLoops = 0;
    std::function<void(float)> m_callback;
    float m_speedMultiplier = 0;
    gp::Ref<gp::Transform> m_MovementTransform;
};

}  // namespace LMGameplay
