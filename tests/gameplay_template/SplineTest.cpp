// Bezier splines: evaluation, arc length against a fine polyline, distributed evaluation, the
// closest point, modes and editing; the drawer and the placer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Errors.h"
#include "engine/render/LineRenderer.h"
#include "gameplay_template/Splines/Spline.h"
#include "gameplay_template/Splines/SplineDrawer.h"
#include "tests/gameplay_template/TemplateFixture.h"

using gp::Vec3;
using LMGameplay::Spline;
using Mode = LMGameplay::Spline::BezierControlPointMode;

namespace {

class SplineTest : public templatetest::TemplateTest {
protected:
    // Points are laid out anchor, handle, handle, anchor, with neighbouring curves sharing an
    // anchor. When no modes are given, each anchor gets Free: 4 points make 2 modes and 7 make 3.
    // That count is taken before the points are moved away, and it needs at least one point. The
    // distribution is calculated last because it measures the curves that the points describe.
    Spline& Make(std::vector<Vec3> points, std::vector<Mode> modes = {}) {
        gp::GameObject* go = gp::GameObject::Create("Spline");
        Spline* spline = go->AddComponent<Spline>();
        if (modes.empty()) modes.assign((points.size() - 1) / 3 + 1, Mode::Free);
        spline->SetPoints(std::move(points));
        spline->SetModes(std::move(modes));
        spline->CalculateDistribution();
        return *spline;
    }
};

::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    // A distance equal to the tolerance still counts as near. A NaN coordinate makes the
    // comparison false, so it is reported as a failure.
    if (glm::distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not near ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// The length of the curves through `points`, measured apart from the class: in double precision
// with 200,000 pieces per curve.
double ReferenceLength(const std::vector<Vec3>& points) {
    double length = 0;
    // Moves on by 3 because the last anchor of one curve is the first of the next: 7 points give
    // curves at 0 and 3. Fewer than 4 points give a length of 0.
    for (std::size_t c = 0; c + 3 < points.size(); c += 3) {
        auto at = [&](double u) {
            const double v = 1 - u;
            glm::dvec3 p(0);
            // The cubic Bezier weights of the four control points. They add up to 1 for every u.
            const double w[4] = {v * v * v, 3 * v * v * u, 3 * v * u * u, u * u * u};
            for (int k = 0; k < 4; ++k) p += w[k] * glm::dvec3(points[c + static_cast<std::size_t>(k)]);
            return p;
        };
        constexpr int N = 200'000;
        glm::dvec3 previous = at(0);
        // Begins at 1 because `previous` already holds the start. The last step is N / N, exactly
        // 1, so the end anchor is included.
        for (int i = 1; i <= N; ++i) {
            const glm::dvec3 p = at(double(i) / N);
            length += glm::distance(previous, p);
            previous = p;
        }
    }
    return length;
}

}  // namespace

TEST(Spline, AccuracyBecomesAStepBetweenAThousandthAndAFifth) {
    // The step is 1 / accuracy held between 0.001 and 0.2: 10 gives 0.1, while 2 would give 0.5
    // and is cut to 0.2. Zero and negative accuracies also give the largest step, so a walk along
    // the spline always moves forward.
    const std::pair<float, float> cases[] = {{0, 0.2f},  {-3, 0.2f},   {2, 0.2f},
                                             {10, 0.1f}, {100, 0.01f}, {10000, 0.001f}};
    for (const auto& [accuracy, step] : cases)
        EXPECT_FLOAT_EQ(Spline::AccuracyToStepSize(accuracy), step) << accuracy;
}

TEST_F(SplineTest, AStraightSplineIsEvaluatedMeasuredAndSearched) {
    // Evenly spaced control points on a line make x exactly 3t, so each expected value below can
    // be worked out by hand.
    Spline& s = Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    EXPECT_TRUE(Near(s.GetPoint(0.5f), {1.5f, 0, 0}));
    EXPECT_TRUE(Near(s.GetPoint(1.0f), {3, 0, 0}));
    EXPECT_TRUE(Near(s.GetPoint(7.0f), {3, 0, 0})) << "t >= 1 is the last anchor";
    EXPECT_TRUE(Near(s.GetPoint(-2.0f), {0, 0, 0})) << "t < 0 the first";
    EXPECT_NEAR(s.GetLengthApproximately(0, 1, 100), 3, 1e-4);
    EXPECT_NEAR(s.GetLengthApproximately(1, 0.5f, 100), 1.5f, 1e-4) << "ends in either order";
    EXPECT_EQ(s.GetLengthApproximately(0.3f, 0.3f, 100), 0);
    // Starts outside the range of t, so the check below fails if the search does not write its
    // result.
    float t = -1;
    // Accuracy 100 samples every 0.01 of t, which is 0.03 along x. The sample at t = 0.7 lies at x
    // = 2.1, straight below the point.
    EXPECT_TRUE(Near(s.FindClosestPoint({2.1f, 5, 0}, t, 100), {2.1f, 0, 0}, 2e-3f));
    EXPECT_NEAR(t, 0.7f, 1e-3);
    // With a step of 0.1 the last sample is t = 0.9, at x = 2.7. A point far beyond the end
    // therefore gets that sample and not the last anchor.
    EXPECT_TRUE(Near(s.FindClosestPoint({9, 0, 0}, t, 10), s.GetPoint(0.9f)))
        << "t = 1 itself is never sampled";
    EXPECT_NEAR(t, 0.9f, 1e-5);
}

TEST_F(SplineTest, ArcLengthMatchesAFinePolyline) {
    // Two curves of different shape, the second leaving the plane of the first, so a length that
    // ignored z would be wrong.
    const std::vector<Vec3> arch = {{0, 0, 0},  {0, 6, 0},   {8, 6, 0}, {8, 0, 0},
                                    {8, -3, 2}, {12, -1, 0}, {12, 2, 0}};
    Spline& s = Make(arch);
    const double reference = ReferenceLength(arch);
    const struct {
        float accuracy;
        double relative;  // allowed error
    } cases[] = {{10, 2e-2}, {100, 2e-4}, {1000, 2e-5}};
    for (const auto& c : cases) {
        const double measured = s.GetLengthApproximately(0, 1, c.accuracy);
        // Straight pieces between points on a curve cannot add up to more than the curve. The
        // small allowance covers float rounding and the reference, which is itself a very fine
        // polyline.
        EXPECT_LE(measured, reference * (1 + 1e-6))
            << "a polyline inside a curve is never longer, at " << c.accuracy;
        EXPECT_NEAR(measured, reference, reference * c.relative) << c.accuracy;
    }
    // The first four points are the first curve. With two curves, t from 0 to 0.5 covers exactly
    // that one.
    const double firstCurve = ReferenceLength({arch.begin(), arch.begin() + 4});
    EXPECT_NEAR(s.GetLengthApproximately(0, 0.5f, 1000), firstCurve, firstCurve * 2e-5) << "one curve of two";
}

TEST_F(SplineTest, DistributedEvaluationWalksByLength) {
    // A long straight curve with even handles, then a short hook.
    Spline& s =
        Make({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {12, 0, 0}, {12, -0.5f, 0}, {13, -0.5f, 0}, {13, 0, 0}});
    // The hook is longer than its chord of 1 and shorter than its control polygon of 2, so the
    // total lies between 13 and 14 and the first curve's share is about 0.9. An even split by t
    // gives each curve 0.5, which makes the two kinds of evaluation easy to tell apart.
    const float total = s.GetLengthApproximately(0, 1, 1000);
    ASSERT_EQ(s.SegmentDistribution().size(), 2u);
    EXPECT_NEAR(s.SegmentDistribution()[0], 12 / total, 1e-3);
    EXPECT_TRUE(Near(s.GetPoint(0.5f), s.GetControlPoint(3), 1e-3f)) << "undistributed: the shared anchor";
    s.SetDistributedEvaluation(true);
    // Half the total is between 6.5 and 7, well inside the straight curve. Its even handles make x
    // equal to the length walked, so the expected point is simply total / 2.
    EXPECT_TRUE(Near(s.GetPoint(0.5f), {total / 2, 0, 0}, 2e-2f)) << "distributed: half the length";
    EXPECT_TRUE(Near(s.GetPoint(0.25f), {total / 4, 0, 0}, 2e-2f));
    // Measured with about 100 steps per curve, the shares add up to a little over 1, so the walk
    // ends a hair before the last anchor, and never runs past the last curve.
    EXPECT_TRUE(Near(s.GetPoint(1.0f), {13, 0, 0}, 1e-2f));
    EXPECT_TRUE(Near(s.GetPoint(5.0f), {13, 0, 0}, 1e-2f));
    float t = 0;
    // The point sits 1 above the middle by length, so the t handed back must be 0.5 in distributed
    // terms.
    s.FindClosestPoint({total / 2, 1, 0}, t, 1000);
    EXPECT_NEAR(t, 0.5f, 2e-3f) << "the closest point is searched in the same terms";
}

TEST_F(SplineTest, MovingAnchorsCarriesTheirHandlesAndModesAreEnforced) {
    Spline& s = Make({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, -1, 0}, {5, 0, 0}, {6, 0, 0}},
                     {Mode::Free, Mode::Mirrored, Mode::Free});
    // The anchor goes up by 2 and both handles move by the same amount, so the shape around it is
    // kept.
    s.SetControlPoint(3, {3, 2, 0});
    EXPECT_TRUE(Near(s.GetControlPoint(2), {2, 3, 0}));
    EXPECT_TRUE(Near(s.GetControlPoint(4), {4, 1, 0}));
    // The other handle is twice the anchor less this one: (6, 4) - (1, 3) = (5, 1).
    s.SetControlPoint(2, {1, 3, 0});
    EXPECT_TRUE(Near(s.GetControlPoint(4), {5, 1, 0})) << "mirrored through the anchor";

    // Index 4 is a handle, and the mode it sets is that of its anchor, point 3.
    s.SetControlPointMode(4, Mode::Aligned);
    // The moved handle now points straight up from the anchor at (3, 2). The other one was offset
    // by (-2, 1), of length √5, and swings to point straight down at that same length. The dot
    // product of -1 below means exactly opposite.
    s.SetControlPoint(4, {3, 5, 0});  // the other handle keeps its length, aligned
    const Vec3 a = s.GetControlPoint(3), h2 = s.GetControlPoint(2), h4 = s.GetControlPoint(4);
    EXPECT_NEAR(glm::distance(a, h2), std::sqrt(5.0f), 1e-4);
    EXPECT_NEAR(glm::dot(glm::normalize(h2 - a), glm::normalize(h4 - a)), -1, 1e-4);

    // The new anchor lies halfway between (0, 0) and (3, 2), at (1.5, 1), with a handle 1 to each
    // side along x. An anchor and its two handles take the count from 7 to 10.
    s.AddPointAtIndex(1);  // splits the first curve at its anchors' midpoint
    ASSERT_EQ(s.ControlPointCount(), 10);
    ASSERT_EQ(s.CurveCount(), 3);
    EXPECT_TRUE(Near(s.GetControlPoint(3), {1.5f, 1, 0}));
    EXPECT_TRUE(Near(s.GetControlPoint(2), {0.5f, 1, 0}));
    EXPECT_TRUE(Near(s.GetControlPoint(4), {2.5f, 1, 0}));
    EXPECT_EQ(s.Modes().size(), 4u);
    // Index 0 has no curve before it to split, so nothing is added.
    s.AddPointAtIndex(0);
    s.AddPointAtIndex(4);  // 12 is past the last anchor (9)
    EXPECT_EQ(s.ControlPointCount(), 10);

    s.SetLoop(true);
    EXPECT_TRUE(Near(s.GetControlPoint(9), s.GetControlPoint(0)))
        << "closing moves the last point onto the first";
    // The joined ends act as one anchor, so they must share a mode as well as a position.
    EXPECT_EQ(s.Modes().back(), s.Modes().front());
}

TEST_F(SplineTest, ASplineWithFewerThanTwoAnchorsRefusesEvaluationClearly) {
    Spline& one = Make({{1, 2, 3}}, {Mode::Free});
    EXPECT_THROW(one.GetPoint(0.5f), gp::IndexError);
    EXPECT_THROW(one.GetLengthApproximately(0, 1, 100), gp::IndexError);
    EXPECT_THROW(one.GetVelocity(0), gp::IndexError);
    try {
        one.GetPoint(0);
    } catch (const gp::IndexError& e) {
        EXPECT_NE(std::string(e.what()).find("needs two anchors"), std::string::npos) << e.what();
    }
    // Make() has already calculated the distribution for this single point. With no curve to
    // measure, it stays empty and does not throw.
    EXPECT_TRUE(one.SegmentDistribution().empty());
    // All four points coincide, so the only curve has length 0 and its share would be 0 / 0.
    Spline& none = Make({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    EXPECT_EQ(none.SegmentDistribution(), std::vector<float>{1.0f}) << "no length: shared equally, not NaN";
    none.SetPoints({});
    // Fills the emptied spline with a default curve of four points that ends at (4, 0, 0).
    none.InitSpline();
    EXPECT_EQ(none.ControlPointCount(), 4);
    EXPECT_TRUE(Near(none.GetPoint(1), {4, 0, 0}));
}

TEST_F(SplineTest, TheDrawerSamplesTheSplineAndThePlacerSpreadsCopies) {
    const char* objects = R"({"name": "Path", "components": [{"type": "LMGameplay.Spline", "fields": {
        "m_points": [[0, 0, 0], [1, 0, 0], [2, 0, 0], [3, 0, 0]], "m_modes": ["Free", "Free"]}},
      {"type": "LMGameplay.SplineDrawer", "fields": {"m_spline": {"ref": "Path"}, "m_accuracy": 20,
       "m_lineCurve": [[0, 0.1], [1, 0.3]]}},
      {"type": "LMGameplay.SplinePlacer", "fields": {"m_spline": {"ref": "Path"}, "m_density": 2.5,
       "m_objectToSpawn": {"ref": "Bead"}}}]},
      {"name": "Bead", "active": false},
      {"name": "Broken", "components": [{"type": "LMGameplay.SplineDrawer"}, {"type": "LMGameplay.SplinePlacer"}]})";
    // Created before Boot so that it also catches what the components log while the scene starts.
    gp::test::LogCapture log(gp::LogLevel::ERROR);
    Boot({objects});
    Frame(1);
    auto* drawer = Object("Path")->GetComponent<LMGameplay::SplineDrawer>();
    ASSERT_TRUE(drawer->LineRender());
    EXPECT_EQ(drawer->LineRender()->GetGameObject()->GetName(), "LineRender");
    // Accuracy 20 is a step of 0.05: 20 pieces have 21 ends.
    EXPECT_EQ(drawer->LineRender()->GetPositionCount(), 21);
    EXPECT_TRUE(Near(drawer->LineRender()->GetPosition(20), {3, 0, 0}, 1e-3f));
    EXPECT_FLOAT_EQ(drawer->LineRender()->GetWidthCurve().Evaluate(1), 0.3f);

    std::vector<float> beads;
    for (gp::Transform* child : Object("Path")->GetTransform()->Children()) {
        // The original Bead stands outside Path, so this finds just the copies, which are placed
        // under Path and keep the name.
        if (child->GetGameObject()->GetName() == "Bead") beads.push_back(child->GetPosition().x);
    }
    // Density 2.5 is a step of 1 / 2.5 = 0.4, giving t = 0, 0.4 and 0.8; the next, 1.2, is past
    // the end. On this straight spline x is 3t.
    ASSERT_EQ(beads.size(), 3u);
    EXPECT_NEAR(beads[0], 0, 1e-4);
    EXPECT_NEAR(beads[1], 1.2f, 1e-4) << "t = 0.4";
    EXPECT_NEAR(beads[2], 2.4f, 1e-4) << "t = 0.8, never 1";

    EXPECT_TRUE(log.Contains("Broken (LMGameplay.SplineDrawer): Spline is null")) << log.All();
    EXPECT_TRUE(log.Contains("Spline is null"));
    EXPECT_TRUE(log.Contains("Object to spawn on spline is null"));
}
