/*
 * Moves the registered rigid bodies on the fixed step, pushes them out of static colliders, and
 * reports trigger enters and exits in 3D and 2D. A step first copies the 3D colliders into
 * proxies, moves the bodies against those, then refreshes the proxies of moved bodies so that the
 * contact search sees their final poses. Separately, Feed keeps an outside StaticColliderSet
 * matching the solid colliders that no dynamic body carries, by comparing each with what it last
 * handed over. All of it shares one State, in whose lists each registered object remembers its own
 * slot.
 */
#include "engine/physics/ObjectPhysics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/EngineModule.h"
#include "engine/base/FrameStages.h"
#include "engine/base/Time.h"
#include "engine/ecs/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ColliderPenetration.h"
#include "engine/physics/PhysicsStepSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/StaticColliderSet.h"
#include "engine/physics/SweepAndPrune.h"
#include "engine/physics/TriggerContacts.h"
#include "engine/physics/TriggerHandlers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneRuntime.h"
#include "engine/scene/Transform.h"

namespace gp {
namespace {

// A collider as one step sees it.
struct Proxy {
    Collider* owner = nullptr;
    Rigidbody* body = nullptr;  // the dynamic body it moves with; null for static colliders
    WorldShape shape;
    // Broad-phase box; it has to be recomputed whenever the shape is placed anew, or overlaps are
    // missed.
    Aabb bounds;
    bool hasShape = false;
    bool trigger = false;
};

struct State {
    ObjectPhysicsSettings settings;
    std::vector<Collider*> colliders;
    std::vector<Collider2D*> colliders2D;
    std::vector<Rigidbody*> bodies;
    StaticColliderSet* target = nullptr;
    // Each keeps the pairs of its own kind between steps, so 3D and 2D need separate ones even
    // though they share the buffers below.
    TriggerContacts contacts;
    TriggerContacts contacts2D;
    // Per-step buffers, kept so that a step allocates nothing once they have grown.
    SweepAndPrune sweep;
    std::vector<Proxy> proxies;
    std::vector<Shape2D> shapes2D;
    std::vector<Aabb> boxes;
    // Refilled by the 3D search and then again by the 2D one, so their contents do not outlast
    // either.
    std::vector<ContactPair> current, began, ended;
    int fixedStage = 0;
    int syncStage = 0;
};

State& S() {
    static State state;
    return state;
}

template <class T>
void AddTo(std::vector<T*>& list, T* item, int* slot) {
    // A slot of 0 or more means already listed, so registering twice adds no second entry.
    if (*slot >= 0) return;
    *slot = static_cast<int>(list.size());
    list.push_back(item);
}

// Swap-removes; `slotOf` gives the slot field of the item moved into the hole.
template <class T, class SlotOf>
void RemoveFrom(std::vector<T*>& list, int* slot, SlotOf slotOf) {
    if (*slot < 0) return;
    const int hole = *slot, last = static_cast<int>(list.size()) - 1;
    // Removing B from A, B, C, D moves D into slot 1 and leaves A, D, C. The moved item's slot
    // must be rewritten, or its own removal would later take out the wrong entry. List order is
    // therefore not registration order.
    if (hole != last) {
        list[hole] = list[last];
        *slotOf(list[hole]) = hole;
    }
    list.pop_back();
    *slot = -1;
}

// Null for a kinematic body too, so its colliders count as static everywhere below: dynamic bodies
// are pushed out of them and they are fed to the static set.
Rigidbody* DynamicBodyOf(const Collider* c) {
    Rigidbody* body = c->GetAttachedRigidbody();
    return body && body->IsInPhysics() && !body->IsKinematic() ? body : nullptr;
}

Aabb PointBox(const Vec3& p) { return {p, p}; }

// Smaller id first, so that ids 7 and 3 give {3, 7} whichever way round the sweep finds them.
// Without one fixed order the same contact could look ended and begun again.
ContactPair PairOf(const Object* a, const Object* b) {
    const std::uint64_t x = a->GetInstanceId(), y = b->GetInstanceId();
    return x < y ? ContactPair{x, y} : ContactPair{y, x};
}

template <class T>
T* FindByInstanceId(std::uint64_t id) {
    return dynamic_cast<T*>(ObjectTable::Find(ObjectId::FromInstanceId(id)));
}

// Calls `call(handler)` on every active and enabled behaviour of the object that implements
// Handler. The list is taken first, since a handler may add or remove components.
template <class Handler, class Call>
void Notify(GameObject* go, const char* hookName, Call&& call) {
    std::vector<Ref<Behaviour>> targets;
    for (const auto& c : go->Components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && dynamic_cast<Handler*>(b)) targets.emplace_back(b);
    }
    for (const Ref<Behaviour>& r : targets) {
        Behaviour* b = r.Get();
        // Checked just before each call, because an earlier handler in this loop may have
        // destroyed or disabled this one.
        if (!b || !b->IsActiveAndEnabled()) continue;
        SceneRuntime::Guard(b, hookName, [&] { call(dynamic_cast<Handler*>(b)); });
    }
}

// Reports one contact change to both sides. A callback may switch either collider off or destroy
// it; the other side then hears nothing.
template <class C, class Handler, class Call>
void Report(const ContactPair& pair, const char* hookName, Call&& call) {
    // Contacts are kept as ids, not pointers, so each side is looked up when needed and counts
    // only while it is still in physics.
    auto live = [](std::uint64_t id) {
        C* c = FindByInstanceId<C>(id);
        return c && c->IsInPhysics() ? c : nullptr;
    };
    C* a = live(pair.a);
    C* b = live(pair.b);
    // A collider that has left physics silences the pair for both sides, so a contact that ended
    // because one was switched off gives no exit call.
    if (!a || !b) return;
    Notify<Handler>(a->GetGameObject(), hookName, [&](Handler* h) { call(h, b); });
    a = live(pair.a);
    b = live(pair.b);
    if (!a || !b) return;
    Notify<Handler>(b->GetGameObject(), hookName, [&](Handler* h) { call(h, a); });
}

// Velocity after touching a static surface with normal n (pointing at the body): the approach
// stops (or bounces back when fast enough) and friction takes up to mu times the normal change
// off the sliding speed.
void RespondToContact(Vec3& v, const Vec3& n, const PhysicsMaterial& a, const PhysicsMaterial& b,
                      float restitutionThreshold) {
    const float vn = glm::dot(v, n);
    // Already separating or sliding along the surface: leaving the velocity alone keeps a second
    // pass from bouncing the body again.
    if (vn >= 0.0f) return;
    // Slow approaches get no bounce, so a resting body does not keep hopping under gravity. The
    // bouncier material decides.
    const float e = -vn < restitutionThreshold ? 0.0f : std::max(a.restitution, b.restitution);
    const float normalChange = -(1.0f + e) * vn;
    Vec3 tangent = v - vn * n;
    const float slide = glm::length(tangent);
    // Example: v = (3, -4, 0), n = (0, 1, 0), bounce 0.5 and both frictions 0.25. The normal
    // change is 6 and friction takes 1.5, so the slide drops from 3 to 1.5 and the result is (1.5,
    // 2, 0).
    const float friction = std::sqrt(std::max(0.0f, a.friction * b.friction)) * normalChange;
    // Friction can stop the slide but not reverse it; this branch also avoids dividing by a zero
    // slide.
    tangent = slide > friction ? tangent * ((slide - friction) / slide) : Vec3(0.0f);
    v = tangent - e * vn * n;
}

void StartModule(const EngineSettings&) {
    State& s = S();
    s.settings = {};
    s.fixedStage = FrameStages::AddFixedStep([] { ObjectPhysics::Step(Time::FixedDeltaTime()); });
    // Before the entity world's simulation phase (order 0), where the grains step.
    s.syncStage = FrameStages::Add(
        FrameStage::ECS_SIMULATION, [] { ObjectPhysics::SyncStatics(); }, -100);
    PhysicsStepSystem* step = World::Default().GetSystem<PhysicsStepSystem>();
    // Without the step system the target is null, and Feed then does nothing.
    ObjectPhysics::SetStaticTarget(step ? &step->SceneColliders() : nullptr);
}

void StopModule() {
    State& s = S();
    FrameStages::Remove(s.fixedStage);
    FrameStages::Remove(s.syncStage);
    s.fixedStage = s.syncStage = 0;
    // Has to come before Reset: this takes the fed colliders out of the set, while Reset merely
    // clears their marks and forgets the target.
    ObjectPhysics::SetStaticTarget(nullptr);
    ObjectPhysics::Reset();
}

}  // namespace

ObjectPhysicsSettings& ObjectPhysics::Settings() { return S().settings; }

std::span<Collider* const> ObjectPhysics::Colliders() { return S().colliders; }
std::span<Collider2D* const> ObjectPhysics::Colliders2D() { return S().colliders2D; }
std::span<Rigidbody* const> ObjectPhysics::Bodies() { return S().bodies; }

void ObjectPhysics::Register(Collider* collider) {
    AddTo(S().colliders, collider, &collider->m_physicsSlot);
    Feed(collider);
}

void ObjectPhysics::Unregister(Collider* collider) {
    State& s = S();
    // Taken out of the static set first, while the collider still holds the id it was added under.
    Unfeed(collider);
    RemoveFrom(s.colliders, &collider->m_physicsSlot, [](Collider* c) { return &c->m_physicsSlot; });
    s.contacts.Forget(collider->GetInstanceId());
}

void ObjectPhysics::Register(Collider2D* collider) {
    AddTo(S().colliders2D, collider, &collider->m_physicsSlot);
}

void ObjectPhysics::Unregister(Collider2D* collider) {
    State& s = S();
    RemoveFrom(s.colliders2D, &collider->m_physicsSlot, [](Collider2D* c) { return &c->m_physicsSlot; });
    s.contacts2D.Forget(collider->GetInstanceId());
}

void ObjectPhysics::Register(Rigidbody* body) {
    AddTo(S().bodies, body, &body->m_physicsSlot);
    // Its colliders stop being static.
    for (Collider* c : body->GetGameObject()->GetComponents<Collider>()) Feed(c);
}

void ObjectPhysics::Unregister(Rigidbody* body) {
    RemoveFrom(S().bodies, &body->m_physicsSlot, [](Rigidbody* b) { return &b->m_physicsSlot; });
    // Fed again after the body has left the list, so that colliders it no longer carries can
    // become static.
    for (Collider* c : body->GetGameObject()->GetComponents<Collider>()) Feed(c);
}

void ObjectPhysics::Reset() {
    State& s = S();
    for (Collider* c : s.colliders) {
        c->m_physicsSlot = -1;
        c->m_fed = false;
    }
    for (Collider2D* c : s.colliders2D) c->m_physicsSlot = -1;
    for (Rigidbody* b : s.bodies) b->m_physicsSlot = -1;
    s.colliders.clear();
    s.colliders2D.clear();
    s.bodies.clear();
    s.contacts.Clear();
    s.contacts2D.Clear();
    s.target = nullptr;
}

// ---- static colliders for the entity step

void ObjectPhysics::SetStaticTarget(StaticColliderSet* target) {
    State& s = S();
    if (s.target == target) return;
    // The ids belong to the old set, so they must be removed from it before the target changes;
    // SyncStatics then adds everything to the new one.
    for (Collider* c : s.colliders) Unfeed(c);
    s.target = target;
    SyncStatics();
}

StaticColliderSet* ObjectPhysics::StaticTarget() { return S().target; }

void ObjectPhysics::SyncStatics() {
    if (!S().target) return;
    // Polls all colliders, which is how moves, rescaling and material or trigger changes reach the
    // set without any notice from the object.
    for (Collider* c : S().colliders) Feed(c);
}

void ObjectPhysics::Feed(Collider* c) {
    StaticColliderSet* target = S().target;
    if (!target) return;
    WorldShape shape;
    const bool wanted = c->IsInPhysics() && !c->IsTrigger() && !DynamicBodyOf(c) && c->GetWorldShape(&shape);
    if (!wanted) {
        Unfeed(c);
        return;
    }
    const PhysicsMaterial material = c->GetMaterial();
    // SetPose carries only a pose, so a new shape or material means removing and adding again
    // under a new id. Rescaling a mesh collider's object changes its box and takes this path;
    // moving it does not.
    if (c->m_fed && !(c->m_fedShape.shape == shape.shape && c->m_fedMaterial == material)) Unfeed(c);
    if (!c->m_fed) {
        c->m_staticId = target->Add({shape.shape, material}, shape.position, shape.rotation);
        c->m_fed = true;
    } else if (c->m_fedShape.position != shape.position || c->m_fedShape.rotation != shape.rotation) {
        target->SetPose(c->m_staticId, shape.position, shape.rotation);
    }
    c->m_fedShape = shape;
    c->m_fedMaterial = material;
}

void ObjectPhysics::Unfeed(Collider* c) {
    if (!c->m_fed) return;
    if (S().target) S().target->Remove(c->m_staticId);
    c->m_fed = false;
    c->m_staticId = {};
}

// ---- the fixed step

void ObjectPhysics::Step(float dt) {
    // Must come first, since both StepBodies and FindContacts work from these proxies. The 2D
    // search builds its own shapes.
    BuildProxies();
    StepBodies(dt);
    FindContacts();
    FindContacts2D();
}

void ObjectPhysics::BuildProxies() {
    State& s = S();
    s.proxies.resize(s.colliders.size());
    for (std::size_t i = 0; i < s.colliders.size(); ++i) {
        Collider* c = s.colliders[i];
        Proxy& p = s.proxies[i];
        p.owner = c;
        p.body = DynamicBodyOf(c);
        p.trigger = c->IsTrigger();
        p.hasShape = c->GetWorldShape(&p.shape);
        // A shapeless collider still gets a box, a point at its object, so that proxies and boxes
        // share the same indices; the shape test drops it later.
        p.bounds = p.hasShape ? p.shape.shape.WorldBounds(p.shape.position, p.shape.rotation)
                              : PointBox(c->GetTransform()->GetPosition());
    }
}

void ObjectPhysics::StepBodies(float dt) {
    State& s = S();
    const ObjectPhysicsSettings& settings = s.settings;
    for (Rigidbody* body : s.bodies) {
        if (body->m_isKinematic) {
            // Pushes on a kinematic body are discarded, so they do not pile up and fire at once if
            // it later turns dynamic.
            body->m_pendingAcceleration = body->m_pendingVelocityChange = Vec3(0.0f);
            continue;
        }
        Vec3 v = body->m_velocity + body->m_pendingVelocityChange;
        // Accelerations are scaled by dt, whereas velocity changes were added whole. The position
        // below uses the new velocity, so gravity already counts in this step.
        v += ((body->m_useGravity ? settings.gravity : Vec3(0.0f)) + body->m_pendingAcceleration) * dt;
        body->m_pendingAcceleration = body->m_pendingVelocityChange = Vec3(0.0f);
        // This form stays positive however strong the drag: drag 100 at dt 0.02 leaves a third of
        // the speed, where 1 - drag * dt would give -1 and turn the body round.
        if (body->m_drag > 0.0f) v *= 1.0f / (1.0f + body->m_drag * dt);

        Transform* t = body->GetTransform();
        const Quat rotation = t->GetRotation();
        Vec3 position = t->GetPosition() + v * dt;

        // Push the body's solid colliders out of the static ones, a few passes for corners.
        for (int pass = 0; pass < std::max(1, settings.contactPasses); ++pass) {
            bool touched = false;
            for (Proxy& own : s.proxies) {
                if (own.body != body || own.trigger || !own.hasShape) continue;
                auto place = [&] {
                    own.owner->GetShapeAt(position, rotation, &own.shape);
                    own.bounds = own.shape.shape.WorldBounds(own.shape.position, own.shape.rotation);
                };
                place();
                for (const Proxy& other : s.proxies) {
                    // Colliders of dynamic bodies are skipped, so such bodies pass through one
                    // another here. The box test spares the exact one for distant pairs.
                    if (other.body || other.trigger || !other.hasShape || !own.bounds.Overlaps(other.bounds))
                        continue;
                    Penetration p;
                    if (!ComputePenetration(own.shape.shape, own.shape.position, own.shape.rotation,
                                            other.shape.shape, other.shape.position, other.shape.rotation,
                                            &p)) {
                        continue;
                    }
                    // The position takes the whole correction at once, and the next candidate is
                    // tested from the corrected place. Rotation is left as it was.
                    position += p.direction * p.distance;
                    RespondToContact(v, p.direction, own.owner->GetMaterial(), other.owner->GetMaterial(),
                                     settings.restitutionThreshold);
                    touched = true;
                    place();
                }
            }
            if (!touched) break;
        }

        body->m_velocity = v;
        t->SetPosition(position);
        // The trigger pass sees the body where it ended.
        for (Proxy& own : s.proxies) {
            // Triggers are included here, unlike in the passes above, because they have not been
            // moved along with the body yet.
            if (own.body != body || !own.hasShape) continue;
            own.owner->GetShapeAt(position, rotation, &own.shape);
            own.bounds = own.shape.shape.WorldBounds(own.shape.position, own.shape.rotation);
        }
    }
}

void ObjectPhysics::FindContacts() {
    State& s = S();
    s.boxes.resize(s.proxies.size());
    for (std::size_t i = 0; i < s.proxies.size(); ++i) s.boxes[i] = s.proxies[i].bounds;
    s.current.clear();
    s.sweep.ForEachOverlap(s.boxes, [&](std::uint32_t i, std::uint32_t j) {
        const Proxy& a = s.proxies[i];
        const Proxy& b = s.proxies[j];
        // Two solid colliders give no events; one trigger is enough.
        if (!a.trigger && !b.trigger) return;
        if (!a.hasShape || !b.hasShape || !a.owner->IsConvex() || !b.owner->IsConvex()) return;
        // Compares objects, not bodies, so colliders on different objects of one body can still
        // report each other.
        if (a.owner->GetGameObject() == b.owner->GetGameObject()) return;
        // Null for the result, since only whether they overlap matters.
        if (!ComputePenetration(a.shape.shape, a.shape.position, a.shape.rotation, b.shape.shape,
                                b.shape.position, b.shape.rotation, nullptr)) {
            return;
        }
        s.current.push_back(PairOf(a.owner, b.owner));
    });
    s.contacts.Update(s.current, &s.began, &s.ended);
    // Exits go out before enters, so crossing from one trigger into the next within a step leaves
    // the old one first. Handlers run after the sweep has finished, so they do not disturb the
    // proxies while it reads them.
    for (const ContactPair& pair : s.ended) {
        Report<Collider, ITriggerExitHandler>(
            pair, "OnTriggerExit", [](ITriggerExitHandler* h, Collider* other) { h->OnTriggerExit(other); });
    }
    for (const ContactPair& pair : s.began) {
        Report<Collider, ITriggerEnterHandler>(
            pair, "OnTriggerEnter",
            [](ITriggerEnterHandler* h, Collider* other) { h->OnTriggerEnter(other); });
    }
}

void ObjectPhysics::FindContacts2D() {
    State& s = S();
    s.shapes2D.resize(s.colliders2D.size());
    s.boxes.resize(s.colliders2D.size());
    for (std::size_t i = 0; i < s.colliders2D.size(); ++i) {
        // Shapes are read after the 3D handlers have run, so whatever those moved or switched off
        // is already taken into account.
        s.shapes2D[i] = s.colliders2D[i]->GetWorldShape();
        s.boxes[i] = s.shapes2D[i].Bounds();
    }
    s.current.clear();
    s.sweep.ForEachOverlap(s.boxes, [&](std::uint32_t i, std::uint32_t j) {
        Collider2D* a = s.colliders2D[i];
        Collider2D* b = s.colliders2D[j];
        if (!a->IsTrigger() && !b->IsTrigger()) return;
        if (a->GetGameObject() == b->GetGameObject()) return;
        // The sweep compares boxes alone; this test on the shapes themselves decides.
        if (Overlaps(s.shapes2D[i], s.shapes2D[j])) s.current.push_back(PairOf(a, b));
    });
    s.contacts2D.Update(s.current, &s.began, &s.ended);
    for (const ContactPair& pair : s.ended) {
        Report<Collider2D, ITriggerExit2DHandler>(
            pair, "OnTriggerExit2D",
            [](ITriggerExit2DHandler* h, Collider2D* other) { h->OnTriggerExit2D(other); });
    }
    for (const ContactPair& pair : s.began) {
        Report<Collider2D, ITriggerEnter2DHandler>(
            pair, "OnTriggerEnter2D",
            [](ITriggerEnter2DHandler* h, Collider2D* other) { h->OnTriggerEnter2D(other); });
    }
}

GP_ENGINE_MODULE("objectphysics", 150, StartModule, StopModule);

}  // namespace gp
