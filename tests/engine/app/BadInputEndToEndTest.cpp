// The real program against input a hostile or careless user can give it: each case ends with its
// defined exit code and says what went wrong in the line it is known by, never a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace {

using gp::test::TempDir;

struct GameRun {
    int exitCode;
    std::string output;
};

// The game, headless, on its own data folder; "{data}" and "{assets}" in the arguments are
// replaced by the folders.
GameRun RunGame(const TempDir& data, const TempDir& assets, std::vector<std::string> args) {
    for (std::string& a : args) {
        for (const auto& [key, dir] : {std::pair{"{data}", &data}, std::pair{"{assets}", &assets}}) {
            if (const auto at = a.find(key); at != std::string::npos) a.replace(at, std::string(key).size(), dir->Path().string());
        }
    }
    std::vector<std::string> all = {"--headless", "--frames", "3", "--data-dir", data.Path().string()};
    all.insert(all.end(), args.begin(), args.end());
    const auto r = gp::test::RunProcess(gp::test::GlitterpotExe(), all, {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"});
    return {r.exitCode, r.output};
}

std::string Nested(int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
    s += "{}";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s;
}

TEST(BadInputEndToEnd, AssetsAndNamesEndInTheirDefinedOutcome) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // written into the assets folder
        std::vector<std::string> args;
        int exitCode;
        std::string line;  // printed once
    };
    const std::string longName(300, 'a');
    const std::vector<Case> cases = {
        {"a scene name too long for a file name", {}, {"--assets-dir", "{assets}", "--scene", longName}, 2,
         "glitterpot: no scene named 'aaaa"},
        {"an assets folder path too long for the file system", {},
         {"--assets-dir", "{assets}/" + std::string(200, 'b') + "/" + std::string(200, 'c')}, 2,
         "glitterpot: no scene named 'Main'"},
        {"a prefab that places itself",
         {{"resources/Loop.prefab.json", R"({"objects": [{"name": "Loop", "children": [{"name": "In", "prefab": "Loop"}]}]})"},
          {"scenes/Cycle.scene.json", R"({"objects": [{"name": "C", "prefab": "Loop"}]})"}},
         {"--assets-dir", "{assets}", "--scene", "Cycle"}, 0,
         "Loop.prefab.json: /Loop/In: cannot load resource \"Loop\": it contains itself (Loop -> Loop)"},
        {"children 20,000 deep",
         {{"scenes/Deep.scene.json", R"({"objects": [)" + Nested(20000) + "]}"}},
         {"--assets-dir", "{assets}", "--scene", "Deep"}, 0, "objects nest deeper than 64 levels"},
        {"a grain count that would exhaust memory",
         {{"scenes/Grains.scene.json",
           R"({"objects": [{"name": "G", "components": [{"type": "Showcase", "fields": {"m_grainCount": 2000000000}}]}]})"}},
         {"--assets-dir", "{assets}", "--scene", "Grains"}, 0,
         "Grains.scene.json: /G (Showcase): field m_grainCount: 2000000000 is out of range (0 to 1000000)"},
    };
    for (const Case& c : cases) {
        TempDir data, assets;
        for (const auto& [path, text] : c.files) assets.Write(path, text);
        const GameRun run = RunGame(data, assets, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.output;
        const auto first = run.output.find(c.line);
        EXPECT_NE(first, std::string::npos) << c.what << "\n" << run.output;
        EXPECT_EQ(run.output.find(c.line, first + 1), std::string::npos) << c.what << ": said more than once";
    }
}

}  // namespace
