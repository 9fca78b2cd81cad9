// The per-frame path of many Animators must not allocate. This file replaces the global operator
// new of the test program with one that counts while asked to. (Active-flag keys are left out:
// switching an object on or off is the scene's work, and happens at keys, not every frame.)
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/animation/AnimationSystem.h"
#include "engine/reflect/Reflect.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace {
std::atomic<bool> s_counting{false};
std::atomic<long> s_allocations{0};
}  // namespace

namespace {
void* CountedAlloc(std::size_t size) {
    if (s_counting.load(std::memory_order_relaxed)) s_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
}  // namespace

// Every plain form is replaced, so that none pairs with a sanitizer's own allocator. GCC cannot
// see that these deletes pair with the news above them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (void* p = CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace gp::test {

// An event receiver that itself allocates nothing.
class Tally : public Behaviour {
public:
    void Add(int n) { total += n; }
    int total = 0;
};

}  // namespace gp::test

GP_REFLECT(gp::test::Tally) {
    t.Base<gp::Behaviour>();
    t.Method("Add", &gp::test::Tally::Add);
}

namespace gp::test {
namespace {

TEST_F(AnimationTest, AdvancingDozensOfAnimatorsAllocatesNothing) {
    WriteAsset("animation/Busy.controller.json", R"({"states": [{"name": "Busy", "loop": true, "clip": {
        "tracks": [
          {"property": "position", "keys": [[0, [0, 0, 0]], [0.5, [1, 2, 3]], [1, [0, 0, 0]]]},
          {"property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 360, 0]]]},
          {"path": "Child", "component": "Tint", "property": "m_color", "keys": [[0, [1, 1, 1, 0]], [1, [1, 0, 0, 1]]]},
          {"path": "Child", "component": "Tint", "property": "glow", "keys": [[0, 0], [1, 1]]}],
        "events": [{"time": 0.25, "method": "Add", "argument": 1}, {"time": 0.75, "method": "Add", "argument": 2}]}}]})");
    constexpr int COUNT = 48;
    std::vector<Tally*> tallies;
    for (int i = 0; i < COUNT; ++i) {
        GameObject* go = GameObject::Create("Busy" + std::to_string(i));
        GameObject::Create("Child", go->GetTransform())->AddComponent<Tint>();
        tallies.push_back(go->AddComponent<Tally>());
        ASSERT_TRUE(go->AddComponent<Animator>()->LoadController("animation/Busy.controller.json"));
    }
    for (int i = 0; i < 30; ++i) AnimationSystem::Update(0.05f);  // every path taken once

    s_allocations = 0;
    s_counting = true;
    for (int i = 0; i < 200; ++i) AnimationSystem::Update(0.05f);  // ten passes with their events
    s_counting = false;
    EXPECT_EQ(s_allocations.load(), 0);
    EXPECT_EQ(tallies[0]->total, 3 * 11 + 1) << "the events did fire meanwhile";
}

}  // namespace
}  // namespace gp::test
