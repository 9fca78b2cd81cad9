// The layering check on small source trees: what it reports (file, line, rule) and what it lets
// through. The real tree is checked by the ctest entry `layering_check`.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace gp::test {
namespace {

// Line numbers matter: the report names the rule by its line.
const char* const TABLE =
    "library sdl SDL2::SDL2 SDL.h SDL_*.h SDL2/\n"              // 1
    "library gl  PkgConfig::EPOXY epoxy/\n"                     // 2
    "library glm glm::glm glm/\n"                               // 3
    "layer engine_base engine/base : +glm\n"                    // 4
    "layer engine_platform engine/platform : engine_base sdl gl\n"  // 5
    "layer engine_render engine/render : engine_platform\n"     // 6
    "layer core core : engine_*\n"                              // 7
    "layer game_persistence game/persistence : core\n"          // 8
    "layer gameplay_template gameplay_template : core game_persistence\n"  // 9
    "layer game_flow game/flow : core game_persistence\n"       // 10
    "layer game_art game/art : core\n"                          // 11
    "peers game_flow game_art\n"                                // 12
    "unlayered tests\n";                                        // 13

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool HasLineStartingWith(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& line : lines) {
        if (line.rfind(start, 0) == 0) return true;
    }
    return false;
}

TEST(LayeringCheck, ReportsEachForbiddenIncludeWithFileLineAndRule) {
    struct Case {
        const char* file;
        const char* include;
        const char* report;  // after "file:2: #include X: "; empty when the include is allowed
    };
    const Case cases[] = {
        // The game reaches the platform's libraries only through the engine.
        {"game/flow/Pour.cpp", "<SDL.h>", "layer game_flow may not use library sdl (rule: cmake/layers.txt:10)"},
        {"game/art/Glue.cpp", "<epoxy/gl.h>", "layer game_art may not use library gl (rule: cmake/layers.txt:11)"},
        // A library linked privately stays inside the layer that wraps it.
        {"engine/render/Mesh.cpp", "<SDL2/SDL_video.h>",
         "layer engine_render may not use library sdl (rule: cmake/layers.txt:6)"},
        // Downward only: the engine never sees the game, the core never the game's folders.
        {"engine/render/Draw.cpp", "\"game/flow/GameManager.h\"",
         "layer engine_render may not include layer game_flow (rule: cmake/layers.txt:6)"},
        {"engine/base/Log.cpp", "\"engine/platform/Window.h\"",
         "layer engine_base may not include layer engine_platform (rule: cmake/layers.txt:4)"},
        {"core/Umbrella.cpp", "\"game/art/Level.h\"", "layer core may not include layer game_art (rule: cmake/layers.txt:7)"},
        {"gameplay_template/Bank.cpp", "\"game/flow/GameManager.h\"",
         "layer gameplay_template may not include layer game_flow (rule: cmake/layers.txt:9)"},
        {"game/art/Probe.cpp", "\"tests/support/Fixture.h\"",
         "layer game_art may not include a program, test or tool (rule: cmake/layers.txt:11)"},
        // Allowed: a wrapped library in its wrapper, an exported one above it, layers below
        // (directly or through what they use), peers, the standard library, and tests anything.
        {"engine/platform/Window.cpp", "<SDL.h>", ""},
        {"game/flow/Level.cpp", "<glm/vec3.hpp>", ""},
        {"game/flow/Log.cpp", "\"engine/base/Log.h\"", ""},
        {"game/flow/Manager.cpp", "\"game/art/Level.h\"", ""},
        {"game/art/Level.cpp", "\"game/flow/GameManager.h\"", ""},
        {"gameplay_template/Upgrade.cpp", "\"game/persistence/Lumaro.h\"", ""},
        {"core/Clock.cpp", "<chrono>", ""},
        {"tests/game/WindowTest.cpp", "<SDL.h>", ""},
    };
    TempDir tree;
    tree.Write("cmake/layers.txt", TABLE);
    for (const Case& c : cases) tree.Write(c.file, std::string("// one line first\n#include ") + c.include + "\n");
    tree.Write("engine/net/Socket.cpp", "\n");

    const ProcessResult result = RunProcess(GP_LAYERING_CHECK_EXE, {"--root", tree.Path().string()});
    const std::vector<std::string> lines = Lines(result.output);
    int forbidden = 0;
    for (const Case& c : cases) {
        const std::string where = std::string(c.file) + ":2: #include " + c.include + ": ";
        if (*c.report) {
            ++forbidden;
            EXPECT_TRUE(HasLineStartingWith(lines, where + c.report)) << where << "\n" << result.output;
        } else {
            EXPECT_FALSE(HasLineStartingWith(lines, std::string(c.file) + ":")) << result.output;
        }
    }
    // Sources in a folder that no layer owns would escape every rule.
    EXPECT_TRUE(HasLineStartingWith(lines, "engine/net/Socket.cpp: the folder engine/net is in no layer"))
        << result.output;
    EXPECT_TRUE(HasLineStartingWith(lines, "layering_check: ") &&
                lines.back().find(", " + std::to_string(forbidden + 1) + " problems") != std::string::npos)
        << result.output;
    EXPECT_EQ(result.exitCode, 1);
}

TEST(LayeringCheck, ReportsCirclesAndUnknownNamesInTheTable) {
    TempDir tree;
    tree.Write("cmake/layers.txt",
               "layer a a : b\n"
               "layer b b : c\n"
               "layer c c : a\n"
               "layer d d : a nothing\n"
               "layer e e : d\n"
               "layer f f : e\n"
               "peers e f\n");
    const ProcessResult result = RunProcess(GP_LAYERING_CHECK_EXE, {"--root", tree.Path().string()});
    const std::vector<std::string> lines = Lines(result.output);
    EXPECT_TRUE(HasLineStartingWith(
        lines, "cmake/layers.txt: line 1: layers a, b, c reach each other in a circle that no peers line declares"))
        << result.output;
    EXPECT_TRUE(HasLineStartingWith(lines, "cmake/layers.txt: line 4: no layer or library is called nothing"))
        << result.output;
    // e and f reach each other as declared peers, which is no circle to report.
    EXPECT_EQ(result.output.find("layers e"), std::string::npos) << result.output;
    EXPECT_EQ(result.exitCode, 1);
}

}  // namespace
}  // namespace gp::test
