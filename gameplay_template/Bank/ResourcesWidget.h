#pragma once
// A label that shows one registered resource, "<prefix><1,234><suffix>", counting towards each
// new amount of that resource; changes of other resources leave it alone. The resource must be
// registered before the widget is created (KeyNotFoundError otherwise).
#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "gameplay_template/Bank/CountingWidget.h"

namespace LMGameplay {

class ResourcesWidget : public CountingWidget {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    GP_REFLECT_ACCESS(ResourcesWidget);

    void WriteLabel() override;
    void HandleResourceChanged(const std::string& resource, std::int64_t amount);

    gp::Ref<gp::ui::Text> m_currentValue;
    std::string m_resource;
    std::string m_resourceSuffix;
    std::string m_resourcePrefix;
    bool m_subscribed = false;
};

}  // namespace LMGameplay
