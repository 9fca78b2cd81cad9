#pragma once
// A piecewise cubic Bezier spline: anchors at points 0, 3, 6, ... with two handles between
// neighbours, so 3 x curves + 1 points, one mode per anchor (an anchor and its two handles share
// it: Free, Aligned or Mirrored). t runs from 0 to 1 over the whole spline, each curve taking an
// equal share of it, or with m_distributedEvaluation an equal share of its length. Points are kept
// in the spline object's local space; with m_isInWorldSpace GetPoint returns and SetControlPoint
// takes world positions.
//
// A spline needs two anchors (4 points) to be evaluated; with fewer, every evaluation throws
// gp::IndexError saying so (InitSpline and Reset give the smallest spline). A mode list that does
// not match the points throws gp::IndexError too.
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"

namespace LMGameplay {

class Spline : public gp::Behaviour {
public:
    enum class BezierControlPointMode : std::int32_t { Free = 0, Aligned = 1, Mirrored = 2 };

    int ControlPointCount() const { return static_cast<int>(m_points.size()); }
    int CurveCount() const { return (ControlPointCount() - 1) / 3; }
    bool Loop() const { return m_loop; }
    // Setting true closes the spline: the last point moves onto the first, with its mode.
    void SetLoop(bool loop);
    const std::vector<gp::Vec3>& Points() const { return m_points; }
    void SetPoints(std::vector<gp::Vec3> points) { m_points = std::move(points); }
    const std::vector<BezierControlPointMode>& Modes() const { return m_modes; }
    void SetModes(std::vector<BezierControlPointMode> modes) { m_modes = std::move(modes); }

    gp::Vec3 GetControlPoint(int index) const;
    // Moving an anchor moves its handles with it; the point's mode is then enforced.
    void SetControlPoint(int index, const gp::Vec3& point);
    BezierControlPointMode GetControlPointMode(int index) const;
    void SetControlPointMode(int index, BezierControlPointMode mode);

    gp::Vec3 GetPoint(float t) const;
    gp::Vec3 GetPointInternal(float t, bool distributedEvaluation) const;
    // The first derivative at curve parameter t (never distributed), minus the object's local
    // position.
    gp::Vec3 GetVelocity(float t) const;
    // Polyline length between two curve parameters, cut into about 1 / AccuracyToStepSize pieces.
    float GetLengthApproximately(float startNormalizedT, float endNormalizedT, float accuracy) const;
    // The sampled point (by GetPoint) nearest to worldPos, with its t; t = 1 is never sampled.
    gp::Vec3 FindClosestPoint(const gp::Vec3& worldPos, float& normalizedT, float accuracy) const;
    // Splits curve `point` - 1 at its anchors' midpoint (curve number; 0 does nothing).
    void AddPointAtIndex(int point);
    void InitSpline();
    void Reset();
    bool IsInWorldSpace() const { return m_isInWorldSpace; }
    void SetInWorldSpace(bool world) { m_isInWorldSpace = world; }
    void SetDistributedEvaluation(bool on) { m_distributedEvaluation = on; }

    // 0.2 for accuracy <= 0, else 1 / accuracy held in [0.001, 0.2].
    static float AccuracyToStepSize(float accuracy);

    // Each curve's share of the length, as measured when the spline was created.
    const std::vector<float>& SegmentDistribution() const { return m_segmentDistribution; }
    // Measures the shares again (creation does this once; edits leave them as they were).
    void CalculateDistribution();

    bool ShowDirection() const { return m_showDirection; }
    bool RenderWhenNotSelected() const { return m_renderWhenNotSelected; }
    gp::Color GetDirectionColour() const { return m_directionColour; }
    float GetDirectionScale() const { return m_directionScale; }
    int GetDirectionStepSize() const { return m_stepsPerCurve; }

    void Awake() override;

private:
    GP_REFLECT_ACCESS(Spline);

    void CheckEvaluable() const;
    // The curve (first point index) and its parameter for a whole-spline t.
    void Locate(float t, int& first, float& u) const;
    float Distribute(float t) const;
    void StoreControlPoint(int index, const gp::Vec3& localPoint);
    void EnforceMode(int index);
    std::size_t ModeIndex(int index) const;

    std::vector<gp::Vec3> m_points;
    std::vector<BezierControlPointMode> m_modes;
    bool m_loop = false;
    bool m_distributedEvaluation = false;
    bool m_isInWorldSpace = false;
    bool m_showDirection = false;
    gp::Color m_directionColour = gp::Color(0, 1, 0, 1);
    std::int32_t m_stepsPerCurve = 10;
    float m_directionScale = 0.5f;
    bool m_renderWhenNotSelected = false;
    std::vector<float> m_segmentDistribution;
};

}  // namespace LMGameplay
