// The layering check on small source trees: what it reports (file, line, rule) and what it lets
// through, and what it reports of a table that says more than the tree bears out. The real tree is
// checked by the ctest entry `layering_check`.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace gp::test {
namespace {

// Line numbers matter: the report names the rule by its line.
const char* const TABLE =
    "library sdl SDL2::SDL2 SDL.h SDL_*.h SDL2/\n"                             // 1
    "library gl  PkgConfig::EPOXY epoxy/\n"                                    // 2
    "library glm glm::glm glm/\n"                                              // 3
    "layer engine_base engine/base : +glm\n"                                   // 4
    "layer engine_platform engine/platform : engine_base sdl gl\n"             // 5
    "layer engine_render engine/render : engine_platform\n"                    // 6
    "layer core core : engine_*\n"                                             // 7
    "layer game_persistence game/persistence : core\n"                         // 8
    "layer gameplay_template gameplay_template : core game_persistence\n"      // 9
    "layer game_flow game/flow : core game_persistence\n"                      // 10
    "layer game_art game/art : core\n"                                         // 11
    "peers game_flow game_art\n"                                               // 12
    "circle game_flow game_art : the level registers with the game manager\n"  // 13
    "unlayered tests\n";                                                       // 14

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
        {"game/flow/Pour.cpp", "<SDL.h>",
         "layer game_flow may not use library sdl (rule: cmake/layers.txt:10)"},
        {"game/art/Glue.cpp", "<epoxy/gl.h>",
         "layer game_art may not use library gl (rule: cmake/layers.txt:11)"},
        // A library linked privately stays inside the layer that wraps it.
        {"engine/render/Mesh.cpp", "<SDL2/SDL_video.h>",
         "layer engine_render may not use library sdl (rule: cmake/layers.txt:6)"},
        // Downward only: the engine never sees the game, the core never the game's folders.
        {"engine/render/Draw.cpp", "\"game/flow/GameManager.h\"",
         "layer engine_render may not include layer game_flow (rule: cmake/layers.txt:6)"},
        {"engine/base/Log.cpp", "\"engine/platform/Window.h\"",
         "layer engine_base may not include layer engine_platform (rule: cmake/layers.txt:4)"},
        {"core/Umbrella.cpp", "\"game/art/Level.h\"",
         "layer core may not include layer game_art (rule: cmake/layers.txt:7)"},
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
    // Includes that use the rest of the table, so that it says nothing untrue.
    const std::pair<const char*, const char*> uses[] = {
        {"engine/platform/Gl.cpp", "<epoxy/gl.h>"},
        {"engine/platform/Log.cpp", "\"engine/base/Log.h\""},
        {"engine/render/Window.cpp", "\"engine/platform/Window.h\""},
        {"core/Log.cpp", "\"engine/base/Log.h\""},
        {"game/persistence/Lumaro.cpp", "\"core/Umbrella.h\""},
        {"gameplay_template/Clock.cpp", "\"core/Clock.h\""},
        {"game/flow/Core.cpp", "\"core/Umbrella.h\""},
        {"game/flow/Save.cpp", "\"game/persistence/Lumaro.h\""},
        {"game/art/Core.cpp", "\"core/Umbrella.h\""},
    };
    TempDir tree;
    tree.Write("cmake/layers.txt", TABLE);
    for (const Case& c : cases)
        tree.Write(c.file, std::string("// one line first\n#include ") + c.include + "\n");
    for (const auto& [file, include] : uses)
        tree.Write(file, std::string("// one line first\n#include ") + include + "\n");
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
               "peers e f\n"
               "circle e f\n"                 // 8: no reason
               "circle e d : d uses e\n"      // 9: not peers
               "circle e g : g is nowhere\n"  // 10
               "circle e f : e and f\n"
               "circle f e : f and e\n");  // 12: twice
    const ProcessResult result = RunProcess(GP_LAYERING_CHECK_EXE, {"--root", tree.Path().string()});
    const std::vector<std::string> lines = Lines(result.output);
    EXPECT_TRUE(HasLineStartingWith(
        lines,
        "cmake/layers.txt: line 1: layers a, b, c reach each other in a circle that no peers line declares"))
        << result.output;
    EXPECT_TRUE(HasLineStartingWith(lines, "cmake/layers.txt: line 4: no layer or library is called nothing"))
        << result.output;
    for (const char* report :
         {"line 8: circle e f says no reason",
          "line 9: circle e d: only two peers of one group can include each other",
          "line 10: circle e g: no layer is called g", "line 12: circle f e appears twice"}) {
        EXPECT_TRUE(HasLineStartingWith(lines, std::string("cmake/layers.txt: ") + report)) << report << "\n"
                                                                                            << result.output;
    }
    // e and f reach each other as declared peers, which is no circle to report.
    EXPECT_EQ(result.output.find("layers e"), std::string::npos) << result.output;
    EXPECT_EQ(result.exitCode, 1);
}

TEST(LayeringCheck, ReportsAllowancesThatNothingUses) {
    TempDir tree;
    tree.Write("cmake/layers.txt",
               "library glm glm::glm glm/\n"                                // 1
               "library zlib ZLIB::ZLIB zlib.h\n"                           // 2
               "library json json::json nlohmann/\n"                        // 3
               "library threads Threads::Threads\n"                         // 4
               "layer engine_base engine/base : +glm +json threads zlib\n"  // 5
               "layer engine_scene engine/scene : engine_base\n"            // 6
               "layer core core : engine_*\n"                               // 7
               "layer game_persistence game/persistence : core\n"           // 8
               "layer game_flow game/flow : game_persistence\n"             // 9
               "layer ui ui : core game_persistence\n"                      // 10
               "layer game_showcase game/showcase : ui\n");                 // 11
    auto write = [&tree](const std::string& file, const std::string& include) {
        tree.Write(file, "#include " + include + "\n");
    };
    write("engine/base/Math.h", "<glm/vec3.hpp>");         // +glm: in a header
    write("engine/base/Json.cpp", "<nlohmann/json.hpp>");  // +json: only inside, so no + is needed
    write("engine/scene/Scene.cpp", "\"engine/base/Math.h\"");
    write("core/Core.cpp", "\"engine/scene/Scene.h\"");  // a pattern is used when one layer it names is
    write("game/persistence/Lumaro.cpp", "\"core/Core.h\"");
    write("game/flow/Flow.cpp", "\"core/Core.h\"");  // reached through game_persistence: needed
    write("ui/Screen.cpp", "\"core/Core.h\"");       // game_persistence: not needed
    write("ui/Vector.cpp", "<glm/vec2.hpp>");
    write("game/showcase/Screen.cpp", "\"ui/Screen.h\"");
    // Only through ui's game_persistence, which ui itself does not need: showcase must name it.
    write("game/showcase/Save.cpp", "\"game/persistence/Lumaro.h\"");

    const ProcessResult result = RunProcess(GP_LAYERING_CHECK_EXE, {"--root", tree.Path().string()});
    const std::vector<std::string> lines = Lines(result.output);
    const std::vector<std::string> expected = {
        "cmake/layers.txt: line 5: layer engine_base exports library json (+), but none of its headers "
        "includes "
        "it and no layer above includes it through engine_base",
        "cmake/layers.txt: line 5: layer engine_base allows library zlib, which none of its files includes",
        "cmake/layers.txt: line 10: layer ui allows game_persistence, which none of its files includes (what "
        "they "
        "include, they reach without it)",
    };
    for (const std::string& line : expected)
        EXPECT_TRUE(HasLineStartingWith(lines, line)) << line << "\n" << result.output;
    EXPECT_EQ(result.output.find("threads"), std::string::npos) << "linked only: not judged\n"
                                                                << result.output;
    EXPECT_EQ(result.output.find("game_flow"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(", 3 problems"), std::string::npos) << result.output;
    EXPECT_EQ(result.exitCode, 1);

    // Without the reported allowances the table is true, and the showcase's include is reported
    // until the showcase names what it uses itself.
    tree.Write("cmake/layers.txt",
               "library glm glm::glm glm/\n"
               "library zlib ZLIB::ZLIB zlib.h\n"
               "library json json::json nlohmann/\n"
               "library threads Threads::Threads\n"
               "layer engine_base engine/base : +glm json threads\n"
               "layer engine_scene engine/scene : engine_base\n"
               "layer core core : engine_*\n"
               "layer game_persistence game/persistence : core\n"
               "layer game_flow game/flow : game_persistence\n"
               "layer ui ui : core\n"
               "layer game_showcase game/showcase : ui\n");
    const ProcessResult tightened = RunProcess(GP_LAYERING_CHECK_EXE, {"--root", tree.Path().string()});
    EXPECT_TRUE(HasLineStartingWith(Lines(tightened.output),
                                    "game/showcase/Save.cpp:1: #include \"game/persistence/Lumaro.h\": layer "
                                    "game_showcase may not include layer game_persistence"))
        << tightened.output;
    EXPECT_NE(tightened.output.find(", 1 problem\n"), std::string::npos) << tightened.output;
}

TEST(LayeringCheck, ReportsPeersThatIncludeEachOtherWithTheFilesAndNoReason) {
    TempDir tree;
    tree.Write("cmake/layers.txt",
               "layer base base\n"                      // 1
               "layer x x : base\n"                     // 2
               "layer y y : base\n"                     // 3
               "layer z z : base\n"                     // 4
               "layer p p : base\n"                     // 5
               "layer q q : base\n"                     // 6
               "layer r r : base\n"                     // 7
               "peers x y z\n"                          // 8
               "peers p q r\n"                          // 9
               "circle y z : z draws what y decides\n"  // 10
               "circle x z : x once told z\n");         // 11
    auto write = [&tree](const std::string& file, const std::vector<std::string>& includes) {
        std::string text = "// one line first\n";
        for (const std::string& include : includes) text += "#include \"" + include + "\"\n";
        tree.Write(file, text);
    };
    write("base/Base.h", {});
    write("x/A.cpp", {"y/B.h", "z/C.h", "base/Base.h"});
    write("y/B.cpp", {"x/A.h", "z/C.h", "base/Base.h"});
    write("z/C.cpp", {"y/B.h", "base/Base.h"});
    write("p/P.cpp", {"q/Q.h", "base/Base.h"});
    write("q/Q.cpp", {"r/R.h", "base/Base.h"});
    write("r/R.cpp", {"p/P.h", "base/Base.h"});

    const ProcessResult result = RunProcess(GP_LAYERING_CHECK_EXE, {"--root", tree.Path().string()});
    const std::string expected[] = {
        // x and z include each other no more: the line is stale.
        "cmake/layers.txt: line 11: circle x z: these peers no longer include each other, so the line says "
        "what "
        "is not so (drop it)\n",
        // A pair with no reason, with every include that makes it.
        "cmake/layers.txt: line 8: peers x and y include each other, and no circle line says why\n"
        "  x -> y: x/A.cpp:2: #include \"y/B.h\"\n"
        "  y -> x: y/B.cpp:2: #include \"x/A.h\"\n",
        // No two of them include each other, but the three make a circle.
        "cmake/layers.txt: line 9: peers p, q and r include each other in a circle, and no circle line says "
        "why\n"
        "  p -> q: p/P.cpp:2: #include \"q/Q.h\"\n"
        "  q -> r: q/Q.cpp:2: #include \"r/R.h\"\n"
        "  r -> p: r/R.cpp:2: #include \"p/P.h\"\n",
    };
    for (const std::string& report : expected)
        EXPECT_NE(result.output.find(report), std::string::npos) << report << result.output;
    EXPECT_EQ(result.output.find("peers y and z"), std::string::npos) << "explained\n" << result.output;
    EXPECT_NE(result.output.find(", 3 problems"), std::string::npos) << result.output;
    EXPECT_EQ(result.exitCode, 1);

    // --circles lists every pair with its reason; an explained one is no problem.
    const ProcessResult listed =
        RunProcess(GP_LAYERING_CHECK_EXE, {"--root", tree.Path().string(), "--circles"});
    EXPECT_NE(
        listed.output.find("cmake/layers.txt: line 10: peers y and z include each other: z draws what y "
                           "decides\n"
                           "  y -> z: y/B.cpp:3: #include \"z/C.h\"\n"
                           "  z -> y: z/C.cpp:2: #include \"y/B.h\"\n"),
        std::string::npos)
        << listed.output;
    EXPECT_NE(listed.output.find(", 3 problems"), std::string::npos) << listed.output;
}

}  // namespace
}  // namespace gp::test
