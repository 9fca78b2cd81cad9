/*
 * Turns landed grains loose by exchanging their components in the store. A partial share is a
 * random prefix: the landed grains are shuffled and the first n are taken.
 */
#include "game/glitter/GlitterFallOff.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Errors.h"
#include "engine/base/Random.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/EntityStore.h"
#include "game/glitter/GlitterComponents.h"

std::span<gp::Entity> GlitterFallOff::Shuffle(std::span<gp::Entity> arr) {
    // The test comes before the decrement, so i runs from size - 1 down to 1, and an empty or
    // single-element span is left alone.
    for (std::size_t i = arr.size(); i-- > 1;) {
        const int j = gp::Random::Range(0, static_cast<int>(i));
        std::swap(arr[i], arr[static_cast<std::size_t>(j)]);
    }
    return arr;
}

void GlitterFallOff::MakeGlitterFallOffPaper(gp::EntityStore& store, int percent) {
    std::vector<gp::Entity> chosen;
    if (percent == 100) {
        chosen = store.CreateQuery(gp::QueryDesc().With<GlitterTag>()).ToEntityArray();
    } else {
        std::vector<gp::Entity> landed =
            store.CreateQuery(gp::QueryDesc().With<LandedGlitterData>()).ToEntityArray();
        // Widened before multiplying so that large counts do not overflow an int. 25 percent of 10
        // grains is 250 / 100 = 2.
        const long long n = static_cast<long long>(percent) * static_cast<long long>(landed.size()) / 100;
        if (n < 0 || n > static_cast<long long>(landed.size())) {
            throw gp::IndexError("a fall-off of " + std::to_string(percent) + " percent");
        }
        Shuffle(landed);
        chosen.assign(landed.begin(), landed.begin() + n);
    }
    // The list was copied out beforehand, so changing components here cannot disturb the query
    // that produced it.
    store.AddComponent<ReadyToShakeTag>(chosen);
    store.RemoveComponent<LandedGlitterData>(chosen);
}
