// Trigger contacts: an entry is reported once to both objects, an exit when they part, nothing
// while a collider is switched off, a new entry once it is back; the pouring pot's capsule
// sweeping the coverage probes laid out in a scene file; the flat variant.
#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerHandlers.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Find.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/physics/objects/ObjectPhysicsTest.h"

using namespace gp;
using namespace gp::test;

namespace {

// Writes every contact change it hears of into a shared list, as "<self> <event> <other>".
class ContactLog : public Behaviour,
                   public ITriggerEnterHandler,
                   public ITriggerExitHandler,
                   public ITriggerEnter2DHandler,
                   public ITriggerExit2DHandler {
public:
    static std::vector<std::string>& Events() {
        static std::vector<std::string> events;
        return events;
    }
    // This frame's events; sorted, since the order among the pairs of one step is not promised.
    static std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(Events());
        std::sort(out.begin(), out.end());
        return out;
    }
    void OnTriggerEnter(Collider* other) override { Add("enters", other); }
    void OnTriggerExit(Collider* other) override { Add("leaves", other); }
    void OnTriggerEnter2D(Collider2D* other) override { Add("enters2D", other); }
    void OnTriggerExit2D(Collider2D* other) override { Add("leaves2D", other); }

private:
    void Add(const char* what, Component* other) {
        Events().push_back(GetGameObject()->GetName() + " " + what + " " + other->GetGameObject()->GetName());
    }
};

// A coverage probe: an object with a small collider and nothing else to do.
class Probe : public Behaviour {};

// Stands for the pot: consumes each probe that enters its trigger, by destroying the probe's
// object, at once or at the end of the frame.
class ProbeSweeper : public Behaviour, public ITriggerEnterHandler {
public:
    static std::vector<std::string>& Consumed() {
        static std::vector<std::string> consumed;
        return consumed;
    }
    void OnTriggerEnter(Collider* other) override {
        if (!other->GetComponent<Probe>()) return;
        Consumed().push_back(other->GetGameObject()->GetName());
        if (m_destroyAtOnce) {
            Object::DestroyImmediate(other->GetGameObject());
        } else {
            Object::Destroy(other->GetGameObject());
        }
    }

private:
    bool m_destroyAtOnce = false;
    GP_REFLECT_ACCESS(ProbeSweeper);
};

class TriggerTest : public ObjectPhysicsTest {
protected:
    void SetUp() override {
        ObjectPhysicsTest::SetUp();
        ContactLog::Events().clear();
        ProbeSweeper::Consumed().clear();
    }
};

using Events = std::vector<std::string>;

Events Sorted(Events e) {
    std::sort(e.begin(), e.end());
    return e;
}

}  // namespace

GP_REFLECT(ContactLog) { t.Base<gp::Behaviour>(); }
GP_REFLECT(Probe) { t.Base<gp::Behaviour>(); }
GP_REFLECT(ProbeSweeper) {
    t.Base<gp::Behaviour>();
    t.Field("m_destroyAtOnce", &ProbeSweeper::m_destroyAtOnce);
}

TEST_F(TriggerTest, EntriesAreReportedOncePerEntryToBothObjectsAndNeverWhileSwitchedOff) {
    GameObject* zone = Make("zone", {0, 0, 0});
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->SetSize(Vec3(2));
    trigger->SetIsTrigger(true);
    zone->AddComponent<ContactLog>();
    GameObject* ball = Make("ball", {-3, 0, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    ball->AddComponent<ContactLog>();

    struct Step {
        const char* what;
        std::function<void()> act;
        Events expected;
    } const steps[] = {
        {"outside", [] {}, {}},
        {"moves in",
         [&] {
             ball->GetTransform()->SetPosition({0, 0, 0});
         },
         {"zone enters ball", "ball enters zone"}},
        {"moves about inside",
         [&] {
             ball->GetTransform()->SetPosition({0.5f, 0.2f, 0});
         },
         {}},
        {"stays", [] {}, {}},
        {"moves out",
         [&] {
             ball->GetTransform()->SetPosition({3, 0, 0});
         },
         {"zone leaves ball", "ball leaves zone"}},
        {"moves back in",
         [&] {
             ball->GetTransform()->SetPosition({0, 0, 0});
         },
         {"zone enters ball", "ball enters zone"}},
        {"trigger switched off inside", [&] { trigger->SetEnabled(false); }, {}},
        {"moves while it is off",
         [&] {
             ball->GetTransform()->SetPosition({0.3f, 0, 0});
         },
         {}},
        {"trigger back on", [&] { trigger->SetEnabled(true); }, {"zone enters ball", "ball enters zone"}},
        {"ball's object switched off", [&] { ball->SetActive(false); }, {}},
        {"ball's object back on", [&] { ball->SetActive(true); }, {"zone enters ball", "ball enters zone"}},
        {"touching the face is not overlapping",
         [&] {
             ball->GetTransform()->SetPosition({1.25f, 0, 0});
         },
         {"zone leaves ball", "ball leaves zone"}},
    };
    for (const Step& s : steps) {
        s.act();
        Frame();
        EXPECT_EQ(ContactLog::Take(), Sorted(s.expected)) << s.what;
    }
}

TEST_F(TriggerTest, TwoSolidCollidersOrTwoCollidersOfOneObjectReportNothing) {
    GameObject* a = Make("a", {0, 0, 0});
    a->AddComponent<BoxCollider>();
    a->AddComponent<SphereCollider>()->SetIsTrigger(true);
    a->AddComponent<ContactLog>();
    GameObject* b = Make("b", {0.5f, 0, 0});
    b->AddComponent<BoxCollider>();
    b->AddComponent<ContactLog>();
    Frame();
    // Only the pair of a's trigger sphere and b's box: the two boxes are solid, a's two colliders
    // share an object.
    EXPECT_EQ(ContactLog::Take(), Sorted(Events{"a enters b", "b enters a"}));

    // Two triggers meet.
    b->GetComponent<BoxCollider>()->SetIsTrigger(true);
    a->GetComponent<SphereCollider>()->SetEnabled(false);
    Frame();
    EXPECT_EQ(ContactLog::Take(), Sorted(Events{"a enters b", "b enters a"}))
        << "a's box with b's trigger box";
}

// The pot's capsule trigger, enabled only while pouring, moves over probes laid out in a row as
// children of a layer object (from a scene file). Each probe that the enabled capsule meets is
// reported and consumed once; probes passed while it is off are left.
TEST_F(TriggerTest, ThePouringPotsCapsuleConsumesEachProbeItPassesOnce) {
    for (const bool destroyAtOnce : {false, true}) {
        SCOPED_TRACE(destroyAtOnce ? "probes destroyed at once" : "probes destroyed at the end of the frame");
        ProbeSweeper::Consumed().clear();
        nlohmann::json probes = nlohmann::json::array();
        for (int i = 0; i < 5; ++i) {
            probes.push_back(
                {{"name", "Probe" + std::to_string(i)},
                 {"position", {-2 + i, 0.1, 0}},
                 {"components",
                  {{{"type", "SphereCollider"}, {"fields", {{"m_radius", 0.1}, {"m_isTrigger", true}}}},
                   {{"type", "Probe"}}}}});
        }
        // Probe 4 is solid: the pot meets it all the same.
        probes[4]["components"][0]["fields"]["m_isTrigger"] = false;
        const nlohmann::json scene = {
            {"objects",
             {{{"name", "Pot"},
               {"position", {-3, 1.0, 0}},
               {"components",
                {{{"type", "CapsuleCollider"},
                  {"enabled", false},
                  {"fields",
                   {{"m_isTrigger", true}, {"m_radius", 0.3}, {"m_height", 2.0}, {"m_direction", "Y"}}}},
                 {{"type", "ProbeSweeper"}, {"fields", {{"m_destroyAtOnce", destroyAtOnce}}}}}}},
              {{"name", "Layer"}, {"children", probes}}}}};
        SceneManager::RegisterScene("Pots", scene);
        SceneManager::LoadScene("Pots");
        Frame();
        auto* pot = FindObjectOfType<ProbeSweeper>();
        ASSERT_NE(pot, nullptr);
        auto* capsule = pot->GetComponent<CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        EXPECT_TRUE(capsule->IsTrigger());

        // Pours from x = -1.5 to 0.5 and again from 1.5 on; the capsule's lower cap meets a probe
        // within about 0.35 of its axis. Probe 0 is passed before pouring, probe 3 between the
        // pours.
        for (int frame = 0; frame <= 120; ++frame) {
            const float x = -3.0f + 0.05f * static_cast<float>(frame);
            pot->GetTransform()->SetPosition({x, 1.0f, 0});
            capsule->SetEnabled((x >= -1.5f && x < 0.5f) || x >= 1.5f);
            Frame();
        }
        EXPECT_EQ(ProbeSweeper::Consumed(), (Events{"Probe1", "Probe2", "Probe4"}));
        EXPECT_EQ(FindObjectsOfType<Probe>().size(), 2u) << "probes 0 and 3 are left";

        SceneManager::UnloadSceneAsync("Pots");
        Frame();
    }
}

TEST_F(TriggerTest, FlatCollidersMeetInTheXYPlaneAndOnlyEachOther) {
    // A diamond: a 2 x 2 square turned 45 degrees, at another depth than the ball.
    GameObject* zone = Make("zone", {0, 0, 10}, Vec3(1), EulerDegrees(0, 0, 45));
    auto* diamond = zone->AddComponent<BoxCollider2D>();
    diamond->SetSize(Vec2(2));
    diamond->SetIsTrigger(true);
    auto* zone3D = zone->AddComponent<BoxCollider>();  // the zone is a 3D trigger as well
    zone3D->SetIsTrigger(true);
    zone3D->SetSize(Vec3(2));
    zone->AddComponent<ContactLog>();

    GameObject* disc = Make("disc", {0.9f, 0.9f, 0});
    disc->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    disc->AddComponent<ContactLog>();
    GameObject* ball = Make("ball", {5, 5, 10});
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    ball->AddComponent<ContactLog>();

    Frame();
    EXPECT_EQ(ContactLog::Take(), Events{}) << "inside the unturned square, outside the diamond";
    disc->GetTransform()->SetPosition({0.5f, 0.5f, -3});
    Frame();
    EXPECT_EQ(ContactLog::Take(), Sorted(Events{"zone enters2D disc", "disc enters2D zone"}))
        << "z does not count";
    ball->GetTransform()->SetPosition({0, 0, 10});
    Frame();
    EXPECT_EQ(ContactLog::Take(), Sorted(Events{"zone enters ball", "ball enters zone"}))
        << "3D contacts stay 3D";
    disc->GetTransform()->SetPosition({3, 0, 0});
    Frame();
    EXPECT_EQ(ContactLog::Take(), Sorted(Events{"zone leaves2D disc", "disc leaves2D zone"}));
}
