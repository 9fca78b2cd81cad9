/*
 * Defines the constant tables of level scene names, both per difficulty and as one flat list.
 */
#include "game/flow/Chunks.h"

const std::string Chunks::StarterChunk;
const std::string Chunks::FinalChunk;
const std::string Chunks::InBetweenChunk;

// One list per difficulty. An entry too many does not compile, but one too few silently leaves an
// empty list at the end.
const std::array<std::vector<std::string>, Chunks::DIFFICULTY_COUNT> Chunks::ChunksByDifficulty = {
    std::vector<std::string>{"Template"}, std::vector<std::string>{"Template"},
    std::vector<std::string>{"Template"}, std::vector<std::string>{"Template"},
    std::vector<std::string>{"Template"}};

const std::vector<std::vector<std::string>> Chunks::LevelOverride;

// The size is written out: dropping a name without lowering 36 leaves an empty string last, and
// inserting one shifts the index of those after it.
const std::array<std::string, 36> Chunks::SimpleLevels = {
    "Avocado",   "Balloons",     "Banana",    "Bees",    "Bulb",      "Cactus",  "Cheetah", "Circles",
    "Clownfish", "Cupcake",      "DesertCar", "Diamond", "Earth",     "Eye",     "Fish",    "Hotdog",
    "IceCream",  "IceCreamCone", "Jellyfish", "Jungle",  "Lime",      "Meteor",  "Octopus", "Pancakes",
    "Pizza",     "Pug",          "Pumpkin",   "Rocket",  "Sanddunes", "Squares", "Sushi",   "Taco",
    "Triangles", "Umbrella",     "Van",       "ZigZags"};
