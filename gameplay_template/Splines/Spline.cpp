/*
 * Edits and evaluates a chain of cubic Bezier curves that share their end anchors. Edits go
 * through StoreControlPoint, which moves points and then calls EnforceMode to bring the opposite
 * handle into line. Evaluation turns a whole-spline t into a curve and its own parameter in
 * Locate, after Distribute has remapped t when length-based evaluation is asked for. Distribute
 * relies on the shares that CalculateDistribution measured, and these are not refreshed by edits.
 */
#include "gameplay_template/Splines/Spline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Errors.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Transform.h"

GP_REFLECT_ENUM(LMGameplay::Spline::BezierControlPointMode,
                {{"Free", LMGameplay::Spline::BezierControlPointMode::Free},
                 {"Aligned", LMGameplay::Spline::BezierControlPointMode::Aligned},
                 {"Mirrored", LMGameplay::Spline::BezierControlPointMode::Mirrored}});

// m_segmentDistribution is not registered here: Awake derives it from the points.
GP_REFLECT(LMGameplay::Spline) {
    using LMGameplay::Spline;
    t.Base<gp::Behaviour>();
    t.Field("m_points", &Spline::m_points);
    t.Field("m_modes", &Spline::m_modes);
    t.Field("m_loop", &Spline::m_loop);
    t.Field("m_distributedEvaluation", &Spline::m_distributedEvaluation);
    t.Field("m_isInWorldSpace", &Spline::m_isInWorldSpace);
    t.Field("m_showDirection", &Spline::m_showDirection);
    t.Field("m_directionColour", &Spline::m_directionColour);
    t.Field("m_stepsPerCurve", &Spline::m_stepsPerCurve);
    t.Field("m_directionScale", &Spline::m_directionScale);
    t.Field("m_renderWhenNotSelected", &Spline::m_renderWhenNotSelected);
}

namespace LMGameplay {

namespace {

using gp::Vec3;

// The four weights sum to 1; at u = 0.5 they are 1/8, 3/8, 3/8 and 1/8. Clamping u keeps the
// result from running past the end points.
Vec3 Bezier(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    const float v = 1 - u;
    return v * v * v * p0 + 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u * p3;
}

// The derivative is taken by the curve's own u, not by the whole spline's t. At u = 0 it is 3 *
// (p1 - p0), so a handle lying on its anchor gives zero there.
Vec3 BezierDerivative(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    const float v = 1 - u;
    return 3 * v * v * (p1 - p0) + 6 * v * u * (p2 - p1) + 3 * u * u * (p3 - p2);
}

}  // namespace

void Spline::Awake() { CalculateDistribution(); }

// Guards the unchecked indexing of m_points in the evaluation methods, which read four points in a
// row.
void Spline::CheckEvaluable() const {
    if (m_points.size() < 4)
        throw gp::IndexError("a spline needs two anchors (4 control points) to be evaluated; " +
                             GetGameObject()->GetName() + " has " + std::to_string(m_points.size()));
}

float Spline::AccuracyToStepSize(float accuracy) {
    if (accuracy <= 0) return 0.2f;
    // An accuracy of 100 gives 0.01, 3 is held at 0.2 and 5000 at 0.001, which bounds the number
    // of samples.
    return std::clamp(1.0f / accuracy, 0.001f, 0.2f);
}

gp::Vec3 Spline::GetControlPoint(int index) const { return gp::At(m_points, index); }

std::size_t Spline::ModeIndex(int index) const {
    // Groups each anchor with the handles on both sides: points 0 and 1 give mode 0, points 2, 3
    // and 4 give mode 1. The check below lets callers index m_modes directly.
    const std::ptrdiff_t m = (static_cast<std::ptrdiff_t>(index) + 1) / 3;
    gp::At(m_modes, m);  // throws for a mode list that does not match
    return static_cast<std::size_t>(m);
}

Spline::BezierControlPointMode Spline::GetControlPointMode(int index) const {
    return m_modes[ModeIndex(index)];
}

void Spline::SetControlPointMode(int index, BezierControlPointMode mode) {
    const std::size_t m = ModeIndex(index);
    m_modes[m] = mode;
    // On a closed spline the first and last anchors are the same place, so their modes must stay
    // equal.
    if (m_loop) {
        if (m == 0) {
            m_modes.back() = mode;
        } else if (m == m_modes.size() - 1) {
            m_modes.front() = mode;
        }
    }
    EnforceMode(index);
}

void Spline::SetControlPoint(int index, const gp::Vec3& point) {
    StoreControlPoint(index, m_isInWorldSpace ? GetTransform()->InverseTransformPoint(point) : point);
}

void Spline::StoreControlPoint(int index, const gp::Vec3& point) {
    // Called for its range check, so a bad index throws before any point has changed.
    gp::At(m_points, index);
    const int count = ControlPointCount();
    if (index % 3 == 0) {
        // Taken before the anchor is overwritten, since the handles must shift by the same offset.
        const Vec3 delta = point - m_points[static_cast<std::size_t>(index)];
        auto move = [&](int i) {
            if (i >= 0 && i < count) m_points[static_cast<std::size_t>(i)] += delta;
        };
        // The two end anchors move as one, with the handles next to both. With 7 points, moving
        // point 0 or point 6 shifts points 1 and 5 and puts both ends at the new position.
        if (m_loop && index == 0) {
            move(1);
            move(count - 2);
            m_points.back() = point;
        } else if (m_loop && index == count - 1) {
            m_points.front() = point;
            move(1);
            move(index - 1);
        } else {
            if (index > 0) move(index - 1);
            move(index + 1);
        }
    }
    m_points[static_cast<std::size_t>(index)] = point;
    EnforceMode(index);
}

void Spline::EnforceMode(int index) {
    const std::size_t m = ModeIndex(index);
    const BezierControlPointMode mode = m_modes[m];
    // The end anchors of an open spline have a handle on one side only, so there is no opposite
    // handle to adjust.
    if (mode == BezierControlPointMode::Free || (!m_loop && (m == 0 || m == m_modes.size() - 1))) return;
    const int count = ControlPointCount();
    const int middle = static_cast<int>(m) * 3;
    int fixed = 0, enforced = 0;
    // The handle on the edited side is kept and the opposite one is recomputed; for the anchor
    // itself the earlier handle is kept. Editing point 4 keeps 4 and moves 2. On a closed spline
    // the search wraps past the duplicated end anchor: with 7 points, editing point 1 moves point
    // 5.
    if (index <= middle) {
        fixed = middle - 1;
        if (fixed < 0) fixed = count - 2;
        enforced = middle + 1;
        if (enforced >= count) enforced = 1;
    } else {
        fixed = middle + 1;
        if (fixed >= count) fixed = 1;
        enforced = middle - 1;
        if (enforced < 0) enforced = count - 2;
    }
    const Vec3 mid = gp::At(m_points, middle);
    // Points from the kept handle through the anchor. Mirrored uses it whole, while Aligned
    // rescales it to the other handle's present distance. With the anchor at 0, the kept handle at
    // x = -2 and the other 5 away, Mirrored gives x = 2 and Aligned x = 5.
    Vec3 tangent = mid - gp::At(m_points, fixed);
    if (mode == BezierControlPointMode::Aligned) {
        const float length = glm::length(tangent);
        // A handle on its anchor gives no direction to align with.
        if (length <= 0) return;
        tangent *= glm::distance(mid, gp::At(m_points, enforced)) / length;
    }
    m_points[static_cast<std::size_t>(enforced)] = mid + tangent;
}

void Spline::SetLoop(bool loop) {
    // Set before StoreControlPoint, which reads it to decide whether the last point follows the
    // first. Storing the first point where it already is gives a zero delta, so only the last
    // anchor is moved, and then the mode is enforced. Opening a spline leaves its points as they
    // are.
    m_loop = loop;
    if (!loop || m_points.empty() || m_modes.empty()) return;
    m_modes.back() = m_modes.front();
    // The stored point, as it is: closing never converts it as a world position.
    StoreControlPoint(0, m_points.front());
}

void Spline::Locate(float t, int& first, float& u) const {
    CheckEvaluable();
    // The end is handled apart, because it belongs to the last curve at u = 1 and not to the start
    // of a further one.
    if (t >= 1) {
        first = ControlPointCount() - 4;
        u = 1;
        return;
    }
    const float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(CurveCount());
    // With 3 curves, t = 0.5 scales to 1.5: curve 1, u = 0.5, first point 3. The minimum keeps
    // rounding just below t = 1 from naming a curve past the last.
    const int curve = std::min(static_cast<int>(std::floor(scaled)), CurveCount() - 1);
    u = scaled - static_cast<float>(curve);
    first = curve * 3;
}

// Finds the curve in which the length fraction t falls and returns the plain parameter for it.
// With shares 0.25 and 0.75, t = 0.5 lies 0.25 into the second curve, giving 1/2 + (0.25 / 0.75) /
// 2, about 0.667. Inside a curve the mapping is linear, so speed is evened out between curves but
// not within one.
float Spline::Distribute(float t) const {
    const auto& shares = m_segmentDistribution;
    const int n = CurveCount();
    // Shares measured for another number of curves (or never) do not apply.
    if (shares.empty() || static_cast<int>(shares.size()) != n) return t;
    // A curve of no length has a zero share, which must not be divided by.
    auto within = [](float x, float share) { return share > 0 ? x / share : 0.0f; };
    const float nf = static_cast<float>(n);
    float cumulative = shares[0];
    float mapped = within(t, shares[0]) / nf;
    // Bounded by the last curve: rounding may leave the shares a little short of 1.
    for (int i = 1; cumulative < t && i < n; ++i) {
        mapped =
            static_cast<float>(i) / nf + within(t - cumulative, shares[static_cast<std::size_t>(i)]) / nf;
        cumulative += shares[static_cast<std::size_t>(i)];
    }
    return mapped;
}

// Returns a local position whatever m_isInWorldSpace says. Distribution is an argument because
// length measuring must pass false: the shares are themselves built from those lengths.
gp::Vec3 Spline::GetPointInternal(float t, bool distributedEvaluation) const {
    CheckEvaluable();
    if (distributedEvaluation) t = Distribute(t);
    int i = 0;
    float u = 0;
    Locate(t, i, u);
    const auto& p = m_points;
    const auto at = static_cast<std::size_t>(i);
    return Bezier(p[at], p[at + 1], p[at + 2], p[at + 3], u);
}

gp::Vec3 Spline::GetPoint(float t) const {
    const Vec3 local = GetPointInternal(t, m_distributedEvaluation);
    return m_isInWorldSpace ? GetTransform()->TransformPoint(local) : local;
}

gp::Vec3 Spline::GetVelocity(float t) const {
    int i = 0;
    float u = 0;
    Locate(t, i, u);
    const auto& p = m_points;
    const auto at = static_cast<std::size_t>(i);
    return BezierDerivative(p[at], p[at + 1], p[at + 2], p[at + 3], u) - GetTransform()->GetLocalPosition();
}

float Spline::GetLengthApproximately(float startNormalizedT, float endNormalizedT, float accuracy) const {
    CheckEvaluable();
    // The ends are ordered and held in 0 to 1, so swapping them gives the same length and an empty
    // range gives 0.
    const float s = std::max(std::min(startNormalizedT, endNormalizedT), 0.0f);
    const float e = std::min(std::max(startNormalizedT, endNormalizedT), 1.0f);
    if (!(s < e)) return 0;
    const float stepSize = AccuracyToStepSize(accuracy);
    // The step is a fraction of the range, not of the whole spline: accuracy 100 cuts a quarter of
    // the spline into about 100 pieces too.
    const float step = (e - s) * stepSize;
    // Counted, not accumulated: a step too small to move s must not loop for ever.
    const int pieces = static_cast<int>(std::ceil(1.0f / stepSize)) + 1;
    float length = 0;
    Vec3 previous = GetPointInternal(s, false);
    for (int k = 1; k <= pieces; ++k) {
        const float x = s + static_cast<float>(k) * step;
        if (!(x < e)) break;
        const Vec3 p = GetPointInternal(x, false);
        length += glm::distance(previous, p);
        previous = p;
    }
    return length + glm::distance(previous, GetPointInternal(e, false));
}

// Compares squared distances, which order the same as distances without a square root. On a tie
// the smaller t wins. The position passed in must be in the space that GetPoint returns.
gp::Vec3 Spline::FindClosestPoint(const gp::Vec3& worldPos, float& normalizedT, float accuracy) const {
    const float step = AccuracyToStepSize(accuracy);
    Vec3 best = GetPoint(0);
    float bestDistance = glm::dot(best - worldPos, best - worldPos);
    normalizedT = 0;
    for (int k = 1;; ++k) {
        const float t = static_cast<float>(k) * step;
        if (!(t < 1)) break;
        const Vec3 p = GetPoint(t);
        const float d = glm::dot(p - worldPos, p - worldPos);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
            normalizedT = t;
        }
    }
    return best;
}

void Spline::AddPointAtIndex(int point) {
    if (point <= 0) return;
    const int a = 3 * point;
    // a must name an existing anchor.
    if (a >= ControlPointCount()) return;
    const Vec3 middle =
        (m_points[static_cast<std::size_t>(a - 3)] + m_points[static_cast<std::size_t>(a)]) * 0.5f;
    const Vec3 x(1, 0, 0);
    // Inserting before the old incoming handle keeps each old handle beside its own anchor. For
    // point = 1, a is 3 and the three new points go in at index 2, between the two handles of the
    // first curve. The extra curve no longer matches the measured shares, so Distribute returns t
    // unchanged until CalculateDistribution runs again.
    m_points.insert(m_points.begin() + (a - 1), {middle - x, middle, middle + x});
    m_modes.push_back(m_modes.empty() ? BezierControlPointMode::Free : m_modes.back());
    EnforceMode(ControlPointCount() - 4);
    if (m_loop) {
        m_points.back() = m_points.front();
        m_modes.back() = m_modes.front();
        EnforceMode(0);
    }
}

void Spline::InitSpline() {
    // Only an empty spline is filled; one with 1 to 3 points is left as it is.
    if (m_points.empty()) Reset();
}

void Spline::Reset() {
    m_points = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    m_modes = {BezierControlPointMode::Free, BezierControlPointMode::Free};
}

void Spline::CalculateDistribution() {
    // Cleared first, so a spline too short to measure ends with no shares and Distribute passes t
    // through.
    m_segmentDistribution.clear();
    if (m_points.size() < 4) return;
    const int n = CurveCount();
    // The whole spline and each single curve are cut equally finely, so the shares need not sum to
    // exactly 1. Curves of length 2 and 6 give about 0.25 and 0.75.
    const float total = GetLengthApproximately(0, 1, 100);
    m_segmentDistribution.resize(static_cast<std::size_t>(n));
    const float nf = static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        // A spline of no length shares equally.
        m_segmentDistribution[static_cast<std::size_t>(i)] =
            total > 0
                ? GetLengthApproximately(static_cast<float>(i) / nf, static_cast<float>(i + 1) / nf, 100) /
                      total
                : 1.0f / nf;
    }
}

}  // namespace LMGameplay
