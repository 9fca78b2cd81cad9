// Values along a normalised parameter: width curves, gradients.
#include <gtest/gtest.h>

#include "engine/render/Curve.h"
#include "engine/render/Gradient.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace gp {
namespace {

TEST(Curve, IsLinearBetweenKeysAndFlatOutside) {
    const Curve c({{1.0f, 0.0f}, {0.0f, 2.0f}, {0.5f, 1.0f}});  // keys out of order
    const std::pair<float, float> cases[] = {{-1, 2},       {0, 2}, {0.25f, 1.5f}, {0.5f, 1},
                                             {0.75f, 0.5f}, {1, 0}, {3, 0}};
    for (auto [t, v] : cases) EXPECT_FLOAT_EQ(c.Evaluate(t), v) << "t = " << t;
    EXPECT_FLOAT_EQ(Curve(0.3f).Evaluate(0.9f), 0.3f) << "a constant";
}

TEST(Gradient, BlendsOrStepsBetweenKeys) {
    const Color red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1);
    Gradient g({{blue, 1.0f}, {red, 0.333f}, {green, 0.666f}}, {{1, 0}, {0, 1}});
    struct Case {
        GradientMode mode;
        float t;
        Color expected;
    };
    const Case cases[] = {
        // Fixed: the first key at or after t; past the last key, the last.
        {GradientMode::FIXED, 0.0f, red},
        {GradientMode::FIXED, 0.333f, red},
        {GradientMode::FIXED, 0.4f, green},
        {GradientMode::FIXED, 0.9f, blue},
        {GradientMode::FIXED, 1.5f, blue},
        // Blend: linear between the keys around t, the end keys' colour beyond them.
        {GradientMode::BLEND, 0.1f, red},
        {GradientMode::BLEND, 0.4995f, Color(0.5f, 0.5f, 0)},
        {GradientMode::BLEND, 1.0f, blue},
    };
    for (const Case& c : cases) {
        g.mode = c.mode;
        EXPECT_TRUE(test::Near(g.Evaluate(c.t), c.expected, 0.01f))
            << (c.mode == GradientMode::FIXED ? "fixed" : "blend") << " at " << c.t;
    }
    g.mode = GradientMode::BLEND;
    EXPECT_NEAR(g.Evaluate(0.25f).a, 0.75f, 1e-5f) << "alpha has keys of its own";
    EXPECT_EQ(Gradient().Evaluate(0.5f), Color::White()) << "no keys: opaque white";
}

}  // namespace
}  // namespace gp
