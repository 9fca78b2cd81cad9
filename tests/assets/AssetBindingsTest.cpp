// What the assets name in code must exist and take what they pass: checked on the shipped assets,
// on a copy of them with one animation event renamed, and on small files with one fault each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/reflect/Reflect.h"
#include "tests/assets/AssetBindingCheck.h"
#include "tests/support/EngineFixture.h"

namespace gp::test::bindings {

// A receiver with one method of each kind the cases call.
class BindingProbe : public Behaviour {
public:
    // The bodies stay empty because the check compares method names and argument types without
    // calling anything. The four signatures cover no argument, a whole number, a number and text.
    void Ping() {}
    void SetCount(int) {}
    void SetScale(float) {}
    void SetLabel(std::string) {}
};

}  // namespace gp::test::bindings

// The cases reach the probe only through this registration. A method that the class has but this
// block leaves out would be reported as missing.
GP_REFLECT(gp::test::bindings::BindingProbe) {
    using gp::test::bindings::BindingProbe;
    t.Base<gp::Behaviour>();
    // The quoted name is what a "method" value in the JSON is matched with, so renaming the C++
    // method alone leaves the cases as they are.
    t.Method("Ping", &BindingProbe::Ping);
    t.Method("SetCount", &BindingProbe::SetCount);
    t.Method("SetScale", &BindingProbe::SetScale);
    t.Method("SetLabel", &BindingProbe::SetLabel);
}

namespace gp::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Puts each finding on an indented line of its own for the failure messages, so that a wrong count
// also shows which bindings were reported. No findings give an empty string.
std::string Listing(const std::vector<AssetFinding>& findings) {
    std::string out;
    for (const AssetFinding& f : findings) out += "  " + f.Text() + "\n";
    return out;
}

// Starts the engine on a chosen assets folder and runs the check there. A test can call
// CheckFolder several times, each time with another folder.
class AssetBindingsTest : public EngineTest {
protected:
    // The engine has to be started on the folder before Run, which looks for its files under
    // Assets::Root().
    std::vector<AssetFinding> CheckFolder(const fs::path& assets) {
        // Changing a copy keeps the folder of one call out of m_settings, which the next call
        // starts from again.
        EngineSettings settings = m_settings;
        settings.assetsDir = assets;
        StartEngine(settings);
        // A new checker has no findings, no seen texts and zero counts, so nothing from an earlier
        // folder can reach this result.
        m_check = AssetBindingCheck();
        return m_check.Run();
    }

    // Kept after the run because Run returns only the findings, while the tests also read the file
    // counts.
    AssetBindingCheck m_check;
};

// The assets of the game (or, to try a change, those that $GLITTERPOT_ASSETS names).
TEST_F(AssetBindingsTest, EveryBindingOfTheShippedAssetsResolves) {
    // getenv gives null for an unset variable, so the pointer is tested before its first
    // character. An empty value counts as unset too; otherwise it would become an empty path.
    const char* other = std::getenv("GLITTERPOT_ASSETS");
    const fs::path assets = other && *other ? fs::path(other) : fs::path(GP_SOURCE_DIR) / "assets";
    const auto findings = CheckFolder(assets);
    EXPECT_TRUE(findings.empty()) << findings.size() << " bindings in " << assets.string()
                                  << " do not resolve:\n"
                                  << Listing(findings);
    // A folder in which nothing was read would also give no findings. These floors make that fail:
    // at least 41 object files and 11 controllers must have been read.
    EXPECT_GT(m_check.ObjectFiles(), 40);
    EXPECT_GT(m_check.ControllerFiles(), 10);
}

// The mistake the check is for: an event point renamed in a controller and not in the code.
TEST_F(AssetBindingsTest, ARenamedAnimationEventInACopyOfTheAssetsIsFound) {
    // The rename is written to a temporary copy, so the assets in the source tree stay as they
    // are.
    TempDir copy;
    // Without the recursive option only the files directly in the folder would be copied, and the
    // animation folder would be missing.
    fs::copy(fs::path(GP_SOURCE_DIR) / "assets", copy.Path(), fs::copy_options::recursive);
    const fs::path file = copy.Path() / "animation" / "Paintbrush.controller.json";
    Json controller = Json::parse(std::ifstream(file));
    // Doubles as the "found" flag: it stays empty until an event has been renamed, and the outer
    // loop stops once it is set.
    std::string pointer;
    auto& states = controller["states"];
    for (std::size_t s = 0; s < states.size() && pointer.empty(); ++s) {
        // The contains tests also protect the file: operator[] on a JSON object that is not const
        // adds a null member for a missing key, which would then be written back with the rename.
        if (!states[s].contains("clip") || !states[s]["clip"].contains("events")) continue;
        auto& events = states[s]["clip"]["events"];
        for (std::size_t e = 0; e < events.size(); ++e) {
            if (events[e]["method"] != "FadeInArtLayer") continue;
            events[e]["method"] = "FadeInArtLayerRenamed";
            // Built from zero-based indices while both are at hand. The first event of the third
            // state gives "/states/2/clip/events/0/method".
            pointer = "/states/" + std::to_string(s) + "/clip/events/" + std::to_string(e) + "/method";
            // Leaves only the loop over events; the outer loop ends through its own condition. One
            // rename is enough, since exactly one finding is expected below.
            break;
        }
    }
    // Stops here if nothing was renamed, because the unchanged copy could not produce the expected
    // finding.
    ASSERT_FALSE(pointer.empty()) << "the paintbrush no longer calls FadeInArtLayer; pick another event";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the engine reads the file.
    std::ofstream(file) << controller.dump(1);

    const auto findings = CheckFolder(copy.Path());
    // One finding is right only if the rest of the copied assets resolve and if several objects
    // playing this controller are reported together. It is an ASSERT because the lines below read
    // findings[0].
    ASSERT_EQ(findings.size(), 1u) << Listing(findings);
    EXPECT_EQ(findings[0].file, "animation/Paintbrush.controller.json");
    EXPECT_EQ(findings[0].pointer, pointer);
    EXPECT_NE(findings[0].problem.find("\"FadeInArtLayerRenamed\""), std::string::npos) << findings[0].Text();
}

// One fault a case, in a prefab of its own (and a controller where the case needs one); the
// finding must name the file and the JSON value.
TEST_F(AssetBindingsTest, EachKindOfBrokenBindingIsFoundWhereItIs) {
    // Both paths are relative to the assets folder, the form a finding uses, so they serve for
    // writing the files and for the expected result.
    const std::string PREFAB = "resources/Prefabs/Case.prefab.json";
    const std::string CONTROLLER = "animation/Case.controller.json";
    // A prefab root "Root" (id 1) with a BindingProbe, then `components`; `children` below it.
    const auto prefab = [](const std::string& components, const std::string& children = "") {
        // The probe is component 0, so the first component a case adds is
        // "/objects/0/components/1" and the second is "/objects/0/components/2". The comma is
        // written only when something follows, since JSON allows no trailing one.
        return R"({"objects": [{"name": "Root", "id": 1, "components": [{"type": "BindingProbe"})" +
               (components.empty() ? "" : ", " + components) + R"(], "children": [)" + children + "]}]}";
    };
    // Wraps a single call in a button's list, so its values lie under "fields/m_onClick/0".
    const auto click = [](const std::string& call) {
        return R"({"type": "gp.ui.Button", "fields": {"m_onClick": [)" + call + "]}}";
    };
    // Makes a controller with the one state "Go" and a prefab that plays it. The text in more is
    // pasted right after the Animator, so it must begin with its own comma. The child "Arm" gives
    // tracks something to find, which makes "Leg" a missing path.
    const auto animated = [&](const std::string& clip, const std::string& more = "") {
        return std::map<std::string, std::string>{
            {CONTROLLER, R"({"states": [{"name": "Go", "clip": )" + clip + "}]}"},
            {PREFAB,
             prefab(R"({"type": "Animator", "fields": {"m_controller": ")" + CONTROLLER + "\"}}" + more,
                    R"({"name": "Arm"})")}};
    };
    // Only part of the problem text is given in says, while file and pointer must match exactly.
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::string file;
        std::string pointer;
        std::string says;
    };
    // Apart from its one fault, each case must be well formed, or the count below is wrong. The
    // pointer goes to the nearest value there is: a wrong argument is reported at "argument", but
    // a missing one at "method". The event case with "Pung" expects index 1, its place in the
    // file, although its time of 0.1 comes before the other's 0.5.
    const std::vector<Case> cases = {
        {"a click calls a method its target lacks",
         {{PREFAB,
           prefab(click(R"({"target": {"ref": 1}, "component": "BindingProbe", "method": "Pong"})"))}},
         PREFAB,
         "/objects/0/components/1/fields/m_onClick/0/method",
         "no method \"Pong\""},
        {"a click passes text to an int",
         {{PREFAB, prefab(click(R"({"target": {"ref": 1}, "component": "BindingProbe", "method": "SetCount",
                                    "argument": "three"})"))}},
         PREFAB,
         "/objects/0/components/1/fields/m_onClick/0/argument",
         "takes a whole number"},
        {"a click passes an argument to a method without one",
         {{PREFAB, prefab(click(R"({"target": {"ref": 1}, "component": "BindingProbe", "method": "Ping",
                                    "argument": 3})"))}},
         PREFAB,
         "/objects/0/components/1/fields/m_onClick/0/argument",
         "takes no argument"},
        {"a click passes nothing to a method that takes text",
         {{PREFAB,
           prefab(click(R"({"target": {"ref": 1}, "component": "BindingProbe", "method": "SetLabel"})"))}},
         PREFAB,
         "/objects/0/components/1/fields/m_onClick/0/method",
         "takes text"},
        {"a click names a component its target lacks",
         {{PREFAB, prefab(click(R"({"target": {"ref": 1}, "component": "Animator", "method": "Play"})"))}},
         PREFAB,
         "/objects/0/components/1/fields/m_onClick/0/component",
         "has no Animator"},
        {"a click names an unknown component type",
         {{PREFAB, prefab(click(R"({"target": {"ref": 1}, "component": "NoSuchType", "method": "Ping"})"))}},
         PREFAB,
         "/objects/0/components/1/fields/m_onClick/0/component",
         "\"NoSuchType\""},
        {"a click's target is a missing object",
         {{PREFAB, prefab(click(R"({"target": {"ref": "Root/Nowhere"}, "component": "BindingProbe",
                                    "method": "Ping"})"))}},
         PREFAB,
         "/objects/0/components/1/fields/m_onClick",
         "no object at path \"Root/Nowhere\""},
        {"an unknown component type",
         {{PREFAB, prefab(R"({"type": "NoSuchComponent"})")}},
         PREFAB,
         "/objects/0/components/1/type",
         "unknown component type \"NoSuchComponent\""},
        {"an unknown field",
         {{PREFAB, prefab(R"({"type": "BindingProbe", "fields": {"m_nothing": 1}})")}},
         PREFAB,
         "/objects/0/components/1/fields/m_nothing",
         "no field \"m_nothing\""},
        {"an unknown field of a record",
         {{PREFAB,
           prefab(R"({"type": "gp.ui.Button", "fields": {"m_colors": {"m_pressedColour": [1, 1, 1, 1]}}})")}},
         PREFAB,
         "/objects/0/components/1/fields/m_colors/m_pressedColour",
         "no field \"m_pressedColour\""},
        {"a copy of a missing prefab",
         {{PREFAB, prefab("", R"({"name": "Copy", "prefab": "Prefabs/Missing"})")}},
         PREFAB,
         "/objects/0/children/0/prefab",
         "Prefabs/Missing"},
        {"an animation event no behaviour of the animated object has (the second of the file, played first)",
         animated(R"({"events": [{"time": 0.5, "method": "Ping"}, {"time": 0.1, "method": "Pung"}]})"),
         CONTROLLER, "/states/0/clip/events/1/method", "has a method \"Pung\""},
        {"an animation event passes text to a float",
         animated(R"({"events": [{"time": 0, "method": "SetScale", "argument": "big"}]})"), CONTROLLER,
         "/states/0/clip/events/0", "SetScale takes a number but the call passes text"},
        {"an animation track drives a missing child",
         animated(R"({"tracks": [{"path": "Leg", "property": "scale", "keys": [[0, 1]]}]})"), CONTROLLER,
         "/states/0/clip/tracks/0", "\"Leg\""},
        {"a UIAnimator plays a state the controller lacks",
         animated(R"({"length": 1})",
                  R"(, {"type": "LMCore.UI.UIAnimator", "fields": {"m_animStates": [{"animationName": "Go"},
                                                                              {"animationName": "Gone"}]}})"),
         PREFAB, "/objects/0/components/2/fields/m_animStates/1/animationName", "no state \"Gone\""},
        {"a controller with events that nothing plays",
         {{CONTROLLER,
           R"({"states": [{"name": "Go", "clip": {"events": [{"time": 0, "method": "Ping"}]}}]})"}},
         CONTROLLER,
         "",
         "no scene or prefab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the files of the previous one from being checked again.
        TempDir assets;
        for (const auto& [path, text] : c.files) assets.Write(path, text);
        const auto findings = CheckFolder(assets.Path());
        // A wrong count ends the whole test, so later cases do not run; the EXPECT lines below let
        // the loop go on.
        ASSERT_EQ(findings.size(), 1u) << Listing(findings);
        EXPECT_EQ(findings[0].file, c.file) << findings[0].Text();
        EXPECT_EQ(findings[0].pointer, c.pointer) << findings[0].Text();
        EXPECT_NE(findings[0].problem.find(c.says), std::string::npos) << findings[0].Text();
    }
}

// The same kinds of binding, all well formed: nothing to report.
TEST_F(AssetBindingsTest, WellFormedBindingsOfEveryKindPass) {
    TempDir assets;
    // SetScale takes a float and gets the whole number 1, which must be accepted. "Stop" has no
    // clip at all, which must pass as well.
    assets.Write("animation/Case.controller.json", R"({"states": [
        {"name": "Go", "clip": {"tracks": [{"path": "Arm", "property": "scale", "keys": [[0, 1], [1, 2]]}],
                                "events": [{"time": 0.5, "method": "SetCount", "argument": 2},
                                           {"time": 1, "method": "SetScale", "argument": 1}]}},
        {"name": "Stop"}]})");
    // The clicks name the same object in two ways, by its id 1 and by the path "Root", and both
    // must resolve.
    assets.Write("resources/Prefabs/Case.prefab.json",
                 R"({"objects": [{"name": "Root", "id": 1, "components": [
        {"type": "BindingProbe"},
        {"type": "Animator", "fields": {"m_controller": "animation/Case.controller.json"}},
        {"type": "LMCore.UI.UIAnimator", "fields": {"m_animStates": [{"animationName": "Go"}, {"animationName": "Stop"}]}},
        {"type": "gp.ui.Button", "fields": {"m_colors": {"m_pressedColor": [1, 1, 1, 1]}, "m_onClick": [
            {"target": {"ref": 1}, "component": "BindingProbe", "method": "Ping"},
            {"target": {"ref": "Root"}, "component": "BindingProbe", "method": "SetScale", "argument": 2},
            {"target": {"ref": 1}, "component": "BindingProbe", "method": "SetLabel", "argument": "up"}]}}],
      "children": [{"name": "Arm"}]}]})");
    const auto findings = CheckFolder(assets.Path());
    EXPECT_TRUE(findings.empty()) << Listing(findings);
    // Shows that the empty result comes from files that were read: one prefab and one controller.
    EXPECT_EQ(m_check.ObjectFiles(), 1);
    EXPECT_EQ(m_check.ControllerFiles(), 1);
}

}  // namespace
}  // namespace gp::test
