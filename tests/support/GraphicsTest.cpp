#include "tests/support/GraphicsTest.h"

#include <cstdlib>

#include "engine/base/EngineSettings.h"
#include "engine/platform/Window.h"

namespace gp::test {
namespace {

std::string s_unavailable;
bool s_tried = false;

}  // namespace

void GraphicsTest::SetUpTestSuite() {
    if (s_tried) return;
    s_tried = true;
    EngineSettings settings;
    settings.headless = true;
    std::string error;
    if (!Window::Open(settings, &error)) {
        s_unavailable = error;
    } else if (!Window::HasGraphics()) {
        s_unavailable = "the offscreen window has no OpenGL 3.3 context";
    }
    // Static meshes and textures may outlive the window; they know not to touch a dead context.
    std::atexit([] { Window::Close(); });
}

void GraphicsTest::SetUp() {
    if (!s_unavailable.empty()) GTEST_SKIP() << "no GL context: " << s_unavailable;
}

const std::string& GraphicsTest::Unavailable() { return s_unavailable; }

}  // namespace gp::test
