// The parts of rendering that need no GL: materials, meshes, procedural textures, layers, cameras.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "engine/base/Log.h"
#include "engine/render/CameraView.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialSlot.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderLayers.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Layers.h"
#include "tests/support/EngineFixture.h"

using namespace gp;

namespace {

// A shader's includes and a material's shader name are read from the shader folder only.
TEST(Shader, ReadsNoFileOutsideTheShaderFolder) {
    struct Case {
        const char* include;
        const char* error;  // empty: the include is read
    };
    const Case cases[] = {
        {"Common.glsl", ""},
        {"/etc/passwd", "is absolute"},
        {"../scenes/Main.scene.json", "leads outside "},
        {"Missing.glsl", "cannot open"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        const int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
            if (level == LogLevel::ERROR) lines.emplace_back(line);
        });
        const auto shader = Shader::FromSource("Probe", std::string("#include \"") + c.include + "\"\n");
        Log::RemoveSink(sink);
        EXPECT_EQ(shader != nullptr, *c.error == 0) << c.include;
        if (*c.error) {
            ASSERT_EQ(lines.size(), 1u) << c.include;
            EXPECT_NE(lines[0].find(c.error), std::string::npos) << lines[0];
        }
    }
    EXPECT_EQ(Shader::Find("../resources/Prefabs/Glitter/Glitter0.prefab"), nullptr);
}

TEST(Material, ReadsShaderDefaultsAndKeepsItsOwnValues) {
    auto m = Material::Create("Paper");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetColor(), Color::White());
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.5f);
    EXPECT_TRUE(m->HasProperty("_BumpMap"));
    EXPECT_FALSE(m->HasProperty("_Tint"));
    EXPECT_EQ(m->GetRenderQueue(), RENDER_QUEUE_GEOMETRY);
    m->SetBlendMode(BlendMode::ALPHA);
    EXPECT_EQ(m->GetRenderQueue(), RENDER_QUEUE_TRANSPARENT);
    m->SetRenderQueue(2500);
    EXPECT_EQ(m->GetRenderQueue(), 2500);

    m->SetColor(Color(1, 1, 1, 0));
    m->EnableKeyword("_NORMALMAP");
    m->SetTexture("_BumpMap", Texture::FlatNormal());
    auto copy = m->Clone();
    EXPECT_EQ(copy->Name(), "Paper (Instance)");
    copy->SetColor(Color(0.75f, 0.8682f, 1, 0.8f));
    copy->DisableKeyword("_NORMALMAP");
    EXPECT_EQ(m->GetColor(), Color(1, 1, 1, 0));
    EXPECT_TRUE(m->IsKeywordEnabled("_NORMALMAP"));
    EXPECT_FALSE(copy->IsKeywordEnabled("_NORMALMAP"));
    EXPECT_EQ(copy->GetTexture("_BumpMap"), m->GetTexture("_BumpMap"));  // textures are shared
    EXPECT_EQ(copy->GetRenderQueue(), 2500);
}

TEST(Material, ShaderDeclaresCullingAndGlitterTurnsItOff) {
    EXPECT_EQ(Material::Create("Glitter")->GetCullMode(), CullMode::OFF);
    EXPECT_EQ(Material::Create("Unlit")->GetCullMode(), CullMode::BACK);
    EXPECT_EQ(Material::Create("NoSuchShader"), nullptr);
}

TEST(MaterialSlot, CopiesTheSharedMaterialOnFirstInstanceUse) {
    auto shared = Material::Create("Unlit");
    MaterialSlot slot(shared);
    EXPECT_EQ(slot.Current(), shared);
    const auto& own = slot.Instance();
    EXPECT_NE(own, shared);
    EXPECT_EQ(slot.Instance(), own);  // made once
    EXPECT_EQ(slot.Current(), own);
    auto other = Material::Create("Unlit");
    slot.SetShared(other);
    EXPECT_FALSE(slot.HasInstance());
    EXPECT_EQ(slot.Current(), other);
    EXPECT_EQ(MaterialSlot().Instance(), nullptr);
}

TEST(MeshPrimitives, HaveTheirSizesAndFaceOutwards) {
    struct Case {
        const char* name;
        const std::shared_ptr<Mesh>& mesh;
        Vec3 size;
    };
    const Case cases[] = {
        {"quad", MeshPrimitives::Quad(), {1, 1, 0}},         {"box", MeshPrimitives::Box(), {1, 1, 1}},
        {"cylinder", MeshPrimitives::Cylinder(), {1, 2, 1}}, {"sphere", MeshPrimitives::Sphere(), {1, 1, 1}},
        {"flake", MeshPrimitives::Flake(), {1, 0.866f, 0}},  {"plane", MeshPrimitives::Plane(), {10, 0, 10}},
        {"capsule", MeshPrimitives::Capsule(), {1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        const Vec3 size = m.GetBounds().Size();
        EXPECT_NEAR(size.x, c.size.x, 1e-3f);
        EXPECT_NEAR(size.y, c.size.y, 1e-3f);
        EXPECT_NEAR(size.z, c.size.z, 1e-3f);
        ASSERT_GT(m.TriangleCount(), 0u);
        // Clockwise from the front: cross(b - a, c - a) points out of the solid (away from its
        // centre), or towards -z for the quad and flake, +y for the plane.
        int wrong = 0;
        for (std::size_t i = 0; i < m.Indices().size(); i += 3) {
            const Vec3 a = m.Vertices()[m.Indices()[i]].position;
            const Vec3 b = m.Vertices()[m.Indices()[i + 1]].position;
            const Vec3 d = m.Vertices()[m.Indices()[i + 2]].position;
            const Vec3 n = glm::cross(b - a, d - a);
            Vec3 out = (a + b + d) / 3.0f;
            if (c.size.z == 0) out = {0, 0, -1};
            if (c.size.y == 0) out = {0, 1, 0};
            if (glm::dot(n, out) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

Vec3 DecodeNormal(const Image& img, int x, int y) {
    const Color c = img.GetPixel((x + img.width) % img.width, (y + img.height) % img.height);
    return {c.r * 2 - 1, c.g * 2 - 1, c.b * 2 - 1};
}

TEST(ProceduralTextures, NormalMapsHoldTiltedUnitNormals) {
    for (const auto& tex : {ProceduralTextures::GlueNormalMap(64), ProceduralTextures::GlitterNormalMap(64, 4)}) {
        SCOPED_TRACE(tex->Name());
        const Image& img = tex->Pixels();
        float worstLength = 0, tilt = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const Vec3 n = DecodeNormal(img, x, y);
                worstLength = std::max(worstLength, std::abs(glm::length(n) - 1));
                tilt = std::max(tilt, 1 - n.z);
                ASSERT_GT(n.z, 0);
            }
        EXPECT_LT(worstLength, 0.03f);
        EXPECT_GT(tilt, 0.05f);  // not flat
    }
}

TEST(ProceduralTextures, GlueIsSmoothAcrossTheWrapAndGlitterIsFaceted) {
    const auto glueTexture = ProceduralTextures::GlueNormalMap(64);
    const Image& glue = glueTexture->Pixels();
    float inside = 0, seam = 0;
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 63; ++j) {
            const float stepX = glm::distance(DecodeNormal(glue, j, i), DecodeNormal(glue, j + 1, i));
            const float stepY = glm::distance(DecodeNormal(glue, i, j), DecodeNormal(glue, i, j + 1));
            inside = std::max({inside, stepX, stepY});
        }
    for (int i = 0; i < 64; ++i)
        seam = std::max({seam, glm::distance(DecodeNormal(glue, 63, i), DecodeNormal(glue, 0, i)),
                         glm::distance(DecodeNormal(glue, i, 63), DecodeNormal(glue, i, 0))});
    EXPECT_LE(seam, inside * 1.5f + 0.01f);

    // 4 x 4 pixel facets: equal inside a facet, different from the next one most of the time.
    const auto glitterTexture = ProceduralTextures::GlitterNormalMap(64, 4);
    const Image& glitter = glitterTexture->Pixels();
    int differing = 0;
    for (int f = 0; f < 15; ++f) {
        EXPECT_EQ(DecodeNormal(glitter, f * 4, 8), DecodeNormal(glitter, f * 4 + 3, 11));
        differing += DecodeNormal(glitter, f * 4, 8) != DecodeNormal(glitter, f * 4 + 4, 8);
    }
    EXPECT_GE(differing, 13);
}

TEST(ProceduralTextures, GlitterFlakesAreIrregularTiltedAndTile) {
    const auto texture = ProceduralTextures::GlitterFlakeMap(96, 144, 6, 30, 5);
    const Image& img = texture->Pixels();
    ASSERT_EQ(img.width, 96);
    ASSERT_EQ(img.height, 144);
    std::set<std::tuple<float, float, float>> flakes;
    int sameAsRight = 0, maxRun = 0;
    float maxTilt = 0;
    for (int y = 0; y < img.height; ++y) {
        int run = 1;
        for (int x = 0; x < img.width; ++x) {
            const Vec3 n = DecodeNormal(img, x, y);
            flakes.insert({n.x, n.y, n.z});
            maxTilt = std::max(maxTilt, glm::degrees(std::acos(std::min(1.0f, n.z / glm::length(n)))));
            const bool same = n == DecodeNormal(img, x + 1, y);
            sameAsRight += same;
            run = same ? run + 1 : 1;
            maxRun = std::max(maxRun, run);
        }
    }
    // 16 x 24 flakes of about 6 pixels: neighbours mostly share a flake, no flake is a long strip.
    EXPECT_NEAR(double(flakes.size()), 16.0 * 24.0, 16 * 24 * 0.1);
    EXPECT_GT(sameAsRight, img.width * img.height * 2 / 3);
    EXPECT_LT(maxRun, 20);
    EXPECT_LE(maxTilt, 31.0f);
    EXPECT_GT(maxTilt, 20.0f);
    // Seamless: across the wrap neighbours share flakes as often as inside.
    int wrapSame = 0;
    for (int y = 0; y < img.height; ++y) wrapSame += DecodeNormal(img, img.width - 1, y) == DecodeNormal(img, 0, y);
    EXPECT_GT(wrapSame, img.height / 2);
}

TEST(RenderLayers, MasksFollowTheLayerNames) {
    EXPECT_EQ(RenderLayers::GetMask({"Default", "Sparkles", "Nope"}), (1u << 0) | (1u << 8));
    const int glue = Layers::Define("Glue");
    EXPECT_EQ(RenderLayers::GetMask({"Glue"}), 1u << glue);
    EXPECT_EQ(RenderLayers::Mask(-1), 0u);
}

TEST(CameraView, PixelViewportAndScreenPointsRoundTrip) {
    CameraView cam;
    cam.viewport = {0, 0.08863f, 1, 0.82275f};
    // Edges are rounded, so neighbouring viewports share their edge pixels.
    EXPECT_EQ(cam.PixelViewport(1080, 2340), (PixelRect{0, 207, 1080, 1926}));
    for (bool ortho : {false, true}) {
        cam.orthographic = ortho;
        cam.position = {1, 2, -3};
        cam.rotation = EulerDegrees(30, 20, 0);
        for (Vec3 p : {Vec3(0, 0, 0), Vec3(2, 3, 4), Vec3(-1, 0.5f, 6)}) {
            const Vec3 s = cam.WorldToScreenPoint(p, 1080, 2340);
            const Vec3 back = cam.ScreenToWorldPoint(s, 1080, 2340);
            EXPECT_NEAR(glm::distance(back, p), 0, 1e-3f) << (ortho ? "ortho " : "persp ") << p.x;
        }
    }
}

}  // namespace

namespace {

TEST(RenderAssets, MaterialFilesSetShaderValuesAndState) {
    std::string error;
    auto m = RenderAssets::ParseMaterial(R"({
        "shader": "Paper",
        "colors": { "_Color": "#BFDDFFCC", "_Other": [0.1, 0.2, 0.3] },
        "floats": { "_Glossiness": 0.7, "_Bad": "x" },
        "textures": { "_BumpMap": "Builtin/GlueNormal" },
        "keywords": ["_NORMALMAP"],
        "blend": "alpha", "cull": "off", "queue": 3100, "zwrite": false
    })", "Materials/Glue", &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->Name(), "Materials/Glue");
    const Color c = m->GetColor();
    EXPECT_NEAR(c.r, 0.749f, 1e-3f);
    EXPECT_NEAR(c.a, 0.8f, 1e-3f);
    EXPECT_EQ(m->GetColor("_Other"), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.7f);
    EXPECT_FLOAT_EQ(m->GetFloat("_Bad"), 0.0f);  // skipped with a warning
    EXPECT_TRUE(m->GetTexture("_BumpMap"));
    EXPECT_TRUE(m->IsKeywordEnabled("_NORMALMAP"));
    EXPECT_EQ(m->GetBlendMode(), BlendMode::ALPHA);
    EXPECT_EQ(m->GetCullMode(), CullMode::OFF);
    EXPECT_EQ(m->GetRenderQueue(), 3100);
    EXPECT_FALSE(m->GetDepthWrite());

    for (const char* bad : {"[]", "{}", R"({"shader": "NoSuchShader"})", "not json"}) {
        error.clear();
        EXPECT_FALSE(RenderAssets::ParseMaterial(bad, "bad", &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(RenderAssets, BuiltinMeshesAndTexturesLoadByPathAndAreShared) {
    EXPECT_EQ(Assets::Load<Mesh>("Builtin/Flake"), MeshPrimitives::Flake());
    EXPECT_EQ(Assets::Load<Texture>("Builtin/FlatNormal"), Texture::FlatNormal());
    auto glitter = Assets::Load<Texture>("Builtin/GlitterNormal");
    ASSERT_TRUE(glitter);
    EXPECT_EQ(Assets::Load<Texture>("Builtin/GlitterNormal"), glitter);
}

// A PNG's signature and header alone, claiming `width` x `height` RGBA pixels: what a file of a
// few bytes can say about the memory it would take (stb checks no chunk's CRC).
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    const auto be = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + be(width) + be(height) +
           std::string("\x08\x06\x00\x00\x00", 5) + be(0);
}

TEST(Image, LoadPngRefusesWhatItCannotOrShouldNotDecodeWithAReason) {
    const test::TempDir dir;
    std::string whole;
    {
        const Image picture(Image::MAX_SIDE, 2, Color(1, 0, 0, 1));
        ASSERT_TRUE(picture.SavePng(dir / "widest.png"));
        std::ifstream in(dir / "widest.png", std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        const char* what;
        std::string bytes;  // the file; "-" for none
        const char* error;  // empty: it loads
    };
    const Case cases[] = {
        {"the widest there may be", whole, ""},
        {"a header claiming 16384 x 16383", PngHeader(16384, 16383),
         "is 16384 x 16383 pixels; an image may have at most 4096 a side"},
        {"one pixel too wide", PngHeader(Image::MAX_SIDE + 1, 1), "at most 4096 a side"},
        {"one pixel too tall", PngHeader(1, Image::MAX_SIDE + 1), "at most 4096 a side"},
        {"cut after its header", whole.substr(0, 60), "cannot read"},
        {"not a picture", "just some text", "cannot read"},
        {"empty", "", "cannot read"},
        {"missing", "-", "cannot open"},
    };
    for (const Case& c : cases) {
        const auto path = dir / "case.png";
        std::filesystem::remove(path);
        if (c.bytes != "-") std::ofstream(path, std::ios::binary) << c.bytes;
        std::string error;
        const auto image = Image::LoadPng(path, &error);
        if (*c.error == 0) {
            ASSERT_TRUE(image) << c.what << ": " << error;
            EXPECT_EQ(image->width, Image::MAX_SIDE);
            EXPECT_EQ(image->GetPixel(Image::MAX_SIDE - 1, 1).r, 1.0f);
        } else {
            EXPECT_FALSE(image) << c.what;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        }
    }
}

}  // namespace
