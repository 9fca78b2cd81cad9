#pragma once
// A button that shows one registered upgrade (name, "Level N", price, benefit) and buys its next
// level with the bank's money. It is interactable exactly when the money covers the price and
// the upgrade is below its cap; at the cap it shows its maximum state and takes nothing. The
// optional hint arrow shows while the upgrade was never bought and the money is above the price.
// Its UIAnimator, when there is one, plays "Default", "Disabled", "Max" and "Press".
#include <cstdint>
#include <string>

#include "core/UI/UIAnimator.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace LMGameplay {

class UpgradeButton : public gp::Behaviour {
public:
    enum class CostType : std::int32_t { MONEY = 0 };

    static constexpr const char* ANIM_DEFAULT = "Default";
    static constexpr const char* ANIM_DISABLED = "Disabled";
    static constexpr const char* ANIM_MAX = "Max";
    static constexpr const char* ANIM_PRESS = "Press";
    static constexpr const char* ANIM_VIDEO_REWARD = "VideoReward";  // declared, never played

    static constexpr const char* PURCHASED_KEY = "upgrade_purchased";
    static constexpr const char* UNAFFORD_COST_KEY = "upgrade_unafford_cost";

    // Bound to the button's click.
    void OnPressed();
    void UpdateUI();

    std::int64_t GetUpgradeCost() const { return m_upgradeCost; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

protected:
    void OnReEnable() { UpdateUI(); }

private:
    GP_REFLECT_ACCESS(UpgradeButton);

    void ShowMaximum();
    void HandleMoneyChanged(std::int64_t money);
    std::int64_t Money() const;

    std::string m_levelString = "Level {0}";
    gp::Ref<gp::ui::Text> m_level;
    gp::Ref<gp::ui::Text> m_cost;
    gp::Ref<gp::ui::Text> m_name;
    gp::Ref<gp::ui::Button> m_button;
    std::string m_type;
    gp::Ref<gp::ui::Text> m_value;
    gp::Ref<gp::GameObject> m_FTUEUpgradeArrow;
    gp::Ref<LMCore::UI::UIAnimator> m_uiAnimator;
    std::int64_t m_upgradeCost = 0;
    CostType m_costType = CostType::MONEY;

    bool m_subscribed = false;
};

}  // namespace LMGameplay
