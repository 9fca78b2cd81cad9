/*
 * Turns a time away and a rate into one payment, shows it and adds it to the bank on collect.
 * Configure must run first, because it computes the m_amount that OnCollectPressed pays. One
 * static flag serves all instances: Awake and Configure raise it, collecting and destruction clear
 * it.
 */
#include "gameplay_template/Upgrades/OfflineEarningsPopUp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/reflect/Reflect.h"
#include "gameplay_template/Bank/SimpleBank.h"
#include "gameplay_template/Helpers/MathHelper.h"
#include "gameplay_template/Helpers/NumberFormat.h"

GP_REFLECT(OfflineEarningsPopUp) {
    t.Base<LMCore::UI::PopUpBase>();
    t.Field("m_amountUI", &OfflineEarningsPopUp::m_amountUI);
    t.Field("m_amount", &OfflineEarningsPopUp::m_amount);
    t.Field("m_symbol", &OfflineEarningsPopUp::m_symbol);
    t.Method("OnCollectPressed", &OfflineEarningsPopUp::OnCollectPressed);
}

bool OfflineEarningsPopUp::s_isShowing = false;

void OfflineEarningsPopUp::Awake() { s_isShowing = true; }

void OfflineEarningsPopUp::Configure(std::int32_t time, float earningsPerMinute) {
    // Whole minutes only: 150 seconds count as 2, and a negative time as 0.
    const std::int64_t minutes = std::max<std::int32_t>(time, 0) / 60;
    // The finite test comes before the truncation, so NaN and infinity become 0. Both factors are
    // 64-bit, so their product cannot wrap before it is clamped.
    const std::int64_t rate =
        std::isfinite(earningsPerMinute)
            ? std::max<std::int32_t>(LMGameplay::MathHelper::TruncateToInt32(earningsPerMinute), 0)
            : 0;
    m_amount = static_cast<std::int32_t>(
        std::min<std::int64_t>(minutes * rate, std::numeric_limits<std::int32_t>::max()));
    if (gp::ui::Text* label = m_amountUI.Get())
        label->SetText(m_symbol + LMGameplay::NumberFormat::Grouped(m_amount));
    s_isShowing = true;
}

void OfflineEarningsPopUp::OnCollectPressed() {
    // One payment per pop-up, however often the control is pressed during the outro.
    if (!m_collected) {
        // Set before the payment, so a press arriving while AddMoney runs cannot pay again.
        m_collected = true;
        gp::Ref<LMGameplay::SimpleBank>(LMGameplay::SimpleBank::Instance()).Checked()->AddMoney(m_amount);
    }
    Close();
    s_isShowing = false;
}

void OfflineEarningsPopUp::OnDestroy() {
    LMCore::UI::PopUpBase::OnDestroy();
    // Closed another way (the back button), it pays nothing, but it is no longer showing.
    s_isShowing = false;
}
