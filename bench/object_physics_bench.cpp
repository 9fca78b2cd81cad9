// Cost of one object physics step over a layer's worth of coverage probes (small trigger spheres
// on a grid) swept by a moving capsule trigger, with a few static boxes and falling bodies about:
// the broad phase should keep it near linear in the number of colliders.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "bench/support/BenchSupport.h"
#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ObjectPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"

namespace {

gp::GameObject* Place(const char* name, const gp::Vec3& position) {
    gp::GameObject* go = gp::GameObject::Create(name);
    go->GetTransform()->SetPosition(position);
    return go;
}

void BM_ProbeSweep(benchmark::State& state) {
    gp::bench::HeadlessEngine run("object-physics-bench");
    const int probes = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(probes))));
    for (int i = 0; i < probes; ++i) {
        auto* c = Place("probe", {-5.0f + 10.0f * static_cast<float>(i % side) / side, 0.1f,
                                  -7.5f + 15.0f * static_cast<float>(i / side) / side})
                      ->AddComponent<gp::SphereCollider>();
        c->SetRadius(0.1f);
        c->SetIsTrigger(true);
    }
    for (int i = 0; i < 8; ++i) Place("prop", {-8.0f + 2.0f * i, -0.5f, 9})->AddComponent<gp::BoxCollider>();
    for (int i = 0; i < 8; ++i) {
        gp::GameObject* body = Place("body", {-8.0f + 2.0f * i, 5, 9});
        body->AddComponent<gp::SphereCollider>();
        body->AddComponent<gp::Rigidbody>();
    }
    gp::GameObject* pot = Place("pot", {0, 1, 0});
    auto* capsule = pot->AddComponent<gp::CapsuleCollider>();
    capsule->SetIsTrigger(true);
    capsule->SetRadius(0.3f);
    int frame = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(frame++) * 0.01f;
        pot->GetTransform()->SetPosition({4.0f * std::sin(t), 1, 6.0f * std::sin(0.37f * t)});
        gp::ObjectPhysics::Step(gp::Time::FIXED_DELTA_TIME);
    }
    state.SetItemsProcessed(state.iterations() * (probes + 17));
}
BENCHMARK(BM_ProbeSweep)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000);

}  // namespace

BENCHMARK_MAIN();
