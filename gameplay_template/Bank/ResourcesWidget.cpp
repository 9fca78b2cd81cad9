/*
 * Ties one named resource to the counting label. Awake loads the amount, subscribes and starts the
 * count; later changes arrive through HandleResourceChanged, which sets a new animated target. The
 * event is static and outlives the widget, so OnDestroy has to remove the subscription.
 */
#include "gameplay_template/Bank/ResourcesWidget.h"

#include "engine/reflect/Reflect.h"
#include "gameplay_template/Bank/ResourcesManager.h"
#include "gameplay_template/Helpers/NumberFormat.h"

GP_REFLECT(LMGameplay::ResourcesWidget) {
    using LMGameplay::ResourcesWidget;
    t.Base<LMGameplay::CountingWidget>();
    t.Field("m_currentValue", &ResourcesWidget::m_currentValue);
    t.Field("m_resource", &ResourcesWidget::m_resource);
    t.Field("m_resourceSuffix", &ResourcesWidget::m_resourceSuffix);
    t.Field("m_resourcePrefix", &ResourcesWidget::m_resourcePrefix);
}

namespace LMGameplay {

void ResourcesWidget::Awake() {
    // Read first: an unregistered resource throws before anything is subscribed.
    const std::int64_t amount =
        gp::Ref<ResourcesManager>(ResourcesManager::Instance()).Checked()->GetResource(m_resource);
    ResourcesManager::ResourceValueChanged.Subscribe(this, &ResourcesWidget::HandleResourceChanged);
    m_subscribed = true;
    // Not animated, so the label opens at the current amount instead of counting up from 0.
    SetValue(amount, false);
    StartCounting();
}

void ResourcesWidget::OnDestroy() {
    // The flag is still false when Awake threw on an unregistered resource; there is nothing to
    // remove then.
    if (m_subscribed)
        ResourcesManager::ResourceValueChanged.Unsubscribe(this, &ResourcesWidget::HandleResourceChanged);
    m_subscribed = false;
}

void ResourcesWidget::HandleResourceChanged(const std::string& resource, std::int64_t amount) {
    // The event carries changes of every resource, hence the filter by name.
    if (resource == m_resource) SetValue(amount, true);
}

void ResourcesWidget::WriteLabel() {
    if (gp::ui::Text* label = m_currentValue.Get())
        label->SetText(m_resourcePrefix + NumberFormat::Grouped(m_followValue) + m_resourceSuffix);
}

}  // namespace LMGameplay
