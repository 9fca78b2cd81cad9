// The object pool, the list accessor with its persisted index, the small behaviours and the
// outside services' local back ends.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/base/Errors.h"
#include "engine/base/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Reflect.h"
#include "gameplay_template/Helpers/Accessor.h"
#include "gameplay_template/Helpers/ExecuteOnTrigger.h"
#include "gameplay_template/Helpers/KillMePlease.h"
#include "gameplay_template/Helpers/Pool.h"
#include "gameplay_template/Helpers/SceneObjectExtensions.h"
#include "gameplay_template/Services/Analytics.h"
#include "gameplay_template/Services/LocalSocialNetworkService.h"
#include "gameplay_template/Services/OutsideServices.h"
#include "tests/gameplay_template/TemplateFixture.h"

using LMGameplay::Pool;

// A part that pool tests hand out.
class Bullet : public gp::Behaviour {};

// An accessor over ten names, its index in the preference store.
class LevelAccessor : public LMGameplay::Accessor<std::string, LevelAccessor> {
public:
    // Items are named after their position, L0 up to L(n-1), so a test can read from the returned
    // name which index was really used; n of 0 sets an empty list.
    void Fill(int n) {
        std::vector<std::string> list;
        for (int i = 0; i < n; ++i) list.push_back("L" + std::to_string(i));
        SetList(list);
    }

protected:
    // The sub-key is appended to this key, so the index is stored under "level_index_main", the
    // entry the accessor test reads back.
    std::string SetIndexSaveKey() override { return "level_index"; }
    std::string SetIndexSaveSubKey() override { return "_main"; }
    bool UseBuckets() override { return false; }
};

GP_REFLECT(Bullet) { t.Base<gp::Behaviour>(); }
// The registered base is BaseBehaviour, not the Accessor template that the class derives from
// directly in C++.
GP_REFLECT(LevelAccessor) { t.Base<LMCore::Utils::BaseBehaviour>(); }

namespace {

class HelpersTest : public templatetest::TemplateTest {
protected:
    void SetUp() override {
        TemplateTest::SetUp();
        Boot();
        m_parent = gp::GameObject::Create("Idle")->GetTransform();
        gp::GameObject* model = gp::GameObject::Create("Bullet");
        m_template = model->AddComponent<Bullet>();
        // The template is switched off only once it has its Bullet. The pool tests then check that
        // waiting copies are inactive and that a copy is active once handed out.
        model->SetActive(false);
    }
    gp::Transform* m_parent = nullptr;
    Bullet* m_template = nullptr;
};

}  // namespace

TEST_F(HelpersTest, AFixedPoolHandsOutWhatItHoldsAndReusesReturnsFirstInFirstOut) {
    // With false the pool may not grow, so the three copies made here under m_parent are all it
    // can ever hand out.
    Pool pool(false, m_template, 3, m_parent);
    EXPECT_EQ(pool.IdleCount(), 3u);
    EXPECT_EQ(m_parent->GetChildCount(), 3);
    EXPECT_EQ(m_parent->GetChild(0)->GetGameObject()->GetName(), "Bullet") << "named as the template";
    EXPECT_FALSE(m_parent->GetChild(0)->GetGameObject()->IsActiveSelf());

    gp::Transform* out = gp::GameObject::Create("Out")->GetTransform();
    std::vector<Bullet*> taken;
    for (int i = 0; i < 3; ++i) taken.push_back(pool.GetElement<Bullet>(out, false));
    for (Bullet* b : taken) {
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->GetGameObject()->IsActiveSelf());
        EXPECT_EQ(b->GetTransform()->GetParent(), out);
    }
    EXPECT_EQ(pool.GetElement<Bullet>(), nullptr) << "a fourth from a pool of three that may not grow";

    // After these three calls the queue holds taken[1] and then taken[0]. A second entry for
    // taken[1] would hand the same object to two callers.
    pool.ReturnElement(taken[1]);
    pool.ReturnElement(taken[1]);  // twice: still queued once
    pool.ReturnElement(taken[0]);
    EXPECT_EQ(pool.IdleCount(), 2u);
    EXPECT_FALSE(taken[1]->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(taken[1]->GetTransform()->GetParent(), m_parent);
    EXPECT_EQ(pool.GetElement<Bullet>(), taken[1]) << "first in, first out";
    EXPECT_EQ(pool.GetElement<Bullet>(), taken[0]);
    EXPECT_EQ(pool.GetElement<Bullet>(), nullptr);
}

TEST_F(HelpersTest, ADynamicPoolGrowsByOneAndSkipsIdleCopiesDestroyedElsewhere) {
    // One copy exists at the start. The first request takes it, the second finds nothing idle and
    // makes another, which also sits under m_parent because no other parent is passed.
    Pool pool(true, m_template, 1, m_parent);
    Bullet* first = pool.GetElement<Bullet>();
    Bullet* second = pool.GetElement<Bullet>();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(m_parent->GetChildCount(), 2) << "one new copy per request beyond the idle ones";
    pool.ReturnElement(first);
    pool.ReturnElement(second);
    // The queue is first, second at this point, so the destroyed copy is at the front and the next
    // request has to step over it.
    gp::Object::DestroyImmediate(first->GetGameObject());
    EXPECT_EQ(pool.GetElement<Bullet>(), second) << "the destroyed one is skipped";
    // Nothing is idle here, so a request that went ahead would have to make a copy. The type must
    // be checked before that, and the child count of 1 (just second) shows it.
    EXPECT_THROW(pool.GetElement<gp::Transform>(), std::bad_cast) << "another type than the pool holds";
    EXPECT_EQ(m_parent->GetChildCount(), 1) << "and the refused request made no copy";

    pool.ReturnElement(second);
    pool.Clear();
    // The children are counted after a frame, so the copies need not be gone by the time Clear
    // returns.
    Frame(1);
    EXPECT_EQ(pool.IdleCount(), 0u);
    EXPECT_EQ(m_parent->GetChildCount(), 0);
}

TEST_F(HelpersTest, TheAccessorWrapsClampsAndKeepsItsIndex) {
    LevelAccessor* accessor = LevelAccessor::Instance();
    accessor->Fill(3);
    // By default an index wraps by remainder: 4 % 3 is 1, giving L1. In C++ -1 % 3 is -1, which is
    // raised to 0 and not wrapped round to L2.
    EXPECT_EQ(accessor->Get(4), "L1");
    EXPECT_EQ(accessor->Get(-1), "L0") << "a negative remainder is held at the first item";
    accessor->Fill(10);
    // Only the last three of the ten items repeat: an index past the end drops by 3 until it fits.
    // So 13 goes to 10 and then 7, and 100 loses 31 times 3 to reach 7, while 9 is already inside
    // and stays.
    accessor->SetLoop(true, 3);
    const std::pair<int, const char*> lastThree[] = {{9, "L9"},  {10, "L7"}, {11, "L8"},
                                                     {12, "L9"}, {13, "L7"}, {100, "L7"}};
    for (const auto& [index, item] : lastThree) EXPECT_EQ(accessor->Get(index), item) << index;
    accessor->SetLoop(false);
    accessor->SetClamp(true);
    EXPECT_EQ(accessor->Get(42), "L9");
    accessor->SetClamp(false);
    EXPECT_THROW(accessor->Get(42), gp::IndexError);
    // Stepping back by 0 or by -2 never lowers an index, so one past the end has to be refused up
    // front instead of being reduced in a loop.
    for (int never : {0, -2}) {
        accessor->SetLoop(true, never);
        EXPECT_THROW(accessor->Get(12), gp::IndexError) << never << ": past the end, it would never settle";
        EXPECT_EQ(accessor->Get(9), "L9") << never << ": inside the list, nothing to settle";
        EXPECT_EQ(accessor->Get(0), "L0") << never;
        EXPECT_EQ(accessor->Get(-4), "L0") << never << ": held at the first item";
    }
    accessor->Fill(0);
    accessor->SetLoop(true);
    EXPECT_THROW(accessor->Get(0), gp::IndexError) << "an empty list";
    EXPECT_FALSE(accessor->GetRandom().has_value());

    accessor->Fill(4);
    accessor->SetIndex(2);
    // The sum 2 + 3 is stored as it is, 5, although the list has four items. Wrapping happens on
    // reading, where 5 % 4 gives L1.
    accessor->IncrementIndex(3);
    EXPECT_EQ(gp::Prefs::GetInt("level_index_main", -1), 5) << "key and sub-key, in the preference store";
    EXPECT_EQ(accessor->GetCurrent(), "L1");
    ASSERT_TRUE(accessor->GetRandom().has_value());
}

TEST_F(HelpersTest, KillMePleaseDestroysOnTimeEvenWhenSwitchedOff) {
    gp::GameObject* go = gp::GameObject::Create("Doomed");
    // Kept inactive while the component is added and its time is written, so the half second is in
    // place before the object is first switched on.
    go->SetActive(false);
    gp::Ref<gp::GameObject> ref = go;
    go->AddComponent<LMGameplay::KillMePlease>();
    // m_killTime is authored; 0.5 s here, through the registry like a scene file would.
    const gp::TypeInfo* info = gp::TypeRegistry::Get<LMGameplay::KillMePlease>();
    *static_cast<float*>(
        info->FindField("m_killTime")->access(go->GetComponent<LMGameplay::KillMePlease>())) = 0.5f;
    go->SetActive(true);
    // Only these 10 frames run with the object active. It must outlive 20 frames in total and be
    // gone after 35, so time spent switched off has to count too.
    Frame(10);
    go->SetActive(false);
    Frame(10);
    EXPECT_TRUE(ref.Get()) << "not yet";
    Frame(15);
    EXPECT_FALSE(ref.Get());
}

TEST_F(HelpersTest, TriggersCallTheEventListAndLookUpsClimbToTheParents) {
    gp::GameObject* zone = gp::GameObject::Create("Zone");
    auto* box = zone->AddComponent<gp::BoxCollider>();
    box->SetSize(gp::Vec3(2));
    box->SetIsTrigger(true);
    // The listener captures nothing, so its counter has to be static. It is zeroed separately
    // because a static keeps its value if the test is repeated in one process.
    static int calls = 0;
    calls = 0;
    zone->AddComponent<LMGameplay::ExecuteOnTrigger>()->Events().AddListener([] { ++calls; });
    gp::GameObject* ball = gp::GameObject::Create("Ball");
    ball->GetTransform()->SetPosition({5, 0, 0});
    ball->AddComponent<gp::SphereCollider>()->SetRadius(0.25f);
    Frame(2);
    EXPECT_EQ(calls, 0);
    // The ball moves from x = 5, outside the box, to its centre. Two frames of overlap still count
    // as one call, so the event marks the entry and not the stay.
    ball->GetTransform()->SetPosition({0, 0, 0});
    Frame(2);
    EXPECT_EQ(calls, 1);

    gp::GameObject* child = gp::GameObject::Create("Child", zone->GetTransform());
    using LMCore::Extensions::SceneObjectExtensions;
    EXPECT_EQ(SceneObjectExtensions::GetComponentInSelfOrFirstParent<gp::BoxCollider>(child), box);
    EXPECT_EQ(SceneObjectExtensions::GetComponentInSelfOrFirstParent<gp::SphereCollider>(child), nullptr);
}

TEST_F(HelpersTest, TheOutsideServicesAreLocalLogLinesAndActivationsFollowResumes) {
    auto social = std::make_unique<LMGameplay::LocalSocialNetworkService>();
    // Ownership moves to OutsideServices on the next line, so this plain pointer is kept for
    // reading the count and must not be used once the service is replaced at the end.
    LMGameplay::LocalSocialNetworkService* local = social.get();
    LMGameplay::OutsideServices::SetSocialNetwork(std::move(social));
    // Capturing starts before the Analytics component is added, so that the lines logged while it
    // starts are caught.
    gp::test::LogCapture log(gp::LogLevel::INFO);
    gp::GameObject::Create("Services")->AddComponent<LMGameplay::Analytics>();
    EXPECT_EQ(gp::Time::TargetFrameRate(), 60);
    EXPECT_EQ(local->Activations(), 1) << "reported once the social network is up";
    Frame(1);
    EXPECT_TRUE(LMGameplay::OutsideServices::Analytics().IsInitialized());
    // Each call runs a frame. The count goes from 1 to 2 over the pair, so pausing itself reports
    // nothing.
    Pause(true);
    Pause(false);
    EXPECT_EQ(local->Activations(), 2) << "again on resume";
    EXPECT_TRUE(log.Contains("social network (local, nothing sent): would report an app activation"))
        << log.All();
    EXPECT_TRUE(log.Contains("analytics (local, nothing sent): initialise"));
    LMGameplay::OutsideServices::SetSocialNetwork(nullptr);
}
