/*
 * Keeps idle copies in a queue of references that can go dead. Take removes from the front,
 * ReturnElement appends at the back, and MakeCopy serves both the constructor's first filling and
 * later growth. An element is in the queue only while it is idle, so a holder must give it back
 * for it to be reused.
 */
#include "gameplay_template/Helpers/Pool.h"

#include <algorithm>

#include "engine/scene/Resources.h"

namespace LMGameplay {

Pool::Pool(bool dynamicSize, gp::Component* poolTemplate, int initialSize, gp::Transform* defaultParent)
    : m_template(poolTemplate), m_dynamicSize(dynamicSize), m_defaultParent(defaultParent) {
    for (int i = 0; i < initialSize; ++i) {
        gp::Component* copy = MakeCopy(false);
        // Without a template each further try would fail too, so filling ends early.
        if (!copy) break;
        copy->GetGameObject()->SetActive(false);
        m_elements.push_back(copy);
    }
}

gp::Component* Pool::MakeCopy(bool worldPositionStays) {
    gp::Component* model = m_template.Get();
    if (!model) return nullptr;
    gp::Component* copy = gp::Resources::Instantiate(model, m_defaultParent.Get(), worldPositionStays);
    if (copy) copy->GetGameObject()->SetName(model->GetGameObject()->GetName());
    return copy;
}

gp::Component* Pool::Take(gp::Transform* newParent, bool worldPositionStays,
                          bool (*isWanted)(gp::Component*)) {
    if (!newParent) newParent = m_defaultParent.Get();
    while (!m_elements.empty() && !m_elements.front().Get()) m_elements.pop_front();
    // Dead entries at the front were dropped above, so a queue that is not empty has a live front
    // here.
    gp::Component* element = m_elements.empty() ? nullptr : m_elements.front().Get();
    // Checked first, so a request for the wrong type loses no element and makes no copy.
    gp::Component* candidate = element ? element : (m_dynamicSize ? m_template.Get() : nullptr);
    // The test GetElement passes in is a dynamic_cast, which is what makes its later static_cast
    // valid. Testing the template answers for a copy not yet made.
    if (candidate && !isWanted(candidate)) throw std::bad_cast();
    if (element) {
        m_elements.pop_front();
    } else if (m_dynamicSize) {
        element = MakeCopy(worldPositionStays);
    }
    if (!element) return nullptr;
    // The parent is set before switching on, so whatever runs on activation finds the object in
    // its new place.
    element->GetTransform()->SetParent(newParent, worldPositionStays);
    element->GetGameObject()->SetActive(true);
    return element;
}

void Pool::ReturnElement(gp::Component* component) {
    if (!component) return;
    const gp::Ref<gp::Component> ref = component;
    // A linear search, so returning costs more the more copies are idle.
    if (std::find(m_elements.begin(), m_elements.end(), ref) != m_elements.end()) return;
    component->GetTransform()->SetParent(m_defaultParent.Get(), true);
    m_elements.push_back(ref);
    component->GetGameObject()->SetActive(false);
}

void Pool::Clear() {
    for (const auto& element : m_elements) {
        // The whole object goes, not just the pooled component; entries already dead are passed
        // over.
        if (gp::Component* c = element.Get()) gp::Object::Destroy(c->GetGameObject());
    }
    m_elements.clear();
}

}  // namespace LMGameplay
