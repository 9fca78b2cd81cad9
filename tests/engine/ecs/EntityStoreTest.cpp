/*
 * Exercises the entity store through its public calls: handle lifetime, moves between archetypes,
 * batch changes, templates, shared values and queries. Each test makes its own store, puts
 * entities in it with values derived from their loop index, changes them, and then compares every
 * survivor with what the index predicts. Queries and chunk counts serve as a second view of the
 * same data, which catches rows that were lost, doubled or left behind by a move.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/EntityStore.h"
#include "engine/ecs/TransformComponents.h"
#include "tests/engine/ecs/EcsTestComponents.h"

using namespace gp;
using namespace gp::test;

namespace {

std::size_t CountOf(EntityStore& s, const QueryDesc& d) { return s.CreateQuery(d).Count(); }

}  // namespace

TEST(EntityStore, DestroyedHandlesNeverMatchLaterEntities) {
    EntityStore s;
    std::set<Entity> issued;
    std::vector<Entity> live;
    // Churn through a few slots many times: every new handle is one never seen before.
    for (int round = 0; round < 200; ++round) {
        for (int i = 0; i < 5; ++i) {
            const Entity e = s.CreateEntityWith(Health{round});
            EXPECT_TRUE(issued.insert(e).second) << "handle reissued: " << e.index << "/" << e.version;
            live.push_back(e);
        }
        // Destroys the handles at even positions. The live list soon settles: four survivors plus
        // five new entities make nine, positions 0, 2, 4, 6 and 8 go, and four remain. A thousand
        // handles are thus issued over a handful of slots.
        for (std::size_t i = 0; i < live.size(); i += 2) s.DestroyEntity(live[i]);
        std::erase_if(live, [&](Entity e) { return !s.Exists(e); });
    }
    EXPECT_EQ(s.EntityCount(), live.size());
    // All entities here have the same component set, so churn alone must not make new archetypes.
    EXPECT_LT(s.Archetypes().size(), 3u);
    for (const Entity e : issued) {
        const bool alive = std::find(live.begin(), live.end(), e) != live.end();
        EXPECT_EQ(s.Exists(e), alive);
    }
}

TEST(EntityStore, DeadAndNullHandlesThrowMissingReference) {
    EntityStore s;
    const Entity e = s.CreateEntityWith(Health{1});
    s.DestroyEntity(e);
    const Entity reused = s.CreateEntityWith(Health{2});
    // The freed slot is taken up again at once, so both handles have the same index and only the
    // version tells them apart. Without this the checks below would not show that a stale handle
    // misses the slot's new owner.
    EXPECT_EQ(reused.index, e.index);
    EXPECT_NE(reused, e);
    for (const Entity bad : {e, Entity::Null()}) {
        EXPECT_FALSE(s.Exists(bad));
        EXPECT_FALSE(s.HasComponent<Health>(bad));
        EXPECT_THROW(s.GetComponent<Health>(bad), MissingReferenceError);
        EXPECT_THROW(s.AddComponent(bad, Position{}), MissingReferenceError);
        EXPECT_THROW(s.RemoveComponent<Health>(bad), MissingReferenceError);
        EXPECT_THROW(s.DestroyEntity(bad), MissingReferenceError);
        EXPECT_THROW(s.Instantiate(bad), MissingReferenceError);
    }
    EXPECT_EQ(s.GetComponent<Health>(reused).value, 2);
    // Here the handle is alive and only the component is absent, which is reported as an
    // EngineError.
    EXPECT_THROW(s.GetComponent<Position>(reused), EngineError);
}

TEST(EntityStore, ArchetypeMovesKeepEveryValue) {
    EntityStore s;
    // Enough entities for several chunks, so that rows move between and inside chunks.
    std::vector<Entity> es;
    for (int i = 0; i < 3000; ++i) {
        es.push_back(s.CreateEntityWith(Position{float(i), float(-i), 1}, Counter{i}));
    }
    // The strides 3, 5, 7 and 11 share no factor, so the entities go through every mix of the four
    // changes. Entity 105 gains Velocity and Marked and loses Counter; entity 1155 goes through
    // all of that and is then destroyed. Later moves therefore work on rows that earlier ones have
    // already shifted.
    for (int i = 0; i < 3000; i += 3) EXPECT_TRUE(s.AddComponent(es[i], Velocity{float(i), 0, 0}));
    for (int i = 0; i < 3000; i += 5) EXPECT_TRUE(s.AddComponent<Marked>(es[i]));
    for (int i = 0; i < 3000; i += 7) EXPECT_TRUE(s.RemoveComponent<Counter>(es[i]));
    for (int i = 0; i < 3000; i += 11) s.DestroyEntity(es[i]);

    for (int i = 0; i < 3000; ++i) {
        const Entity e = es[i];
        // A fatal check, because the component reads below need a live entity.
        ASSERT_EQ(s.Exists(e), i % 11 != 0);
        if (i % 11 == 0) continue;
        EXPECT_EQ(s.GetComponent<Position>(e), (Position{float(i), float(-i), 1})) << i;
        EXPECT_EQ(s.HasComponent<Counter>(e), i % 7 != 0);
        if (i % 7 != 0) {
            EXPECT_EQ(s.GetComponent<Counter>(e).value, i);
        }
        EXPECT_EQ(s.HasComponent<Velocity>(e), i % 3 == 0);
        if (i % 3 == 0) {
            EXPECT_EQ(s.GetComponent<Velocity>(e).x, float(i));
        }
        EXPECT_EQ(s.HasComponent<Marked>(e), i % 5 == 0);
    }
}

TEST(EntityStore, AddingAComponentTheEntityHasChangesNothing) {
    EntityStore s;
    const Entity e = s.CreateEntityWith(Health{7}, Marked{});
    // Compared again after the refused adds: a call that changes nothing must not leave a new
    // archetype behind either.
    const std::size_t archetypes = s.Archetypes().size();
    EXPECT_FALSE(s.AddComponent(e, Health{99}));
    EXPECT_FALSE(s.AddComponent<Health>(e));
    EXPECT_FALSE(s.AddComponent<Marked>(e));
    EXPECT_FALSE(s.AddComponents(e, ComponentSet::Of<Health, Marked>()));
    const Entity arr[] = {e};
    s.AddComponent<Health>(arr);
    EXPECT_EQ(s.GetComponent<Health>(e).value, 7);
    EXPECT_EQ(s.Archetypes().size(), archetypes);
    // A new one starts from its default member values; SetComponent sets.
    EXPECT_TRUE(s.AddComponents(e, ComponentSet::Of<Counter>()));
    const Entity f = s.CreateEntity(ComponentSet::Of<Marked>());
    EXPECT_TRUE(s.AddComponent<Health>(f));
    // Health starts from 100, not zero, so a row that was merely zero-filled would be noticed
    // here.
    EXPECT_EQ(s.GetComponent<Health>(f).value, 100);
    s.SetComponent(f, Health{5});
    EXPECT_EQ(s.GetComponent<Health>(f).value, 5);
}

TEST(EntityStore, BatchAddAndRemoveOverMixedArchetypes) {
    EntityStore s;
    std::vector<Entity> es;
    for (int i = 0; i < 900; ++i) {
        // Three archetypes take turns, and the last is split further by its shared value: entity 2
        // gets Team 0 and entity 5 gets Team 1. Neighbours in the array therefore lie in different
        // chunks, and the batch calls have to sort that out.
        switch (i % 3) {
            case 0:
                es.push_back(s.CreateEntityWith(Position{float(i)}));
                break;
            case 1:
                es.push_back(s.CreateEntityWith(Position{float(i)}, Health{i}));
                break;
            case 2:
                es.push_back(s.CreateEntityWith(Position{float(i)}, Marked{}, Team{i % 2}));
                break;
        }
    }
    // Every other entity, plus duplicates.
    std::vector<Entity> some;
    for (int i = 0; i < 900; i += 2) some.push_back(es[i]);
    // es[0] is in the list already, so it appears twice. es[1] was not, but it has a Health of its
    // own, so it is a chosen entity whose value must stay.
    some.push_back(es[0]);
    some.push_back(es[1]);

    s.AddComponent<Health>(some);
    for (int i = 0; i < 900; ++i) {
        const bool chosen = i % 2 == 0 || i == 1;
        // Entity 4 is chosen and had Health, so it keeps 4. Entity 6 is chosen and had none, so it
        // starts from 100. Entity 3 is neither chosen nor made with Health, so it still has none.
        EXPECT_EQ(s.HasComponent<Health>(es[i]), chosen || i % 3 == 1) << i;
        if (i % 3 == 1) {
            EXPECT_EQ(s.GetComponent<Health>(es[i]).value, i) << "existing value kept";
        } else if (chosen) {
            EXPECT_EQ(s.GetComponent<Health>(es[i]).value, 100);
        }
        EXPECT_EQ(s.GetComponent<Position>(es[i]).x, float(i));
        if (i % 3 == 2) {
            EXPECT_EQ(s.GetSharedComponent<Team>(es[i]).id, i % 2) << "shared value kept";
        }
    }

    // The array now mixes entities that have both types, one of them or neither: entity 2 has
    // both, entity 3 has none. Removal has to accept each of these without an error.
    s.RemoveComponents(es, ComponentSet::Of<Health, Marked>());
    for (int i = 0; i < 900; ++i) {
        EXPECT_FALSE(s.HasComponent<Health>(es[i]));
        EXPECT_FALSE(s.HasComponent<Marked>(es[i]));
        EXPECT_EQ(s.GetComponent<Position>(es[i]).x, float(i));
    }
    EXPECT_EQ(CountOf(s, QueryDesc().Read<Position>()), 900u);

    // A dead handle anywhere in the array: nothing changes.
    std::vector<Entity> withDead = {es[3], es[4]};
    const Entity dead = s.CreateEntity();
    s.DestroyEntity(dead);
    // The dead handle goes last on purpose: a call that checked handles while working through them
    // would already have changed es[3] by the time it threw.
    withDead.push_back(dead);
    EXPECT_THROW(s.AddComponent<Counter>(withDead), MissingReferenceError);
    EXPECT_FALSE(s.HasComponent<Counter>(es[3]));
    EXPECT_THROW(s.DestroyEntities(withDead), MissingReferenceError);
    EXPECT_TRUE(s.Exists(es[3]));
}

TEST(EntityStore, BatchRemoveOfSevenPartsMovesWholeChunks) {
    EntityStore s;
    const ComponentSet parts =
        ComponentSet::Of<Part<1>, Part<2>, Part<3>, Part<4>, Part<5>, Part<6>, Part<7>>();
    std::vector<Entity> es(1000);
    // Position is added to a copy of the set, so parts still names just the seven types to remove.
    s.CreateEntities(ComponentSet(parts).Add<Position>(), es);
    for (int i = 0; i < 1000; ++i) s.SetComponent(es[i], Position{float(i)});
    s.RemoveComponents(es, parts);
    EXPECT_EQ(CountOf(s, QueryDesc().Read<Part<1>>()), 0u);
    EXPECT_EQ(CountOf(s, QueryDesc().Read<Position>().Without<Part<4>>()), 1000u);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(s.GetComponent<Position>(es[i]).x, float(i));
    // Only the destination's chunks remain.
    const Archetype& dst = s.GetArchetype(ComponentSet::Of<Position>());
    // ChunkCount covers the whole store, so the two numbers agree only if the emptied source
    // chunks have been given up.
    EXPECT_EQ(s.ChunkCount(), dst.Chunks().size());
}

TEST(EntityStore, InstantiateCopiesATemplateInOneBatch) {
    EntityStore s;
    const Entity prefab = s.CreatePrefab();
    // The prefab is built up by single adds, so its values have already moved through several
    // archetypes before the first copy is made.
    s.AddComponent(prefab, Position{1, 2, 3});
    s.AddComponent(prefab, Velocity{0, -4, 0});
    s.AddComponent<Marked>(prefab);
    s.AddComponent(prefab, Team{5});

    for (const std::size_t n : {std::size_t(30), std::size_t(2500)}) {
        std::vector<Entity> copies(n);  // zero-filled, as the caller hands it over
        s.Instantiate(prefab, copies);
        // The array began as identical zeroed handles, so two slots left unfilled would collapse
        // into one here, just as a handle given out twice would.
        std::set<Entity> distinct(copies.begin(), copies.end());
        EXPECT_EQ(distinct.size(), n);
        for (const Entity e : copies) {
            ASSERT_TRUE(s.Exists(e));
            EXPECT_FALSE(s.HasComponent<Prefab>(e));
            EXPECT_TRUE(s.HasComponent<Marked>(e));
            EXPECT_EQ(s.GetComponent<Position>(e), (Position{1, 2, 3}));
            EXPECT_EQ(s.GetComponent<Velocity>(e).y, -4);
            EXPECT_EQ(s.GetSharedComponent<Team>(e).id, 5);
        }
        // Clears the copies after each size, so that the prefab is the only entity left when the
        // loop ends.
        s.DestroyEntities(copies);
    }
    EXPECT_TRUE(s.HasComponent<Prefab>(prefab));
    EXPECT_EQ(s.EntityCount(), 1u);

    // Templates stay out of ordinary queries.
    std::vector<Entity> copies(30);
    s.Instantiate(prefab, copies);
    EXPECT_EQ(CountOf(s, QueryDesc().Read<Position>()), 30u);
    // The thirty copies and the prefab itself.
    EXPECT_EQ(CountOf(s, QueryDesc().Read<Position>().IncludePrefabs()), 31u);
    // Naming Prefab as a required type is enough to reach templates; IncludePrefabs is not needed
    // as well.
    EXPECT_EQ(CountOf(s, QueryDesc().With<Prefab>()), 1u);
    std::size_t visited = 0;
    s.CreateQuery(QueryDesc().Write<Position>()).ForEach([&](Entity e, Position& p) {
        EXPECT_NE(e, prefab);
        p.x = 9;
        ++visited;
    });
    EXPECT_EQ(visited, 30u);
    // Still 1 while the copies were set to 9: the loop passed the prefab by, and the copies have
    // storage of their own.
    EXPECT_EQ(s.GetComponent<Position>(prefab).x, 1);
}

TEST(EntityStore, SharedValuesGroupChunksAndMoveEntitiesWhenChanged) {
    EntityStore s;
    std::vector<Entity> es;
    for (int i = 0; i < 60; ++i) {
        es.push_back(s.CreateEntityWith(Position{float(i)}, Team{i % 3}));
    }
    auto& q = s.CreateQuery(QueryDesc().Read<Position>().With<Team>());
    // Collects the Team of each chunk, checking on the way that every row agrees with its chunk's
    // value. A multiset is used so that a value spread over two chunks shows up twice instead of
    // being hidden.
    auto idsOfChunks = [&] {
        std::multiset<int> ids;
        for (const ChunkView& c : q.Chunks()) {
            for (std::uint32_t i = 0; i < c.Count(); ++i) {
                EXPECT_EQ(s.GetSharedComponent<Team>(c.Entities()[i]).id, c.GetShared<Team>().id);
            }
            ids.insert(c.GetShared<Team>().id);
        }
        return ids;
    };
    EXPECT_EQ(idsOfChunks(), (std::multiset<int>{0, 1, 2}));
    EXPECT_EQ(s.SharedValues().Table<Team>().LiveCount(), 3u);

    // An equal value moves nothing; a new one moves the entity to its own chunk.
    const std::size_t chunks = s.ChunkCount();
    s.SetSharedComponent(es[0], Team{0});
    EXPECT_EQ(s.ChunkCount(), chunks);
    // es[0] leaves the nineteen others with Team 0 behind, so that value stays in use and 7 joins
    // as a fourth.
    s.SetSharedComponent(es[0], Team{7});
    EXPECT_EQ(idsOfChunks(), (std::multiset<int>{0, 1, 2, 7}));
    EXPECT_EQ(s.GetComponent<Position>(es[0]).x, 0);
    EXPECT_EQ(s.GetSharedComponent<Team>(es[0]).id, 7);

    // A value goes once no chunk uses it.
    s.SetSharedComponent(es[0], Team{1});
    // es[0] was the only user of Team 7, so its move to Team 1 brings the count from four back to
    // three.
    EXPECT_EQ(s.SharedValues().Table<Team>().LiveCount(), 3u);
    // Takes Team away from es[0], which now has value 1, and from the nineteen entities that still
    // have 0. Value 0 loses its last user, while value 1 keeps its original twenty.
    for (int i = 0; i < 60; i += 3) s.RemoveComponent<Team>(es[i]);
    EXPECT_EQ(idsOfChunks(), (std::multiset<int>{1, 2}));
    EXPECT_EQ(s.SharedValues().Table<Team>().LiveCount(), 2u);
    EXPECT_FALSE(s.AddComponent(es[1], Team{9})) << "already has one";
    EXPECT_EQ(s.GetSharedComponent<Team>(es[1]).id, 1);
}

TEST(EntityStore, QueriesFilterByRequiredExcludedAndOptionalTypes) {
    EntityStore s;
    s.CreateEntityWith(Position{}, Velocity{});
    s.CreateEntityWith(Position{}, Velocity{}, Frozen{});
    s.CreateEntityWith(Position{});
    s.CreateEntityWith(Velocity{}, Marked{});
    struct Case {
        const char* name;
        QueryDesc desc;
        std::size_t count;
    };
    // With four entities, three have Position, and two of these also have Velocity. Leaving out
    // Frozen removes one of the two. An optional type does not narrow the match, so that case
    // still counts three. Of the three with Velocity, one is Frozen and one is Marked, which
    // leaves one for the last case.
    const Case cases[] = {
        {"position", QueryDesc().Read<Position>(), 3},
        {"position and velocity", QueryDesc().Read<Position>().Write<Velocity>(), 2},
        {"without frozen", QueryDesc().Read<Position, Velocity>().Without<Frozen>(), 1},
        {"tag only", QueryDesc().With<Marked>(), 1},
        {"optional velocity", QueryDesc().Read<Position>().ReadOptional<Velocity>(), 3},
        {"excluded tag", QueryDesc().Read<Velocity>().Without<Marked, Frozen>(), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(CountOf(s, c.desc), c.count) << c.name;

    // A later archetype is picked up by an existing query.
    auto& q = s.CreateQuery(QueryDesc().Read<Position>().Without<Frozen>());
    EXPECT_EQ(q.Count(), 2u);
    s.CreateEntityWith(Position{}, Counter{});
    EXPECT_EQ(q.Count(), 3u);
    // Addresses are compared, because an equal description must give back the query that exists
    // and not a second one.
    EXPECT_EQ(&q, &s.CreateQuery(QueryDesc().Read<Position>().Without<Frozen>()));

    // Optional columns: present or empty per chunk.
    std::size_t withVelocity = 0;
    s.CreateQuery(QueryDesc().Read<Position>().ReadOptional<Velocity>())
        .ForEachChunk([&](const ChunkView& c) {
            // For a chunk without the optional column, Read gives an empty span and not an error,
            // so a loop must check for it before indexing by row.
            EXPECT_EQ(c.Read<Velocity>().size(), c.Has<Velocity>() ? c.Count() : 0u);
            withVelocity += c.Read<Velocity>().size();
        });
    EXPECT_EQ(withVelocity, 2u);
}

TEST(EntityStore, MainThreadLoopsRefuseUndeclaredAccessAndStructuralChanges) {
    EntityStore s;
    const Entity e = s.CreateEntityWith(Position{}, Velocity{});
    auto& q = s.CreateQuery(QueryDesc().Read<Position>().Write<Velocity>());
    // The parameter types of the callback state the access it wants: a mutable reference asks to
    // write, which a type declared with Read does not allow.
    EXPECT_THROW(q.ForEach([](Position&) {}), EngineError) << "Position is read-only";
    EXPECT_THROW(q.ForEach([](const Health&) {}), EngineError) << "Health is not in the query";
    // Adding a component would move rows while the loop is walking over them. The exception passes
    // out through the loop, and the store must then be usable again, which the loop and the
    // DestroyEntity below rely on.
    EXPECT_THROW(q.ForEach([&](Entity x, const Position&) { s.AddComponent<Marked>(x); }), EngineError);
    EXPECT_THROW(q.ForEachChunk([&](const ChunkView&) { s.DestroyEntity(e); }), EngineError);
    EXPECT_TRUE(s.Exists(e));
    EXPECT_FALSE(s.HasComponent<Marked>(e));
    // Value writes are fine inside, and the store works again afterwards.
    q.ForEach([&](Entity x, const Position&, Velocity& v) {
        v.x = 3;
        // Allowed although the query only reads Position: overwriting a value is no structural
        // change.
        s.SetComponent(x, Position{1});
    });
    EXPECT_EQ(s.GetComponent<Velocity>(e).x, 3);
    EXPECT_EQ(s.GetComponent<Position>(e).x, 1);
    s.DestroyEntity(e);
}

TEST(EntityStore, TemplatesAreFoundByTheirSourceKey) {
    EntityStore s;
    const Entity t = s.CreateTemplate(42, ComponentSet::Of<Position>());
    EXPECT_TRUE(s.HasComponent<Prefab>(t));
    EXPECT_EQ(s.FindTemplate(42), t);
    // The second call gives no component set and gets the existing template back for the same key.
    EXPECT_EQ(s.CreateTemplate(42), t) << "one template per authored object";
    EXPECT_TRUE(s.FindTemplate(7).IsNull());
    // Destroying the template must also drop its key, or the lookup below would return a dead
    // handle.
    s.DestroyEntity(t);
    EXPECT_TRUE(s.FindTemplate(42).IsNull());
}

// A scene's entities in the game: plain ones, a template, its copies and copies moved on to other
// archetypes, all sharing one value, beside another scene's entities in the same archetypes.
TEST(EntityStore, DestroyingASharedValueTakesItsChunksInEveryArchetypeAndNothingElse) {
    EntityStore s;
    std::vector<Entity> doomed(1500), kept(700);
    s.CreateEntities(ComponentSet::Of<Position, Team>(), doomed);
    s.CreateEntities(ComponentSet::Of<Position, Team>(), kept);
    // Both groups were made with the default Team 0 and part only here, inside one archetype.
    // Afterwards no entity has 0 any more.
    for (std::size_t i = 0; i < doomed.size(); ++i) s.SetSharedComponent(doomed[i], Team{1});
    for (std::size_t i = 0; i < kept.size(); ++i) {
        s.SetSharedComponent(kept[i], Team{2});
        s.SetComponent(kept[i], Position{float(i)});
    }
    // The key has two numbers here. The other template below shares the first and differs in the
    // second, so the two must not be taken for one.
    const Entity prefab = s.CreateTemplate({42, 1}, ComponentSet::Of<Position, Velocity>());
    s.AddComponent(prefab, Team{1});
    std::vector<Entity> copies(400);
    s.Instantiate(prefab, copies);
    // The copies got Team 1 from the prefab. Moving a hundred of them on puts that value into four
    // archetypes: the plain entities, the prefab, the copies and the marked copies.
    s.AddComponent<Marked>(std::span<const Entity>(copies).first(100));
    const Entity otherPrefab = s.CreateTemplate({42, 2}, ComponentSet::Of<Position>());
    s.AddComponent(otherPrefab, Team{2});
    const Entity untagged = s.CreateEntityWith(Position{5});
    EXPECT_NE(otherPrefab, prefab) << "one template per authored object and scene";

    const std::size_t before = s.EntityCount();
    EXPECT_EQ(s.DestroyEntitiesWithSharedValue(Team{3}), 0u) << "a value no chunk has";
    // 1500 plain entities, 400 copies and the prefab: 1901 of the 2603 alive, which leaves 702.
    EXPECT_EQ(s.DestroyEntitiesWithSharedValue(Team{1}), doomed.size() + copies.size() + 1);
    EXPECT_EQ(s.EntityCount(), before - doomed.size() - copies.size() - 1);

    int alive = 0;
    for (Entity e : doomed) alive += s.Exists(e);
    for (Entity e : copies) alive += s.Exists(e);
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(s.FindTemplate({42, 1}).IsNull());
    EXPECT_EQ(s.FindTemplate({42, 2}), otherPrefab);
    for (std::size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(s.GetComponent<Position>(kept[i]).x, float(i));
    EXPECT_EQ(s.GetComponent<Position>(untagged).x, 5);
    // Only Team 2 is left, held by the kept entities and the other template.
    EXPECT_EQ(s.SharedValues().Table<Team>().LiveCount(), 1u);
    EXPECT_EQ(CountOf(s, QueryDesc().With<Velocity>()), 0u);

    // Freed slots serve new entities under new versions.
    std::vector<Entity> fresh(1500);
    s.CreateEntities(ComponentSet::Of<Position>(), fresh);
    for (Entity e : doomed) ASSERT_FALSE(s.Exists(e));
}
