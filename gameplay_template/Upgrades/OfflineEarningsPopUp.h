#pragma once
// The pop-up that pays the offline earnings: it shows "$1,234" and its collect control adds the
// amount to the bank and closes it. IsShowing is true from the pop-up's creation until it goes,
// so a resume while it is open does not open a second one.
//
// The amount is whole minutes (at most 120) times the rate truncated to a whole number, so a rate
// of 2.9 pays 2 per minute. A negative or non-finite rate pays nothing, and the product is held
// inside the 32-bit range instead of wrapping.
#include <cstdint>
#include <string>

#include "core/UI/PopUpBase.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

class OfflineEarningsPopUp : public LMCore::UI::PopUpBase {
public:
    static constexpr const char* RESOURCE_PATH = "Prefabs/Popups/OfflineEarningsPopUp";

    static bool IsShowing() { return s_isShowing; }

    // time: seconds away (whole); earningsPerMinute: the rate.
    void Configure(std::int32_t time, float earningsPerMinute);
    void OnCollectPressed();

    std::int32_t GetAmount() const { return m_amount; }

    void Awake() override;
    void OnDestroy() override;

private:
    GP_REFLECT_ACCESS(OfflineEarningsPopUp);

    gp::Ref<gp::ui::Text> m_amountUI;
    std::int32_t m_amount = 0;
    std::string m_symbol = "$";
    bool m_collected = false;

    static bool s_isShowing;
};
