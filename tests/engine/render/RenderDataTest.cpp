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
    // Errors are matched by substring, so each entry holds just the part of the message that tells
    // one refusal from another. The first entry is the control: it shows that an include from the
    // folder itself does load.
    const Case cases[] = {
        {"Common.glsl", ""},
        {"/etc/passwd", "is absolute"},
        {"../scenes/Main.scene.json", "leads outside "},
        {"Missing.glsl", "cannot open"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        // The sink holds a reference to this turn's lines, so it has to be removed before they go
        // out of scope at the end of the turn.
        const int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
            if (level == LogLevel::ERROR) lines.emplace_back(line);
        });
        const auto shader = Shader::FromSource("Probe", std::string("#include \"") + c.include + "\"\n");
        Log::RemoveSink(sink);
        // *c.error == 0 tests for an empty string, so a shader is expected exactly when no error
        // is named.
        EXPECT_EQ(shader != nullptr, *c.error == 0) << c.include;
        if (*c.error) {
            // Exactly one error line is required, which also makes lines[0] below valid to read.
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
    // The queue is read three times to pin its order of precedence: the shader's default, then the
    // one that goes with the blend mode, then a number set by hand.
    EXPECT_EQ(m->GetRenderQueue(), RENDER_QUEUE_GEOMETRY);
    m->SetBlendMode(BlendMode::ALPHA);
    EXPECT_EQ(m->GetRenderQueue(), RENDER_QUEUE_TRANSPARENT);
    m->SetRenderQueue(2500);
    EXPECT_EQ(m->GetRenderQueue(), 2500);

    // The original gets its colour, keyword and texture before the clone is made, so the checks
    // below can show both that the copy starts with them and that later changes to the copy do not
    // reach back.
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
    // The copy was never given a queue, so 2500 can only have come over from the original.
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
    // A new shared material discards the slot's own copy, so Current() returns the new one and any
    // changes made to the old copy no longer show.
    slot.SetShared(other);
    EXPECT_FALSE(slot.HasInstance());
    EXPECT_EQ(slot.Current(), other);
    // An empty slot has nothing to copy and gives null instead of making a material.
    EXPECT_EQ(MaterialSlot().Instance(), nullptr);
}

TEST(MeshPrimitives, HaveTheirSizesAndFaceOutwards) {
    struct Case {
        const char* name;
        const std::shared_ptr<Mesh>& mesh;
        Vec3 size;
    };
    // A zero in the expected size does double duty: it checks that the mesh is flat on that axis
    // and selects the facing direction used in the winding check.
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
        // Without any triangles the loop below would not run and wrong would stay 0, so an empty
        // mesh must fail here.
        ASSERT_GT(m.TriangleCount(), 0u);
        // Clockwise from the front: cross(b - a, c - a) points out of the solid (away from its
        // centre), or towards -z for the quad and flake, +y for the plane.
        int wrong = 0;
        for (std::size_t i = 0; i < m.Indices().size(); i += 3) {
            const Vec3 a = m.Vertices()[m.Indices()[i]].position;
            const Vec3 b = m.Vertices()[m.Indices()[i + 1]].position;
            const Vec3 d = m.Vertices()[m.Indices()[i + 2]].position;
            // Example for the quad: a = (0, 0, 0), b = (0, 1, 0), d = (1, 0, 0) gives n = (0, 0,
            // -1), which is towards -z as required.
            const Vec3 n = glm::cross(b - a, d - a);
            // The triangle's middle, taken as a vector from the origin, stands for "outwards".
            // This relies on the solids being convex and centred on the origin.
            Vec3 out = (a + b + d) / 3.0f;
            // For a flat mesh through the origin the middle of a triangle lies in the mesh's own
            // plane, at right angles to n, and the dot product would be 0. A fixed direction takes
            // its place.
            if (c.size.z == 0) out = {0, 0, -1};
            if (c.size.y == 0) out = {0, 1, 0};
            // Zero counts as wrong too, so a triangle without area, whose cross product vanishes,
            // is also caught.
            if (glm::dot(n, out) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Coordinates wrap as on a repeating texture: adding the width first keeps the remainder from
// going negative, so x = -1 in a 16 wide image reads column 15. This holds down to x = -width.
// Channels 0..1 map back to -1..1.
Vec3 DecodeNormal(const Image& img, int x, int y) {
    const Color c = img.GetPixel((x + img.width) % img.width, (y + img.height) % img.height);
    return {c.r * 2 - 1, c.g * 2 - 1, c.b * 2 - 1};
}

TEST(ProceduralTextures, NoiseTilesAndFlatHeightsGiveFlatNormals) {
    for (const float v : {0.0f, 0.3f, 0.77f}) {
        // Equal values at 0 and 1 on each axis mean that copies laid side by side meet without a
        // seam.
        EXPECT_FLOAT_EQ(ProceduralTextures::TileNoise(0.0f, v, 4, 9),
                        ProceduralTextures::TileNoise(1.0f, v, 4, 9));
        EXPECT_FLOAT_EQ(ProceduralTextures::TileNoise(v, 0.0f, 4, 9),
                        ProceduralTextures::TileNoise(v, 1.0f, 4, 9));
    }
    const Image flat =
        ProceduralTextures::NormalMapFromHeights(std::vector<float>(16 * 8, 0.4f), 16, 8, 5.0f);
    // The tolerance leaves room for 8-bit channels: 0 is stored as 127 or 128 of 255, which
    // decodes to about 0.004 off on x and on y, some 0.0055 in all.
    EXPECT_LT(glm::distance(DecodeNormal(flat, 3, 5), Vec3(0, 0, 1)), 0.01f);
    // A slope up along u leans the normal back along -x.
    std::vector<float> ramp(16 * 8);
    // Heights climb by 1/16 a column and drop from 15/16 to 0 where the texture would repeat.
    // Column 5, read below, is well away from that drop.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) ramp[std::size_t(y) * 16 + x] = float(x) / 16.0f;
    EXPECT_LT(DecodeNormal(ProceduralTextures::NormalMapFromHeights(ramp, 16, 8, 4.0f), 5, 3).x, -0.1f);
}

TEST(RenderLayers, MasksFollowTheLayerNames) {
    // The unknown name adds no bit, so the result is 1 + 256 = 257 and not a failure.
    EXPECT_EQ(RenderLayers::GetMask({"Default", "Sparkles", "Nope"}), (1u << 0) | (1u << 8));
    const int glue = Layers::Define("Glue");
    EXPECT_EQ(RenderLayers::GetMask({"Glue"}), 1u << glue);
    // A layer of -1 must give an empty mask; shifting by a negative amount would be undefined.
    EXPECT_EQ(RenderLayers::Mask(-1), 0u);
}

TEST(CameraView, PixelViewportAndScreenPointsRoundTrip) {
    CameraView cam;
    // On 2340 rows the bottom edge is 207.39, rounded to 207, and the top edge 2132.63, rounded to
    // 2133, so the height is 1926. Rounding the height by itself (1925.2) would give 1925 and
    // leave a gap of one row.
    cam.viewport = {0, 0.08863f, 1, 0.82275f};
    // Edges are rounded, so neighbouring viewports share their edge pixels.
    EXPECT_EQ(cam.PixelViewport(1080, 2340), (PixelRect{0, 207, 1080, 1926}));
    for (bool ortho : {false, true}) {
        cam.orthographic = ortho;
        cam.position = {1, 2, -3};
        cam.rotation = EulerDegrees(30, 20, 0);
        for (Vec3 p : {Vec3(0, 0, 0), Vec3(2, 3, 4), Vec3(-1, 0.5f, 6)}) {
            // The z of the screen point has to carry the depth, since x and y alone fix only a
            // line through the scene and the way back could not find p.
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
        "textures": { "_BumpMap": "Builtin/FlatNormal" },
        "keywords": ["_NORMALMAP"],
        "blend": "alpha", "cull": "off", "queue": 3100, "zwrite": false
    })",
                                         "Materials/Glue", &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->Name(), "Materials/Glue");
    const Color c = m->GetColor();
    // BF is 191, and 191 / 255 = 0.749; the last pair, CC, is alpha: 204 / 255 = 0.8.
    EXPECT_NEAR(c.r, 0.749f, 1e-3f);
    EXPECT_NEAR(c.a, 0.8f, 1e-3f);
    // A colour given as three numbers gets alpha 1.
    EXPECT_EQ(m->GetColor("_Other"), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.7f);
    EXPECT_FLOAT_EQ(m->GetFloat("_Bad"), 0.0f);  // skipped with a warning
    EXPECT_TRUE(m->GetTexture("_BumpMap"));
    EXPECT_TRUE(m->IsKeywordEnabled("_NORMALMAP"));
    EXPECT_EQ(m->GetBlendMode(), BlendMode::ALPHA);
    EXPECT_EQ(m->GetCullMode(), CullMode::OFF);
    // The file's own queue wins over the one that alpha blending would choose.
    EXPECT_EQ(m->GetRenderQueue(), 3100);
    EXPECT_FALSE(m->GetDepthWrite());

    for (const char* bad : {"[]", "{}", R"({"shader": "NoSuchShader"})", "not json"}) {
        // Cleared on each turn, so a message left by the previous text cannot satisfy the check
        // that this one gave a reason.
        error.clear();
        EXPECT_FALSE(RenderAssets::ParseMaterial(bad, "bad", &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(RenderAssets, BuiltinMeshesAndTexturesLoadByPathAndAreShared) {
    EXPECT_EQ(Assets::Load<Mesh>("Builtin/Flake"), MeshPrimitives::Flake());
    EXPECT_EQ(Assets::Load<Texture>("Builtin/FlatNormal"), Texture::FlatNormal());
    // The dot is compared with a second load of the same path, which must return the same object
    // and not an equal one.
    auto dot = Assets::Load<Texture>("Builtin/SoftDot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(Assets::Load<Texture>("Builtin/SoftDot"), dot);
}

TEST(RenderAssets, AModuleAddsTexturesMadeInCodeUnderPathsOfItsOwn) {
    int made = 0;
    RenderAssets::AddMadeTexture("Test/Stripes", [&made] {
        ++made;
        return ProceduralTextures::Checker(8, 2, Color(1, 1, 1, 1), Color(0, 0, 0, 1));
    });
    // This tries to take over a path the engine already uses; the last check shows that the
    // attempt has no effect.
    RenderAssets::AddMadeTexture("Builtin/White", [] { return Texture::Black(); });
    const auto stripes = Assets::Load<Texture>("Test/Stripes");
    ASSERT_TRUE(stripes);
    EXPECT_EQ(Assets::Load<Texture>("Test/Stripes"), stripes);
    EXPECT_EQ(made, 1) << "made on the first load, then shared";
    EXPECT_EQ(Assets::Load<Texture>("Builtin/White"), Texture::White()) << "the engine's own stay its own";
}

// A PNG's signature and header alone, claiming `width` x `height` RGBA pixels: what a file of a
// few bytes can say about the memory it would take (stb checks no chunk's CRC).
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    // PNG stores its numbers with the highest byte first, whatever the machine's own order.
    const auto be = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    // The lengths are passed explicitly where a literal could hold zero bytes, because a string
    // built from the bare literal would stop at the first one. The 13 is the size of the header's
    // data: 4 + 4 for the sides and 5 for the rest.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + be(width) + be(height) +
           std::string("\x08\x06\x00\x00\x00", 5) + be(0);
}

TEST(Image, HalvedTakesTheRoundedMeanOfEachTwoByTwoBlockAndDropsAnOddEdge) {
    gp::Image image(5, 3);
    const std::uint8_t block[4] = {10, 11, 200, 0};  // the top-left block's red channel: 10, 11, 200, 0
    image.pixels[0] = block[0];
    image.pixels[4] = block[1];
    image.pixels[5 * 4] = block[2];
    image.pixels[5 * 4 + 4] = block[3];
    // Four bytes a pixel and five pixels a row: column 3 of row 1 is pixel 8, and its alpha is
    // byte 35.
    image.pixels[(1 * 5 + 3) * 4 + 3] = 255;  // alpha of one pixel of the second block
    image.pixels[4 * 4] = 99;                 // the odd last column: left out
    const gp::Image half = image.Halved();
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    // The added 2 rounds to nearest: 223 / 4 gives 55 for a mean of 55.25, and in the next check
    // 257 / 4 gives 64 for 63.75, where plain division would give 63.
    EXPECT_EQ(half.pixels[0], (10 + 11 + 200 + 0 + 2) / 4);
    EXPECT_EQ(half.pixels[4 + 3], (255 + 2) / 4);
    // Would be above 0 if the 99 from the odd column had leaked into the second block.
    EXPECT_EQ(half.pixels[4], 0);
}

TEST(Image, LoadPngRefusesWhatItCannotOrShouldNotDecodeWithAReason) {
    const test::TempDir dir;
    std::string whole;
    {
        // As wide as allowed but only two rows high, so the limit itself is tested with a small
        // picture.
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
    // The first header claims about 1 GiB of pixels (16384 x 16383 x 4 bytes) in a file of a few
    // dozen bytes. The cut file keeps 60 bytes, past the 33 of signature and header, so its size
    // is acceptable and the failure has to come from decoding.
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
        // Clears what the previous case wrote; otherwise the "missing" case would find a file.
        std::filesystem::remove(path);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before it is loaded. An empty entry still creates a file, so "empty" and
        // "missing" reach different errors.
        if (c.bytes != "-") std::ofstream(path, std::ios::binary) << c.bytes;
        std::string error;
        const auto image = Image::LoadPng(path, &error);
        if (*c.error == 0) {
            ASSERT_TRUE(image) << c.what << ": " << error;
            EXPECT_EQ(image->width, Image::MAX_SIDE);
            // The last column of the last row is read to show that the picture was decoded to its
            // end.
            EXPECT_EQ(image->GetPixel(Image::MAX_SIDE - 1, 1).r, 1.0f);
        } else {
            EXPECT_FALSE(image) << c.what;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        }
    }
}

}  // namespace
