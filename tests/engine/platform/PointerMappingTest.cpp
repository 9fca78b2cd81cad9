/*
 * Checks, from a table of cases, how window points and normalised touches map to drawable pixels
 * whose y runs upwards.
 */
#include <gtest/gtest.h>

#include "engine/platform/PointerMapping.h"

using namespace gp;

TEST(PointerMapping, WindowPointsAndTouchesBecomeDrawablePixelsFromTheBottomLeft) {
    struct Case {
        const char* name;
        PointerMapping m;
        bool touch;
        Vec2 in, out;
    };
    const PointerMapping same{540, 960, 540, 960};
    const PointerMapping retina{540, 960, 1080, 1920};
    // A window point maps to its centre: doubled, x 100 gives 100.5 * 2 = 201 and y 200 gives 1920
    // - 401 = 1519. Touches get no half-point shift.
    const Case cases[] = {
        {"top left point", same, false, {0, 0}, {0.5f, 959.5f}},
        {"bottom right point", same, false, {539, 959}, {539.5f, 0.5f}},
        {"high-DPI doubles", retina, false, {100, 200}, {201, 1519}},
        {"touch centre", retina, true, {0.5f, 0.5f}, {540, 960}},
        {"touch top left", same, true, {0, 0}, {0, 960}},
        {"touch bottom right", retina, true, {1, 1}, {1080, 0}},
    };
    for (const Case& c : cases) {
        const Vec2 p = c.touch ? c.m.FromNormalised(c.in.x, c.in.y) : c.m.FromWindow(c.in.x, c.in.y);
        EXPECT_NEAR(p.x, c.out.x, 1e-3f) << c.name;
        EXPECT_NEAR(p.y, c.out.y, 1e-3f) << c.name;
    }
}
