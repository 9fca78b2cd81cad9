/*
 * Covers animation data on its way from JSON files to moving objects. Broken controller files must
 * fail with an error that names the file and the fault, and an Animator left without a controller
 * must stay harmless. Good files are loaded through scenes and prefabs, then advanced in fixed
 * steps so that scales, positions and events can be compared with exact values. The results fit a
 * step of 0.125 s. The last test leaves the written files behind and loads the controllers from
 * the source tree.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Find.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace gp::test {
namespace {

// Each broken file fails to load with one error that says what is wrong, and nothing crashes.
TEST_F(AnimationTest, BrokenControllerFilesGiveAClearError) {
    struct Case {
        const char* text;
        // Only a part of the logged text, enough to tell this fault from the others.
        const char* message;
    };
    // Ordered from the outside in: the JSON itself, the controller, its states, then clips,
    // tracks, keys and events. Each text has one fault, so the message cannot come from another
    // check. The event at 2 s, for example, is wrong only because its clip is 1 s long.
    const Case cases[] = {
        {"{ nope", "not valid JSON"},
        {"[]", "expected a controller object"},
        {R"({})", "non-empty list of \"states\""},
        {R"({"states": [{"loop": true}]})", "needs a \"name\""},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "two states are called \"A\""},
        {R"({"defaultState": "B", "states": [{"name": "A"}]})", "\"defaultState\" names no state"},
        {R"({"states": [{"name": "A", "loops": true}]})", "unknown key \"loops\""},
        {R"({"states": [{"name": "A", "speed": -1}]})", "\"speed\" cannot be negative"},
        {R"({"states": [{"name": "A", "loop": "yes"}]})", "\"loop\" is true or false"},
        {R"({"states": [{"name": "A", "clip": "animation/clips/Missing.clip.json"}]})",
         "cannot load the clip"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "size", "keys": [[0, 1]]}]}}]})",
         "unknown property \"size\""},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"component": "Nope", "property": "x",
            "keys": [[0, 1]]}]}}]})",
         "unknown component type \"Nope\""},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"component": "Tint", "property": "m_count",
            "keys": [[0, 1]]}]}}]})",
         "has no animatable property \"m_count\""},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "scale", "keys": []}]}}]})",
         "non-empty list of \"keys\""},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "scale",
            "keys": [[1, 1], [0, 2]]}]}}]})",
         "keys must be in time order"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "scale",
            "keys": [[-1, 1]]}]}}]})",
         "cannot be negative"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "active",
            "keys": [[0, "on"]]}]}}]})",
         "key 0: expected a bool"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "position",
            "keys": [[0, [1, 2]]]}]}}]})",
         "key 0: expected 3 numbers"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "rotation",
            "keys": [[0, [0, 0, 0]], [1, [0, 0, 0, 1]]]}]}}]})",
         "every key of a rotation track"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "scale", "interpolation": "cubic",
            "keys": [[0, 1]]}]}}]})",
         "\"interpolation\" is"},
        {R"({"states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 2, "method": "Ping"}]}}]})",
         "lies at 2 s"},
        {R"({"states": [{"name": "A", "clip": {"events": [{"time": 0}]}}]})", "needs a \"method\""},
        {R"({"states": [{"name": "A", "clip": {"events": [{"time": 0, "method": "Ping",
            "argument": [1]}]}}]})",
         "argument is a number, a bool or text"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new name for each case, Broken0, Broken1 and so on, so a result kept for an earlier
        // path cannot answer for this one.
        const std::string path = "animation/Broken" + std::to_string(n++) + ".controller.json";
        WriteAsset(path, c.text);
        // A new capture for each case; otherwise an earlier message could satisfy the checks
        // below.
        LogCapture log;
        EXPECT_EQ(Assets::Load<AnimatorController>(path), nullptr);
        EXPECT_TRUE(log.Contains(c.message)) << log.All();
        EXPECT_TRUE(log.Contains(path)) << "the message names the file: " << log.All();
    }
    LogCapture log;
    // This path was never written. It must be reported as a file that cannot be opened, not as bad
    // JSON.
    EXPECT_EQ(Assets::Load<AnimatorController>("animation/None.controller.json"), nullptr);
    EXPECT_TRUE(log.Contains("cannot open")) << log.All();
}

TEST_F(AnimationTest, AnAnimatorWithoutAUsableControllerReportsAndDoesNothing) {
    WriteAsset("animation/Bad.controller.json", "{ nope");
    GameObject* go = GameObject::Create("Broken");
    Animator* animator = go->AddComponent<Animator>();
    LogCapture log;
    // The failed load leaves the Animator without any controller, so the calls below run on an
    // empty one: Play logs, HasState says no and the current state's hash is 0.
    EXPECT_FALSE(animator->LoadController("animation/Bad.controller.json"));
    animator->Play("Intro");
    EXPECT_TRUE(log.Contains("has no controller")) << log.All();
    EXPECT_FALSE(animator->HasState("Intro"));
    EXPECT_EQ(animator->GetCurrentStateInfo().shortNameHash, 0);
    // Nothing is checked afterwards; the point is that advancing an Animator without a state does
    // not crash.
    Step(4);
}

// The way the game authors animation: a scene object with an Animator naming its controller, and
// clips in files of their own shared between controllers.
TEST_F(AnimationTest, ScenesNameControllersByPathAndControllersShareClipFiles) {
    // The clip gives no length. Its last key and its event both lie at 0.5 s, so the event sits
    // right at the end and must still fire.
    WriteAsset("animation/clips/Grow.clip.json", R"({"tracks": [
        {"property": "scale", "keys": [[0, 0], [0.5, 1]]}],
        "events": [{"time": 0.5, "method": "Say", "argument": "grown"}]})");
    WriteAsset("animation/PopUp.controller.json", R"({"defaultState": "Intro", "states": [
        {"name": "Intro", "clip": "animation/clips/Grow.clip.json"},
        {"name": "Outro", "speed": 2, "clip": {"tracks": [{"property": "scale", "keys": [[0, 1], [0.5, 0]]}]}}]})");
    WriteAsset("animation/Badge.controller.json", R"({"states": [
        {"name": "Pop", "clip": "animation/clips/Grow.clip.json"}]})");
    // The second object names a controller that does not exist. Its error must not keep the first
    // object from loading and playing.
    WriteAsset("scenes/Stage.scene.json", R"({"objects": [
        {"name": "PopUp", "components": [
          {"type": "Animator", "fields": {"m_controller": "animation/PopUp.controller.json"}},
          {"type": "gp.test.EventSink"}]},
        {"name": "Broken", "components": [
          {"type": "Animator", "fields": {"m_controller": "animation/Missing.controller.json"}}]}]})");
    // Opened before the scene loads, because the error may come then or in the first steps.
    LogCapture log;
    SceneManager::LoadScene("Stage");
    Step(2);
    EXPECT_TRUE(log.Contains("Missing.controller.json")) << log.All();

    Animator* animator = FindObjectOfType<Animator>();
    ASSERT_NE(animator, nullptr);
    // The scene has two Animators, so this makes sure that the working one was found before its
    // state is read.
    EXPECT_EQ(animator->GetGameObject()->GetName(), "PopUp");
    EXPECT_TRUE(animator->GetCurrentStateInfo().IsName("Intro"));
    // Two steps are 0.25 s, half of the 0.5 s between scale 0 and scale 1.
    EXPECT_NEAR(animator->GetTransform()->GetLocalScale().x, 0.5f, 1e-4f);
    // Two more steps reach 0.5 s, where the event lies. The comparison with a list of one also
    // shows that it fired once.
    Step(2);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"Say(grown)"});

    const auto popUp = Assets::Load<AnimatorController>("animation/PopUp.controller.json");
    const auto badge = Assets::Load<AnimatorController>("animation/Badge.controller.json");
    ASSERT_TRUE(popUp && badge);
    // Compares the clip pointers, not their contents: both controllers must hold the same loaded
    // clip.
    EXPECT_EQ(popUp->FindState("Intro")->clip, badge->FindState("Pop")->clip) << "one clip, shared";
    EXPECT_EQ(popUp->FindState("Outro")->speed, 2.0f);
}

// Pop-ups are prefab copies: each copy animates its own children, and the template nothing.
TEST_F(AnimationTest, PrefabCopiesAnimateTheirOwnChildren) {
    // The path is looked up below the Animator's own object, which is what lets each copy find its
    // own Panel.
    WriteAsset("animation/Panel.controller.json", R"({"states": [{"name": "Intro", "clip": {"tracks": [
        {"path": "Panel", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 4, 0]]]}]}}]})");
    // The speed of -2 is refused with an error. The heights checked below fit a speed of 1, so the
    // copies still animate normally.
    WriteAsset("resources/Prefabs/PopUp.prefab.json", R"({"objects": [{"name": "PopUp",
        "components": [{"type": "Animator", "fields": {"m_controller": "animation/Panel.controller.json",
                                                        "m_speed": -2}}],
        "children": [{"name": "Panel"}]}]})");
    GameObject* prefab = Resources::Load("Prefabs/PopUp");
    ASSERT_NE(prefab, nullptr);
    // Opened after the template is loaded, so the two errors counted below belong to the two
    // copies.
    LogCapture log;
    GameObject* first = Resources::Instantiate(prefab);
    Step(4);
    // Made four steps after the first, so the copies are at different times and a shared clock or
    // target would show.
    GameObject* second = Resources::Instantiate(prefab);
    Step(2);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 2) << "the bad authored speed, once per copy: " << log.All();
    auto y = [](GameObject* go) { return go->GetTransform()->Find("Panel")->GetLocalPosition().y; };
    // Panel rises 4 units in 1 s. The first copy has had six steps, 0.75 s, and stands at 3; the
    // second has had two, 0.25 s, and stands at 1.
    EXPECT_NEAR(y(first), 3.0f, 1e-4f);
    EXPECT_NEAR(y(second), 1.0f, 1e-4f);
    // Loading the prefab and stepping the scene must leave the template where it was authored, or
    // later copies would start from a moved Panel.
    EXPECT_EQ(y(prefab), 0.0f);
}

// The controllers committed under assets/animation must stay loadable.
TEST_F(AnimationTest, TheShippedControllersLoad) {
    const auto root = std::filesystem::path(GP_SOURCE_DIR) / "assets";
    // Loads from the source tree from here on, in place of the folder that WriteAsset fills.
    Assets::SetRoot(root);
    int count = 0;
    // Goes into subfolders as well. The iterator throws if the folder does not exist, which fails
    // the test.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "animation")) {
        const std::string name = entry.path().filename().string();
        // Clip files are passed over here; they are loaded only when a controller names them.
        if (!name.ends_with(".controller.json")) continue;
        // Load takes paths relative to the asset root, and generic_string keeps forward slashes on
        // every platform.
        const std::string path = std::filesystem::relative(entry.path(), root).generic_string();
        LogCapture log;
        EXPECT_NE(Assets::Load<AnimatorController>(path), nullptr) << path << ": " << log.All();
        count++;
    }
    // Without this an empty folder, or a changed file ending, would let the test pass without
    // loading anything.
    EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace gp::test
