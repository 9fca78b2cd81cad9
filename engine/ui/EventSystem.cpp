#include "engine/ui/EventSystem.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneRuntime.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"

namespace gp::ui {
namespace {

struct State {
    Ref<GameObject> selected;
    Ref<GameObject> pressed;
    Ref<GameObject> rawPressed;
    Vec2 pressPosition{0, 0};
    bool pointerOver = false;
    bool pressOnControl = false;  // the current (or this frame's) press went to a selectable
};

State& S() {
    static State state;
    return state;
}

template <class H>
struct Handler {
    ObjectId id;
    Behaviour* behaviour;
    H* handler;
};

// Behaviours on `go` that implement H and may receive events now.
template <class H>
std::vector<Handler<H>> HandlersOn(GameObject* go) {
    std::vector<Handler<H>> out;
    if (!go || !go->IsActiveInHierarchy()) return out;
    for (Behaviour* b : go->GetComponents<Behaviour>()) {
        if (H* h = dynamic_cast<H*>(b); h && b->IsActiveAndEnabled()) out.push_back({b->GetId(), b, h});
    }
    return out;
}

// The object itself or its nearest parent with a handler of H.
template <class H>
GameObject* HandlerObject(GameObject* go) {
    for (Transform* t = go ? go->GetTransform() : nullptr; t; t = t->GetParent()) {
        if (!HandlersOn<H>(t->GetGameObject()).empty()) return t->GetGameObject();
    }
    return nullptr;
}

template <class H, class Fn>
void Send(const Ref<GameObject>& target, const char* name, Fn call) {
    for (const Handler<H>& h : HandlersOn<H>(target.Get())) {
        // An earlier handler may have destroyed this one, or switched it off.
        if (!ObjectTable::Find(h.id) || !h.behaviour->IsActiveAndEnabled()) continue;
        SceneRuntime::Guard(h.behaviour, name, [&] { call(h.handler); });
    }
}

GameObject* SelectableObject(GameObject* go) {
    for (Transform* t = go ? go->GetTransform() : nullptr; t; t = t->GetParent()) {
        for (Selectable* s : t->GetGameObject()->GetComponents<Selectable>()) {
            if (s->IsActiveAndEnabled()) return t->GetGameObject();
        }
    }
    return nullptr;
}

GameObject* ObjectOf(Graphic* g) { return g ? g->GetGameObject() : nullptr; }

void Press(Vec2 position, const Ref<GameObject>& hit) {
    State& s = S();
    PointerEventData data;
    data.position = position;
    data.pressPosition = position;
    data.pointerCurrentRaycast = hit;
    data.rawPointerPress = hit;
    // Pressing anything but the selected control clears the selection; the pressed control sets
    // it again if it is interactable.
    if (SelectableObject(hit.Get()) != s.selected.Get()) s.selected = nullptr;
    Ref<GameObject> target = HandlerObject<IPointerDownHandler>(hit.Get());
    if (target) {
        data.pointerPress = target;
        Send<IPointerDownHandler>(target, "OnPointerDown",
                                  [&](IPointerDownHandler* h) { h->OnPointerDown(data); });
    } else {
        // Something that only clicks still takes the press, so its click can follow.
        target = HandlerObject<IPointerClickHandler>(hit.Get());
    }
    s.pressed = target;
    s.rawPressed = hit;
    s.pressPosition = position;
    s.pressOnControl = SelectableObject(hit.Get()) != nullptr;
}

void Release(Vec2 position, const Ref<GameObject>& hit) {
    State& s = S();
    PointerEventData data;
    data.position = position;
    data.pressPosition = s.pressPosition;
    data.pointerCurrentRaycast = hit;
    data.pointerPress = s.pressed;
    data.rawPointerPress = s.rawPressed;
    const Ref<GameObject> pressed = s.pressed;
    s.pressed = nullptr;
    s.rawPressed = nullptr;
    if (!pressed) return;
    Send<IPointerUpHandler>(pressed, "OnPointerUp", [&](IPointerUpHandler* h) { h->OnPointerUp(data); });
    if (hit && pressed && HandlerObject<IPointerClickHandler>(hit.Get()) == pressed.Get()) {
        Send<IPointerClickHandler>(pressed, "OnPointerClick",
                                   [&](IPointerClickHandler* h) { h->OnPointerClick(data); });
    }
}

}  // namespace

GameObject* EventSystem::GetCurrentSelectedGameObject() { return S().selected.Get(); }
void EventSystem::SetSelectedGameObject(GameObject* go) { S().selected = go; }
GameObject* EventSystem::GetPressedGameObject() { return S().pressed.Get(); }
bool EventSystem::IsPointerOverGameObject() { return S().pointerOver; }
bool EventSystem::IsPressOnControl() { return S().pressOnControl; }

Graphic* EventSystem::Raycast(Vec2 pixels) {
    CanvasUpdate::Run();
    std::vector<Graphic*> hits = CanvasUpdate::RaycastAll(pixels);
    return hits.empty() ? nullptr : hits.front();
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 pixels) {
    CanvasUpdate::Run();
    return CanvasUpdate::RaycastAll(pixels);
}

void EventSystem::Process() {
    const bool down = Input::GetMouseButtonDown();
    const bool up = Input::GetMouseButtonUp();
    const Vec2 position(Input::MousePosition());
    Graphic* hit = Raycast(position);
    S().pointerOver = hit != nullptr;
    // Handlers may destroy what was hit, so it is held by handle. Both edges in one frame are a
    // tap (press first), unless the pointer is still held: then a release came before a new press.
    const Ref<GameObject> hitObject = ObjectOf(hit);
    // A press released in an earlier frame is over: nothing is on a control until the next.
    if (!down && !up && !Input::GetMouseButton()) S().pressOnControl = false;
    if (down && up && Input::GetMouseButton()) {
        Release(position, hitObject);
        Press(position, hitObject);
        return;
    }
    if (down) Press(position, hitObject);
    if (up) Release(position, hitObject);
}

void EventSystem::Reset() { S() = State{}; }

}  // namespace gp::ui
