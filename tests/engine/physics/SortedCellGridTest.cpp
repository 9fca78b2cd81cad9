/*
 * Random clouds of spheres go through two searches for close pairs, one testing each sphere
 * against the rest and one asking the grid, and the resulting sets of ids are compared. The grid
 * is built once per case and then swept for each split over consecutive index ranges. Both sides
 * put the smaller id first, so a pair compares equal whichever sphere was met first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engine/base/Random.h"
#include "engine/physics/SortedCellGrid.h"

using namespace gp;

// The sweep must report exactly the pairs a brute-force test finds, whichever way the work is split.
TEST(SortedCellGrid, FindsExactlyThePairsThatBruteForceFinds) {
    struct Case {
        const char* name;
        int count;
        Vec3 center;
        float spread;
        bool outlier;
    };
    const Case cases[] = {{"dense cloud", 600, {0, 2, 0}, 1.0f, false},
                          {"negative coordinates", 400, {-37.3f, -5, -12}, 2.0f, false},
                          {"cloud and a far outlier", 300, {1, 1, 1}, 0.8f, true},
                          {"two points", 2, {0, 0, 0}, 0.05f, false}};
    for (const Case& c : cases) {
        Rng rng(static_cast<std::uint64_t>(c.count));
        std::vector<Vec4> spheres;
        std::vector<std::uint32_t> ids;
        for (int i = 0; i < c.count; ++i) {
            spheres.push_back(Vec4(c.center + rng.InsideUnitSphere() * c.spread, rng.Range(0.02f, 0.05f)));
            ids.push_back(static_cast<std::uint32_t>(1000 + i));
        }
        if (c.outlier) {
            // At 5.0e6 neighbouring floats are 0.5 apart, more than the reach of any two spheres
            // here, so this one belongs to no pair.
            spheres.push_back(Vec4(5.0e6f, -3.0e6f, 1.0f, 0.05f));
            ids.push_back(999);
        }
        const float margin = 0.04f;
        std::set<std::pair<std::uint32_t, std::uint32_t>> expected;
        for (std::size_t i = 0; i < spheres.size(); ++i) {
            for (std::size_t j = i + 1; j < spheres.size(); ++j) {
                const float reach = spheres[i].w + spheres[j].w + margin;
                const Vec3 d = Vec3(spheres[i]) - Vec3(spheres[j]);
                if (glm::dot(d, d) < reach * reach) expected.insert(std::minmax(ids[i], ids[j]));
            }
        }
        SortedCellGrid grid;
        // The last argument is 0.14, the greatest reach two spheres can have: radii of up to 0.05
        // each plus the margin.
        grid.Build(spheres, ids, 2 * 0.05f + margin);
        for (std::size_t split : {std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
            std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
            // Rounded up, so that the parts cover the whole range: 600 entries in 7 parts give 86
            // each, and the last part is cut to 84.
            const std::size_t per = (grid.Size() + split - 1) / split;
            for (std::size_t begin = 0; begin < grid.Size(); begin += per) {
                grid.ForEachClosePair(
                    begin, std::min(grid.Size(), begin + per), margin,
                    [&](std::uint32_t a, std::uint32_t b) { found.push_back(std::minmax(a, b)); });
            }
            const std::set<std::pair<std::uint32_t, std::uint32_t>> unique(found.begin(), found.end());
            EXPECT_EQ(unique.size(), found.size()) << c.name << ": a pair was reported twice";
            EXPECT_EQ(unique, expected) << c.name << " in " << split << " parts";
        }
        // The two points are exempt: up to 0.1 apart with a reach from 0.08, they may or may not
        // be a pair.
        EXPECT_FALSE(expected.empty() && c.count > 2) << c.name << ": the case must have pairs";
    }
}
