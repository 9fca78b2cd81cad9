#pragma once
// A pool of copies of a template component: idle copies wait, switched off, under the default
// parent; GetElement hands out the oldest idle one (first in, first out), switched on under the
// parent asked for. An empty pool makes a new copy when it may grow (m_dynamicSize), else it has
// none to give. Copies are named exactly as the template.
//
// Idle copies destroyed by someone else are skipped, and a copy returned while it is idle already
// is not queued twice (it would be handed out twice). Clear destroys the idle copies; copies
// handed out are not tracked and stay with whoever holds them.
//
//   Pool pool(true, bulletTemplate, 8, GetTransform());
//   Bullet* b = pool.GetElement<Bullet>();
//   ...
//   pool.ReturnElement(b);
#include <deque>
#include <typeinfo>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace LMGameplay {

class Pool {
public:
    Pool(bool dynamicSize, gp::Component* poolTemplate, int initialSize, gp::Transform* defaultParent);

    template <class T>
    T* GetElement() {
        return GetElement<T>(m_defaultParent.Get(), true);
    }
    // Throws std::bad_cast, before anything is taken or made, when the element would not be a T.
    template <class T>
    T* GetElement(gp::Transform* newParent, bool worldPositionStays) {
        gp::Component* element = Take(newParent, worldPositionStays,
                                      [](gp::Component* c) { return dynamic_cast<T*>(c) != nullptr; });
        return element ? static_cast<T*>(element) : nullptr;
    }
    void ReturnElement(gp::Component* component);
    void Clear();

    std::size_t IdleCount() const { return m_elements.size(); }
    bool IsDynamic() const { return m_dynamicSize; }

private:
    gp::Component* Take(gp::Transform* newParent, bool worldPositionStays, bool (*isWanted)(gp::Component*));
    gp::Component* MakeCopy(bool worldPositionStays);

    std::deque<gp::Ref<gp::Component>> m_elements;
    gp::Ref<gp::Component> m_template;
    bool m_dynamicSize = false;
    gp::Ref<gp::Transform> m_defaultParent;
};

}  // namespace LMGameplay
