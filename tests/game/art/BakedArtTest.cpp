// The committed baked art of every level's picture, read as the level scenes and the gallery
// read it: three visible layers of distinct colours inside the paper, and coverage probes that
// lie on their layer and leave no part of it unwatched.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/reflect/Serializers.h"
#include "engine/render/Image.h"
#include "game/art/ArtManifest.h"
#include "game/art/ArtPiece.h"
#include "game/art/PaperFace.h"
#include "game/flow/Chunks.h"

namespace {

namespace fs = std::filesystem;

const gp::Color PAPER(0.973f, 0.961f, 0.933f);  // Materials/Paper
// A layer must show at least this much of itself (square units) in the finished picture.
constexpr float MIN_VISIBLE_AREA = 1.0f;
// Nothing is drawn this close to the paper's edges, where grains spill off.
constexpr float EDGE_MARGIN = 0.3f;
// The pot's trigger reaches 0.6 around its centre; a probe lies at most this far from every
// covered point, so a pot that skipped a part of the shape wider than that misses one.
constexpr float PROBE_REACH = 1.25f;

fs::path Assets() { return fs::path(GP_SOURCE_DIR) / "assets"; }

float Distance(gp::Color a, gp::Color b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

struct Mask {
    gp::Image image;
    float pixelsPerUnit = 0;
    float Alpha(int x, int y) const {
        return image.pixels[(std::size_t(y) * image.width + x) * 4 + 3] / 255.0f;
    }
    gp::Vec2 World(int x, int y) const {
        return PaperFace::FromPicture((x + 0.5f) / image.width, (y + 0.5f) / image.height);
    }
};

class BakedArtTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string error;
        auto art = ArtManifest::Load(ArtManifest::PathOf(Assets(), GetParam()), &error);
        ASSERT_TRUE(art) << error;
        m_art = std::move(*art);
        for (int i = 0; i < ArtManifest::LAYER_COUNT; ++i) {
            auto img = gp::Image::LoadPng(Assets() / (m_art.layers[i].mask + ".png"), &error);
            ASSERT_TRUE(img) << error;
            ASSERT_EQ(img->width * 3, img->height * 2)
                << "layer " << i << ": a mask covers the whole paper face";
            m_masks[i] = {std::move(*img), img->width / (2 * PaperFace::HALF_WIDTH)};
        }
    }

    ArtManifest m_art;
    std::array<Mask, ArtManifest::LAYER_COUNT> m_masks;
};

TEST_P(BakedArtTest, ManifestNamesItsPictureAndFilesThatExist) {
    EXPECT_EQ(m_art.name, GetParam());
    EXPECT_TRUE(fs::exists(Assets() / (m_art.outline + ".png")));
    EXPECT_TRUE(fs::exists(Assets() / (m_art.outlineMaterial + ".material.json")));
    int previousQueue = 0;
    for (int i = 0; i < ArtManifest::LAYER_COUNT; ++i) {
        std::ifstream in(Assets() / (m_art.layers[i].material + ".material.json"));
        ASSERT_TRUE(in) << "layer " << i << ": no material " << m_art.layers[i].material;
        const auto material = nlohmann::json::parse(in);
        EXPECT_EQ(material["textures"]["_MainTex"], m_art.layers[i].mask) << "layer " << i;
        EXPECT_EQ(material["colors"]["_Color"], nlohmann::json::array({1, 1, 1, 0}))
            << "layer " << i << " starts unseen";
        EXPECT_EQ(material["blend"], "alpha");
        EXPECT_GT(material["queue"].get<int>(), previousQueue)
            << "layer " << i << " draws over the one below";
        previousQueue = material["queue"].get<int>();
    }
}

TEST_P(BakedArtTest, LayersShowInDistinctColoursOnThePaperWithGlitterOfTheirOwn) {
    for (int i = 0; i < ArtManifest::LAYER_COUNT; ++i) {
        const Mask& m = m_masks[i];
        // What is left of the layer once the layers above it are drawn.
        double visible = 0;
        for (int y = 0; y < m.image.height; ++y) {
            for (int x = 0; x < m.image.width; ++x) {
                float a = m.Alpha(x, y);
                for (int j = i + 1; j < ArtManifest::LAYER_COUNT; ++j) a *= 1.0f - m_masks[j].Alpha(x, y);
                visible += a;
            }
        }
        EXPECT_GE(visible / (m.pixelsPerUnit * m.pixelsPerUnit), MIN_VISIBLE_AREA) << "layer " << i;
        EXPECT_GE(Distance(m_art.layers[i].colour, PAPER), 0.15f)
            << "layer " << i << " stands out from the paper";
        for (int j = 0; j < i; ++j)
            EXPECT_GE(Distance(m_art.layers[i].colour, m_art.layers[j].colour), 0.15f)
                << "layers " << j << " and " << i;
        // Close to the finished colour, so the grains read as the layer they make.
        EXPECT_LE(Distance(m_art.layers[i].glitter, m_art.layers[i].colour), 0.35f) << "layer " << i;
    }
}

TEST_P(BakedArtTest, LayersKeepClearOfThePaperEdges) {
    for (int i = 0; i < ArtManifest::LAYER_COUNT; ++i) {
        const Mask& m = m_masks[i];
        int outside = 0;
        for (int y = 0; y < m.image.height; ++y) {
            for (int x = 0; x < m.image.width; ++x) {
                const gp::Vec2 p = m.World(x, y);
                const bool nearEdge = std::abs(p.x) > PaperFace::HALF_WIDTH - EDGE_MARGIN ||
                                      std::abs(p.y) > PaperFace::HALF_DEPTH - EDGE_MARGIN;
                outside += nearEdge && m.Alpha(x, y) > 0;
            }
        }
        EXPECT_EQ(outside, 0) << "layer " << i << ": pixels within " << EDGE_MARGIN << " of the edge";
    }
}

TEST_P(BakedArtTest, ProbesLieOnTheirLayerAndWatchAllOfIt) {
    for (int i = 0; i < ArtManifest::LAYER_COUNT; ++i) {
        const Mask& m = m_masks[i];
        const auto& probes = m_art.layers[i].probes;
        ASSERT_FALSE(probes.empty()) << "layer " << i;
        for (gp::Vec2 p : probes) {
            const gp::Vec2 uv = PaperFace::ToPicture(p);
            const int x = int(uv.x * m.image.width), y = int(uv.y * m.image.height);
            ASSERT_TRUE(x >= 0 && y >= 0 && x < m.image.width && y < m.image.height) << "layer " << i;
            EXPECT_GE(m.Alpha(x, y), 0.5f)
                << "layer " << i << ": probe (" << p.x << ", " << p.y << ") off the shape";
        }
        int unwatched = 0;
        for (int y = 0; y < m.image.height; y += 2) {
            for (int x = 0; x < m.image.width; x += 2) {
                if (m.Alpha(x, y) < 0.5f) continue;
                float nearest = 1e9f;
                for (gp::Vec2 p : probes) nearest = std::min(nearest, glm::length(p - m.World(x, y)));
                unwatched += nearest > PROBE_REACH;
            }
        }
        EXPECT_EQ(unwatched, 0) << "layer " << i << ": covered points farther than " << PROBE_REACH
                                << " from every probe";
    }
}

// The WCAG 2 luminance of a colour's sRGB values, and the contrast ratio of two colours.
float Luminance(gp::Color c) {
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}
float ContrastRatio(gp::Color a, gp::Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The ArtPiece's layer records in the level scene that levelgen made from the manifest.
nlohmann::json LayerRecords(const std::string& level) {
    std::ifstream in(Assets() / "scenes" / (level + ".scene.json"));
    const auto scene = nlohmann::json::parse(in);
    nlohmann::json found;
    auto walk = [&](auto&& self, const nlohmann::json& j) -> void {
        if (j.is_object()) {
            if (j.value("type", "") == "ArtPiece") found = j["fields"]["m_layers"];
            for (const auto& [key, value] : j.items()) self(self, value);
        } else if (j.is_array()) {
            for (const auto& value : j) self(self, value);
        }
    };
    walk(walk, scene);
    return found;
}

// While a layer is poured its grains land on its wet glue, drawn with its alpha over the paper
// or over the finished layers below; every such backdrop that covers half a square unit or more
// must leave the glitter a contrast of 3 to 1 (WCAG's measure for graphics: small flakes are
// seen by their lightness far more than by their hue).
TEST_P(BakedArtTest, GlitterStandsOutFromTheGlueItIsPouredOn) {
    const nlohmann::json records = LayerRecords(GetParam());
    ASSERT_EQ(records.size(), std::size_t(ArtManifest::LAYER_COUNT)) << "the level scene's art piece";
    for (int i = 0; i < ArtManifest::LAYER_COUNT; ++i) {
        const ArtManifest::Layer& layer = m_art.layers[i];
        const gp::Color glue = layer.glue.value_or(ArtPiece::GLUE_COLOUR);
        if (layer.glue) {
            EXPECT_EQ(gp::ParseColor(records[i].at("glueColour")), *layer.glue)
                << "layer " << i << " in the scene";
        } else {
            EXPECT_FALSE(records[i].contains("glueColour")) << "layer " << i << ": the art piece's glue";
        }
        std::array<long, ArtManifest::LAYER_COUNT + 1> under{};  // lower layers, the paper last
        const Mask& m = m_masks[i];
        for (int y = 0; y < m.image.height; ++y) {
            for (int x = 0; x < m.image.width; ++x) {
                if (m.Alpha(x, y) < 0.5f) continue;
                int k = i - 1;
                while (k >= 0 && m_masks[k].Alpha(x, y) < 0.5f) --k;
                ++under[k >= 0 ? k : ArtManifest::LAYER_COUNT];
            }
        }
        for (int k = 0; k <= ArtManifest::LAYER_COUNT; ++k) {
            if (k >= i && k != ArtManifest::LAYER_COUNT) continue;
            if (under[k] < 0.5f * m.pixelsPerUnit * m.pixelsPerUnit) continue;
            const bool paper = k == ArtManifest::LAYER_COUNT;
            const gp::Color backdrop = paper ? PAPER : m_art.layers[k].colour;
            const gp::Color drawn = gp::Color::Lerp(backdrop, gp::Color(glue.r, glue.g, glue.b), glue.a);
            EXPECT_GE(ContrastRatio(layer.glitter, drawn), 3.0f)
                << "layer " << i << ": its glitter on its glue over "
                << (paper ? "the paper" : "layer " + std::to_string(k));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, BakedArtTest, ::testing::ValuesIn(Chunks::SimpleLevels),
                         [](const auto& info) { return info.param; });

}  // namespace
