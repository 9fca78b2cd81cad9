/*
 * Keeps a button's texts, state and animation in step with one upgrade and the bank's balance, and
 * buys a level on a press. The money event, Start, a later enable and a purchase all lead to
 * UpdateUI, which reads everything afresh from the manager and the bank. UpdateUI also stores the
 * price in m_upgradeCost, and OnPressed charges that stored price, so a refresh has to precede a
 * press. The upgrade must be registered by the first refresh, since the manager throws on an
 * unknown name.
 */
#include "gameplay_template/Upgrades/UpgradeButton.h"

#include "engine/reflect/Reflect.h"
#include "game/persistence/Lumaro.h"
#include "gameplay_template/Bank/SimpleBank.h"
#include "gameplay_template/Helpers/NumberFormat.h"
#include "gameplay_template/Upgrades/UpgradeManager.h"

GP_REFLECT_ENUM(LMGameplay::UpgradeButton::CostType, {{"MONEY", LMGameplay::UpgradeButton::CostType::MONEY}});

GP_REFLECT(LMGameplay::UpgradeButton) {
    using LMGameplay::UpgradeButton;
    t.Base<gp::Behaviour>();
    t.Field("m_levelString", &UpgradeButton::m_levelString);
    t.Field("m_level", &UpgradeButton::m_level);
    t.Field("m_cost", &UpgradeButton::m_cost);
    t.Field("m_name", &UpgradeButton::m_name);
    t.Field("m_button", &UpgradeButton::m_button);
    t.Field("m_type", &UpgradeButton::m_type);
    t.Field("m_value", &UpgradeButton::m_value);
    t.Field("m_FTUEUpgradeArrow", &UpgradeButton::m_FTUEUpgradeArrow);
    t.Field("m_uiAnimator", &UpgradeButton::m_uiAnimator);
    t.Field("m_upgradeCost", &UpgradeButton::m_upgradeCost);
    t.Field("m_costType", &UpgradeButton::m_costType);
    t.Method("OnPressed", &UpgradeButton::OnPressed);
    t.Method("UpdateUI", &UpgradeButton::UpdateUI);
}

namespace LMGameplay {

namespace {

UpgradeManager& Upgrades() { return *gp::Ref<UpgradeManager>(UpgradeManager::Instance()).Checked(); }

// Labels are optional: an unset reference is skipped.
void SetText(const gp::Ref<gp::ui::Text>& label, std::string text) {
    if (gp::ui::Text* t = label.Get()) t->SetText(std::move(text));
}

}  // namespace

void UpgradeButton::Awake() {
    SimpleBank::MoneyValueChanged.Subscribe(this, &UpgradeButton::HandleMoneyChanged);
    m_subscribed = true;
}

void UpgradeButton::Start() { UpdateUI(); }

void UpgradeButton::OnEnable() {
    // An enable before Start is ignored, because Start does the first refresh itself.
    if (HasStarted()) OnReEnable();
}

void UpgradeButton::OnDestroy() {
    // The flag pairs this with Awake, so a button that never subscribed does not try to
    // unsubscribe.
    if (m_subscribed) SimpleBank::MoneyValueChanged.Unsubscribe(this, &UpgradeButton::HandleMoneyChanged);
    m_subscribed = false;
}

void UpgradeButton::HandleMoneyChanged(std::int64_t) { UpdateUI(); }

std::int64_t UpgradeButton::Money() const {
    return gp::Ref<SimpleBank>(SimpleBank::Instance()).Checked()->Money();
}

void UpgradeButton::UpdateUI() {
    UpgradeManager& upgrades = Upgrades();
    const std::int32_t level = upgrades.GetLevel(m_type);
    m_upgradeCost = upgrades.GetCost(m_type);
    SetText(m_cost, upgrades.GetCostFormatted(m_type));
    SetText(m_value, upgrades.GetValueFormatted(m_type));
    SetText(m_name, upgrades.GetName(m_type));
    // Levels count from 0 but are shown from 1, so level 0 reads "Level 1". The level is widened
    // first so that adding 1 cannot overflow.
    SetText(m_level,
            NumberFormat::Composite(m_levelString, std::to_string(static_cast<std::int64_t>(level) + 1)));

    const std::int64_t money = Money();
    // The comparison is strict, unlike the one for the button: with a price of 100 and exactly 100
    // in the bank, the button is enabled but the arrow stays hidden.
    if (gp::GameObject* arrow = m_FTUEUpgradeArrow.Get())
        arrow->SetActive(m_upgradeCost < money && !Lumaro::GetBool(PURCHASED_KEY, false, m_type));

    // Tested after the texts, so a capped upgrade still shows them. The return keeps the
    // affordability code below from enabling the button again.
    if (upgrades.IsAtLevelCap(m_type)) {
        ShowMaximum();
        return;
    }
    if (m_costType == CostType::MONEY) {
        const bool affordable = money >= m_upgradeCost;
        if (gp::ui::Button* button = m_button.Get()) button->SetInteractable(affordable);
        if (LMCore::UI::UIAnimator* animator = m_uiAnimator.Get())
            animator->PlayAnimation(affordable ? ANIM_DEFAULT : ANIM_DISABLED, {}, 0, false);
    }
}

void UpgradeButton::ShowMaximum() {
    if (gp::ui::Button* button = m_button.Get()) button->SetInteractable(false);
    if (LMCore::UI::UIAnimator* animator = m_uiAnimator.Get())
        animator->PlayAnimation(ANIM_MAX, {}, 0, false);
}

void UpgradeButton::OnPressed() {
    UpgradeManager& upgrades = Upgrades();
    // The cap has to be tested before the purchase, or money would be taken for a level beyond it.
    if (upgrades.IsAtLevelCap(m_type)) {
        if (gp::ui::Button* button = m_button.Get()) button->SetInteractable(false);
        return;
    }
    // Payment comes before the level changes, so a refused purchase leaves the level and the saved
    // keys as they were.
    if (!gp::Ref<SimpleBank>(SimpleBank::Instance()).Checked()->Purchase(m_upgradeCost)) {
        if (gp::ui::Button* button = m_button.Get()) button->SetInteractable(false);
        return;
    }
    upgrades.Upgrade(m_type);
    Lumaro::SetInt(UNAFFORD_COST_KEY, 0, m_type);
    if (!Lumaro::GetBool(PURCHASED_KEY, false, m_type)) Lumaro::SetBool(PURCHASED_KEY, true, m_type);
    // Runs after PURCHASED_KEY is written, so the first purchase also hides the arrow, and stores
    // the price of the level after the one just bought.
    UpdateUI();

    LMCore::UI::UIAnimator* animator = m_uiAnimator.Get();
    if (!animator) return;
    // The level just bought may be the last: with a maxLevel of 10, going from 9 to 10 ends here,
    // and "Press" is not played over "Max".
    if (upgrades.IsAtLevelCap(m_type)) {
        ShowMaximum();
        return;
    }
    // The callback holds a reference instead of `this`, because the button may be gone when it
    // runs; it then gets null and stops.
    const gp::Ref<UpgradeButton> self = this;
    animator->PlayAnimation(
        ANIM_PRESS,
        [self] {
            UpgradeButton* button = self.Get();
            if (!button) return;
            LMCore::UI::UIAnimator* a = button->m_uiAnimator.Get();
            // Balance and price are read when the callback runs, so money gained or spent since
            // the press still picks the matching state.
            if (a)
                a->PlayAnimation(button->Money() < button->m_upgradeCost ? ANIM_DISABLED : ANIM_DEFAULT, {},
                                 0, false);
        },
        0, false);
}

}  // namespace LMGameplay
