/*
 * Writes prefab and scene JSON into the fixture's assets, loads it through Resources and
 * SceneManager, and checks the objects that result. Holder carries one field for each kind of
 * value under test, and its registration below is what lets JSON keys, copying and event calls
 * reach its members. A prefab loads once into a cached template that is not alive; instantiating
 * it makes live copies whose inner references point into the copy. Scene loads and unloads are
 * only requested by the calls and take effect in the next Frame(). Awake and OnDestroy write to
 * the shared Order() log, which SetUp empties, so tests can compare exact lifecycle sequences.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/reflect/Reflect.h"
#include "engine/scene/EventList.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace gp {
namespace {

std::vector<std::string>& Order() {
    static std::vector<std::string> order;
    return order;
}

enum class Mood { CALM = 0, ANGRY = 3 };

struct Layer {
    Color colour;
    int count = 0;
};

// The defaults matter: they are what a field keeps when the JSON omits it or gives a value that
// cannot be read, as m_number stays 7 for "seven".
class Holder : public Behaviour {
public:
    void Awake() override { Order().push_back(GetName() + ".Awake"); }
    void OnDestroy() override { Order().push_back(GetName() + ".OnDestroy"); }
    // Poke adds its argument and Hello a fixed 100, so the total in pokes tells which calls ran: 5
    // from Poke and 100 from Hello make 105.
    void Poke(int amount) { pokes += amount; }
    void Hello() { pokes += 100; }

    Ref<GameObject> m_inner;
    Ref<GameObject> m_outer;
    Ref<Holder> m_self;
    std::vector<Ref<Transform>> m_list;
    int m_number = 7;
    float m_ratio = 0.5f;
    std::string m_text = "default";
    Vec3 m_offset{0, 0, 0};
    Color m_tint = Color::White();
    Mood m_mood = Mood::CALM;
    std::vector<Layer> m_layers;
    EventList m_onTap;
    int pokes = 0;  // not registered: copies start from the default

private:
    bool m_hidden = false;
    // Lets the registration below take the address of the private m_hidden.
    GP_REFLECT_ACCESS(Holder);

public:
    bool Hidden() const { return m_hidden; }
};

}  // namespace
}  // namespace gp

GP_REFLECT_ENUM(gp::Mood, {{"CALM", gp::Mood::CALM}, {"ANGRY", gp::Mood::ANGRY}});

GP_REFLECT(gp::Layer) {
    t.Field("colour", &gp::Layer::colour);
    t.Field("count", &gp::Layer::count);
}

// The strings here are the names used in JSON and in event calls. A member that is not listed
// cannot be set from a file and is not copied by Instantiate, as pokes shows.
GP_REFLECT(gp::Holder) {
    using gp::Holder;
    t.Base<gp::Behaviour>();
    t.Field("m_inner", &Holder::m_inner);
    t.Field("m_outer", &Holder::m_outer);
    t.Field("m_self", &Holder::m_self);
    t.Field("m_list", &Holder::m_list);
    t.Field("m_number", &Holder::m_number);
    t.Field("m_ratio", &Holder::m_ratio);
    t.Field("m_text", &Holder::m_text);
    t.Field("m_offset", &Holder::m_offset);
    t.Field("m_tint", &Holder::m_tint);
    t.Field("m_mood", &Holder::m_mood);
    t.Field("m_layers", &Holder::m_layers);
    t.Field("m_onTap", &Holder::m_onTap);
    t.Field("m_hidden", &Holder::m_hidden);
    t.Method("Poke", &Holder::Poke);
    t.Method("Hello", &Holder::Hello);
}

namespace gp {
namespace {

using nlohmann::json;

class LoadTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        Order().clear();
    }
};

// References come in two forms: a number names the "id" of an object or component in the same
// file, and a string is a path of object names from the root. Id 2 is the Holder itself and id 3
// is Inner. Inner starts inactive, which the Awake checks rely on, and the second layer leaves out
// its count.
const char* PREFAB = R"({
  "objects": [{
    "name": "Root", "id": 1, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2, "layer": "Sparkles",
    "components": [{"type": "Holder", "id": 2, "fields": {
      "m_inner": {"ref": "Root/Inner"},
      "m_outer": {"ref": "Root"},
      "m_self": {"ref": 2},
      "m_list": [{"ref": 3}, {"ref": "Root/Inner/Deep"}],
      "m_number": 42, "m_ratio": 0.25, "m_text": "hi", "m_offset": [1, 0, -1],
      "m_tint": "#FF000080", "m_mood": "ANGRY", "m_hidden": true,
      "m_layers": [{"colour": [0, 1, 0], "count": 2}, {"colour": [0, 0, 1, 0.5]}],
      "m_onTap": [{"target": {"ref": "Root"}, "component": "Holder", "method": "Poke", "argument": 5},
                  {"target": {"ref": "Root"}, "component": "Holder", "method": "Hello"}]
    }}],
    "children": [
      {"name": "Inner", "id": 3, "active": false, "components": [{"type": "Holder"}],
       "children": [{"name": "Deep"}]},
      {"name": "Second"}
    ]
  }]
})";

TEST_F(LoadTest, PrefabFieldsAreReadThroughTheRegistry) {
    m_assets.Write("resources/Prefabs/Thing.prefab.json", PREFAB);
    // The resource name leaves out the "resources/" folder and the ".prefab.json" ending of the
    // file written above.
    GameObject* tmpl = Resources::Load("Prefabs/Thing");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_TRUE(tmpl->IsTemplate());
    EXPECT_TRUE(Order().empty()) << "a loaded template is not alive";
    EXPECT_EQ(Resources::Load("Prefabs/Thing"), tmpl) << "cached";
    auto* h = tmpl->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->m_number, 42);
    EXPECT_FLOAT_EQ(h->m_ratio, 0.25f);
    EXPECT_EQ(h->m_text, "hi");
    EXPECT_EQ(h->m_offset, Vec3(1, 0, -1));
    // The last two hex digits of "#FF000080" are the alpha: 0x80 is 128, so 128/255, about 0.502.
    EXPECT_NEAR(h->m_tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(h->m_mood, Mood::ANGRY);
    EXPECT_TRUE(h->Hidden());
    ASSERT_EQ(h->m_layers.size(), 2u);
    EXPECT_EQ(h->m_layers[0].count, 2);
    EXPECT_EQ(h->m_layers[1].colour, Color(0, 0, 1, 0.5f));
    EXPECT_EQ(h->m_inner.Get(), tmpl->GetTransform()->Find("Inner")->GetGameObject());
    EXPECT_EQ(h->m_self.Get(), h);
    ASSERT_EQ(h->m_list.size(), 2u);
    EXPECT_EQ(h->m_list[1].Get(), tmpl->GetTransform()->Find("Inner/Deep"));
    EXPECT_EQ(tmpl->GetLayer(), Layers::SPARKLES);
    EXPECT_EQ(tmpl->GetTransform()->GetLocalScale(), Vec3(2));
    EXPECT_EQ(tmpl->GetTransform()->GetChild(1)->GetGameObject()->GetName(), "Second");
}

TEST_F(LoadTest, InstantiateRemapsReferencesInsideTheCopyAndKeepsOutsideOnes) {
    m_assets.Write("resources/Prefabs/Thing.prefab.json", PREFAB);
    GameObject* tmpl = Resources::Load("Prefabs/Thing");
    ASSERT_NE(tmpl, nullptr);
    GameObject* outside = GameObject::Create("Outside");
    // Points the template's own field at a live object outside its tree, replacing the "Root"
    // reference from the file, so that copying has one reference it must not remap.
    tmpl->GetComponent<Holder>()->m_outer = outside;

    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform()->SetPosition({10, 0, 0});
    // With false the template's local position (1, 2, 3) is kept under the parent at (10, 0, 0),
    // giving the world position (11, 2, 3) checked below.
    GameObject* copy = Resources::Instantiate(tmpl, parent->GetTransform(), false);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsTemplate());
    EXPECT_EQ(Order(), (std::vector<std::string>{"Root.Awake"})) << "Inner is inactive: no Awake";
    auto* h = copy->GetComponent<Holder>();
    EXPECT_EQ(h->m_inner.Get(), copy->GetTransform()->Find("Inner")->GetGameObject());
    EXPECT_NE(h->m_inner.Get(), tmpl->GetTransform()->Find("Inner")->GetGameObject());
    EXPECT_EQ(h->m_outer.Get(), outside) << "a reference out of the tree stays";
    EXPECT_EQ(h->m_self.Get(), h);
    EXPECT_EQ(h->m_list[1].Get(), copy->GetTransform()->Find("Inner/Deep"));
    EXPECT_EQ(h->m_number, 42);
    EXPECT_EQ(h->pokes, 0);
    EXPECT_EQ(h->m_onTap.Calls()[0].target.Get(), copy) << "event targets are remapped too";
    EXPECT_EQ(copy->GetTransform()->GetPosition(), Vec3(11, 2, 3)) << "local pose kept under the parent";

    // With true the world position stays (1, 2, 3), so the local x under the parent has to become
    // 1 - 10 = -9.
    GameObject* world = Resources::Instantiate(tmpl, parent->GetTransform(), true);
    EXPECT_EQ(world->GetTransform()->GetPosition(), Vec3(1, 2, 3)) << "world pose kept";

    // Copies of copies, and of a live object, work the same way.
    GameObject* again = Resources::Instantiate(copy);
    EXPECT_EQ(again->GetComponent<Holder>()->m_inner.Get(),
              again->GetTransform()->Find("Inner")->GetGameObject());
    // Given a component, Instantiate copies the whole object and returns the matching component of
    // the copy, whose self reference must then follow to the new one.
    Holder* viaComponent = Resources::Instantiate(copy->GetComponent<Holder>());
    ASSERT_NE(viaComponent, nullptr);
    EXPECT_NE(viaComponent, h);
    EXPECT_EQ(viaComponent->m_self.Get(), viaComponent);
}

TEST_F(LoadTest, EventListsCallRegisteredMethodsWithArguments) {
    m_assets.Write("resources/Prefabs/Thing.prefab.json", PREFAB);
    GameObject* copy = Resources::Instantiate(Resources::Load("Prefabs/Thing"));
    auto* h = copy->GetComponent<Holder>();
    int listened = 0;
    h->m_onTap.AddListener([&] { listened++; });
    // The authored calls run Poke(5) and Hello(), 105 in all, and the listener added in code runs
    // as well.
    h->m_onTap.Invoke();
    EXPECT_EQ(h->pokes, 105);
    EXPECT_EQ(listened, 1);
    // A call whose target is gone logs and the others still run.
    h->m_onTap.Calls().insert(h->m_onTap.Calls().begin(), EventCall{Ref<GameObject>(), "Holder", "Poke", 1});
    // The list now holds four calls: one with an empty target at the front, the two authored ones,
    // and one naming an unregistered method at the end. The outer two log an error each, while the
    // middle two add another 105 to reach 210.
    h->m_onTap.Calls().push_back(EventCall{Ref<GameObject>(copy), "Holder", "Nope", {}});
    test::LogCapture log;
    h->m_onTap.Invoke();
    EXPECT_EQ(h->pokes, 210);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 2) << log.All();
}

TEST_F(LoadTest, BadAuthoredDataIsLoggedAndTheRestLoads) {
    m_assets.Write("resources/Prefabs/Bad.prefab.json", R"({"objects": [{"name": "R", "components": [
        {"type": "NoSuchType"},
        {"type": "Holder", "fields": {"m_number": "seven", "m_text": "ok", "m_nope": 1,
                                       "m_inner": {"ref": "R/Missing"}, "m_offset": [1, 2]}}],
        "children": [{"name": "C"}]}]})");
    // Installed before the load so that it catches the errors raised while the file is read.
    test::LogCapture log;
    GameObject* t = Resources::Load("Prefabs/Bad");
    ASSERT_NE(t, nullptr);
    auto* h = t->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->m_number, 7) << "a bad value leaves the default";
    EXPECT_EQ(h->m_text, "ok");
    EXPECT_FALSE(h->m_inner);
    // One error for each fault: the unknown type, the text given for a number, the unregistered
    // field m_nope, the path R/Missing that finds nothing, and the two-element array for a Vec3.
    // The count is taken before the unreadable file below is loaded, which would otherwise add to
    // it.
    EXPECT_EQ(log.Count(LogLevel::ERROR), 5) << log.All();
    EXPECT_TRUE(log.Contains("NoSuchType"));
    EXPECT_TRUE(log.Contains("m_nope"));

    m_assets.Write("resources/Prefabs/NotJson.prefab.json", "{ nope");
    // Unlike a bad field, a file that is not JSON at all yields no template, the same result as a
    // file that does not exist.
    EXPECT_EQ(Resources::Load("Prefabs/NotJson"), nullptr);
    EXPECT_EQ(Resources::Load("Prefabs/Missing"), nullptr);
    EXPECT_FALSE(Resources::Exists("Prefabs/Missing"));
}

TEST_F(LoadTest, ScenesLoadAtTheNextSceneUpdateInRequestOrderAndUnloadLater) {
    // Builds a scene with a single root object carrying a Holder, so that loading or unloading it
    // leaves one recognisable entry in Order().
    auto scene = [](const std::string& root) {
        return json{
            {"objects",
             json::array({json{{"name", root}, {"components", json::array({json{{"type", "Holder"}}})}}})}};
    };
    SceneManager::RegisterScene("A", scene("a"));
    SceneManager::RegisterScene("B", scene("b"));
    EXPECT_TRUE(SceneManager::IsSceneValid("A"));
    EXPECT_FALSE(SceneManager::IsSceneValid("C"));
    EXPECT_FALSE(SceneManager::IsSceneValid("../etc/passwd"));

    // Requested in the opposite order to registration, so the result shows that the order of the
    // requests decides. B loads first and becomes the active scene, and loading A after it does
    // not change that.
    SceneManager::LoadScene("B");
    SceneManager::LoadScene("A");
    EXPECT_TRUE(Order().empty()) << "nothing before the next scene update";
    EXPECT_EQ(SceneManager::GetSceneByName("A"), nullptr);
    Frame();
    EXPECT_EQ(Order(), (std::vector<std::string>{"b.Awake", "a.Awake"}));
    auto loaded = SceneManager::GetLoadedScenes();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->GetName(), "B");
    EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "B");

    Order().clear();
    SceneManager::UnloadSceneAsync("B");
    EXPECT_NE(SceneManager::GetSceneByName("B"), nullptr) << "unload waits for the next scene update";
    Frame();
    EXPECT_EQ(Order(), (std::vector<std::string>{"b.OnDestroy"}));
    EXPECT_EQ(SceneManager::GetSceneByName("B"), nullptr);
    // With the active scene unloaded, the one that remains takes over.
    EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "A");

    // Reloading the active scene replaces every scene but the persistent one.
    GameObject* keep = GameObject::Create("keep");
    keep->AddComponent<Holder>();
    // Moves keep out of the scene it was created in; without this the reload below would destroy
    // it along with A. Order() is cleared afterwards so that only the reload's own entries are
    // compared.
    DontDestroyOnLoad(keep);
    Order().clear();
    SceneManager::ReloadActiveScene();
    Frame();
    // The old objects are destroyed before the new ones wake, and there is no "keep.OnDestroy"
    // among the entries.
    EXPECT_EQ(Order(), (std::vector<std::string>{"a.OnDestroy", "a.Awake"}));
    EXPECT_TRUE(Ref<GameObject>(keep));

    test::LogCapture log;
    SceneManager::LoadScene("Nope");
    Frame();
    EXPECT_TRUE(log.Contains("cannot load scene \"Nope\"")) << log.All();
}

TEST_F(LoadTest, ScenesFromFilesAndNestedPrefabs) {
    m_assets.Write("resources/Prefabs/Thing.prefab.json", PREFAB);
    // The first object refers to "Thing/Inner", which appears later in the file and exists only
    // once the nested prefab is expanded, so references must be resolved after all objects are
    // built. The path uses the name given here, not the prefab's own "Root". In "set", the empty
    // path addresses the root of the nested prefab.
    m_assets.Write("scenes/Level.scene.json", R"({"objects": [
        {"name": "Holder", "components": [{"type": "Holder", "fields": {"m_outer": {"ref": "Thing/Inner"},
                                                                        "m_inner": {"prefab": "Prefabs/Thing"}}}]},
        {"prefab": "Prefabs/Thing", "name": "Thing", "position": [0, 0, 5],
         "set": [{"path": "", "type": "Holder", "fields": {"m_number": 9}}]}]})");
    ASSERT_TRUE(SceneManager::IsSceneValid("Level"));
    SceneManager::LoadScene("Level");
    Frame();
    Scene* s = SceneManager::GetSceneByName("Level");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetRootCount(), 2);
    GameObject* thing = s->GetRootGameObjects()[1];
    EXPECT_EQ(thing->GetName(), "Thing");
    // The position given in the scene replaces the prefab's (1, 2, 3) rather than adding to it.
    EXPECT_EQ(thing->GetTransform()->GetPosition(), Vec3(0, 0, 5));
    EXPECT_EQ(thing->GetComponent<Holder>()->m_number, 9);
    EXPECT_EQ(thing->GetComponent<Holder>()->m_text, "hi") << "the prefab's own values stay";
    auto* first = s->GetRootGameObjects()[0]->GetComponent<Holder>();
    EXPECT_EQ(first->m_outer.Get(), thing->GetTransform()->Find("Inner")->GetGameObject());
    EXPECT_EQ(first->m_inner.Get(), Resources::Load("Prefabs/Thing")) << "a prefab reference is the template";
}

}  // namespace
}  // namespace gp
