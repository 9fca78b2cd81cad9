#pragma once
// A started engine whose assets folder has the engine's shaders, so scenes written by a test draw
// with the real shaders. StartRendering restarts it with an offscreen window of a given size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/Paths.h"
#include "engine/platform/Window.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "tests/support/EngineFixture.h"

namespace gp::test {

class SceneRenderTest : public EngineTest {
protected:
    void SetUp() override {
        std::filesystem::copy(Paths::FindAssetsDirectory() / "shaders", m_assets / "shaders",
                              std::filesystem::copy_options::recursive);
        EngineTest::SetUp();
    }

    // Restarts the engine drawing offscreen at width x height, loading `scene` (a file under
    // scenes/ in the test's assets) at the first frame. Skips when there is no GL.
    void StartRendering(int width, int height, const std::string& scene = "") {
        EngineSettings s = m_settings;
        s.renderHeadless = true;
        s.windowWidth = width;
        s.windowHeight = height;
        s.firstScene = scene;
        StartEngine(s);
        if (!Window::HasGraphics()) GTEST_SKIP() << "no GL context in the offscreen window";
    }

    // Writes a material file: {"shader": shader, "colors": {"_Color": colour}} plus `extra` keys.
    void WriteMaterial(const std::string& path, const std::string& shader, const std::string& color,
                       const std::string& extra = "") {
        m_assets.Write(
            path + ".material.json",
            "{\"shader\": \"" + shader + "\", \"colors\": {\"_Color\": \"" + color + "\"}" + extra + "}");
    }

    // The last frame. With GP_KEEP_FRAMES set to a folder it is also written there as <name>.png,
    // for a look at what the checks saw.
    Image LastFrame(const std::string& name) {
        Image img = Renderer::FrameTarget().ReadPixels();
        if (const char* keep = std::getenv("GP_KEEP_FRAMES"); keep && *keep) {
            img.SavePng(std::filesystem::path(keep) / (name + ".png"));
        }
        return img;
    }
};

}  // namespace gp::test
