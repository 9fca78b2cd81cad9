#pragma once
// A label that shows the bank's money, "<prefix><1,234><suffix>", counting towards each new
// balance.
#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "gameplay_template/Bank/CountingWidget.h"

namespace LMGameplay {

class CoinWidget : public CountingWidget {
public:
    void Start() override;
    void OnDestroy() override;

private:
    GP_REFLECT_ACCESS(CoinWidget);

    void WriteLabel() override;
    void HandleMoneyChanged(std::int64_t money);

    gp::Ref<gp::ui::Text> m_currentMoney;
    std::string m_currencySuffix;
    std::string m_currencyPrefix;
    bool m_subscribed = false;
};

}  // namespace LMGameplay
