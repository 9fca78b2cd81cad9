// The art piece's looks made in code: wet glue and glitter normal maps, and the paths they are
// loaded by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "engine/render/Texture.h"
#include "engine/scene/Assets.h"
#include "game/art/ArtTextures.h"

namespace {

using gp::Image;
using gp::Vec3;

// Turns a stored colour back into a vector by stretching each channel from 0..1 to -1..1.
// Coordinates wrap around the image, which lets callers step over an edge: in a 64 pixel wide
// image x = 64 reads column 0 and x = -1 reads column 63. One size is added before the remainder,
// so x and y must not be below minus one size.
Vec3 DecodeNormal(const Image& img, int x, int y) {
    const gp::Color c = img.GetPixel((x + img.width) % img.width, (y + img.height) % img.height);
    return {c.r * 2 - 1, c.g * 2 - 1, c.b * 2 - 1};
}

TEST(ArtTextures, NormalMapsHoldTiltedUnitNormals) {
    for (const auto& tex : {ArtTextures::GlueNormalMap(64), ArtTextures::GlitterNormalMap(64, 4)}) {
        SCOPED_TRACE(tex->Name());
        const Image& img = tex->Pixels();
        float worstLength = 0, tilt = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const Vec3 n = DecodeNormal(img, x, y);
                worstLength = std::max(worstLength, std::abs(glm::length(n) - 1));
                // For a unit normal 1 - z is one minus the cosine of its tilt, so the 0.05 asked
                // for below means that some normal leans by about 18 degrees or more.
                tilt = std::max(tilt, 1 - n.z);
                ASSERT_GT(n.z, 0);
            }
        // Channels stored as bytes cannot hold a unit vector exactly, hence a tolerance on the
        // length.
        EXPECT_LT(worstLength, 0.03f);
        EXPECT_GT(tilt, 0.05f);  // not flat
    }
}

TEST(ArtTextures, GlueIsSmoothAcrossTheWrapAndGlitterIsFaceted) {
    const auto glueTexture = ArtTextures::GlueNormalMap(64);
    const Image& glue = glueTexture->Pixels();
    float inside = 0, seam = 0;
    // j stops at 62 so that j + 1 stays inside the image and the wrap in DecodeNormal plays no
    // part; the step over the edge is measured apart, as the seam. i is the row for stepX and the
    // column for stepY.
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 63; ++j) {
            const float stepX = glm::distance(DecodeNormal(glue, j, i), DecodeNormal(glue, j + 1, i));
            const float stepY = glm::distance(DecodeNormal(glue, i, j), DecodeNormal(glue, i, j + 1));
            inside = std::max({inside, stepX, stepY});
        }
    for (int i = 0; i < 64; ++i)
        seam = std::max({seam, glm::distance(DecodeNormal(glue, 63, i), DecodeNormal(glue, 0, i)),
                         glm::distance(DecodeNormal(glue, i, 63), DecodeNormal(glue, i, 0))});
    // The seam is judged against the map's own steepest step, not a fixed limit: with an inner
    // step of 0.2 the seam may reach 0.31.
    EXPECT_LE(seam, inside * 1.5f + 0.01f);

    // 4 x 4 pixel facets: equal inside a facet, different from the next one most of the time.
    const auto glitterTexture = ArtTextures::GlitterNormalMap(64, 4);
    const Image& glitter = glitterTexture->Pixels();
    int differing = 0;
    // 64 pixels hold 16 facets in a row and so 15 borders between them; f = 14 compares columns 56
    // and 60, still inside the image.
    for (int f = 0; f < 15; ++f) {
        // Opposite corners of one facet: f = 2 compares (8, 8) with (11, 11).
        EXPECT_EQ(DecodeNormal(glitter, f * 4, 8), DecodeNormal(glitter, f * 4 + 3, 11));
        differing += DecodeNormal(glitter, f * 4, 8) != DecodeNormal(glitter, f * 4 + 4, 8);
    }
    // Two neighbouring facets may happen to get the same normal, so 2 of the 15 borders may show
    // no change.
    EXPECT_GE(differing, 13);
}

TEST(ArtTextures, GlitterFlakesAreIrregularTiltedAndTile) {
    const auto texture = ArtTextures::GlitterFlakeMap(96, 144, 6, 30, 5);
    const Image& img = texture->Pixels();
    ASSERT_EQ(img.width, 96);
    ASSERT_EQ(img.height, 144);
    // Flakes are counted by their distinct normals, which works because a flake has one normal
    // throughout. Two flakes with the same stored normal count as one, hence the tenth of slack
    // below: 384 flakes, give or take 38.
    std::set<std::tuple<float, float, float>> flakes;
    int sameAsRight = 0, maxRun = 0;
    float maxTilt = 0;
    for (int y = 0; y < img.height; ++y) {
        int run = 1;
        for (int x = 0; x < img.width; ++x) {
            const Vec3 n = DecodeNormal(img, x, y);
            flakes.insert({n.x, n.y, n.z});
            // Dividing by the length takes out the rounding of the stored channels, and the cap at
            // 1 keeps acos from returning NaN for a flat normal whose ratio rounds to just above
            // 1.
            maxTilt = std::max(maxTilt, glm::degrees(std::acos(std::min(1.0f, n.z / glm::length(n)))));
            // In the last column x + 1 wraps to column 0, so the pair across the seam is counted
            // too.
            const bool same = n == DecodeNormal(img, x + 1, y);
            sameAsRight += same;
            run = same ? run + 1 : 1;
            maxRun = std::max(maxRun, run);
        }
    }
    // 16 x 24 flakes of about 6 pixels: neighbours mostly share a flake, no flake is a long strip.
    EXPECT_NEAR(double(flakes.size()), 16.0 * 24.0, 16 * 24 * 0.1);
    // The bar is 9216 of 13824 pixels. Even squares 6 pixels wide would give 5 in 6, or 11520,
    // which leaves room for irregular borders.
    EXPECT_GT(sameAsRight, img.width * img.height * 2 / 3);
    EXPECT_LT(maxRun, 20);
    EXPECT_LE(maxTilt, 31.0f);
    EXPECT_GT(maxTilt, 20.0f);
    // Seamless: across the wrap neighbours share flakes as often as inside.
    int wrapSame = 0;
    for (int y = 0; y < img.height; ++y)
        wrapSame += DecodeNormal(img, img.width - 1, y) == DecodeNormal(img, 0, y);
    EXPECT_GT(wrapSame, img.height / 2);
}

TEST(ArtTextures, TheLayersLoadThemByTheirPaths) {
    const auto glue = gp::Assets::Load<gp::Texture>(ArtTextures::GLUE_NORMAL);
    const auto glitter = gp::Assets::Load<gp::Texture>(ArtTextures::GLITTER_NORMAL);
    ASSERT_TRUE(glue && glitter);
    EXPECT_EQ(glue->Name(), "glue normal");
    EXPECT_EQ(glitter->Name(), "glitter flakes");
    // The generator called with its default arguments must give the same picture as the path does.
    EXPECT_EQ(glitter->Pixels().GetPixel(5, 9), ArtTextures::GlitterFlakeMap()->Pixels().GetPixel(5, 9));
    // Loading again while the first texture is still held must return the same object, not an
    // equal copy.
    EXPECT_EQ(gp::Assets::Load<gp::Texture>(ArtTextures::GLITTER_NORMAL), glitter) << "shared";
}

}  // namespace
