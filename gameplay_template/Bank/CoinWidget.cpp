/*
 * Shows the bank's balance through the counting base class: Start subscribes and passes on the
 * current balance, later money events pass on new ones, and WriteLabel turns the counted value
 * into text.
 */
#include "gameplay_template/Bank/CoinWidget.h"

#include <algorithm>

#include "engine/reflect/Reflect.h"
#include "gameplay_template/Bank/SimpleBank.h"
#include "gameplay_template/Helpers/NumberFormat.h"

GP_REFLECT(LMGameplay::CoinWidget) {
    using LMGameplay::CoinWidget;
    t.Base<LMGameplay::CountingWidget>();
    t.Field("m_currentMoney", &CoinWidget::m_currentMoney);
    t.Field("m_currencySuffix", &CoinWidget::m_currencySuffix);
    t.Field("m_currencyPrefix", &CoinWidget::m_currencyPrefix);
}

namespace LMGameplay {

void CoinWidget::Start() {
    SimpleBank::MoneyValueChanged.Subscribe(this, &CoinWidget::HandleMoneyChanged);
    m_subscribed = true;
    SimpleBank* bank = SimpleBank::Instance();
    // Without a bank the label starts from 0.
    SetValue(bank ? bank->Money() : 0, false);
    StartCounting();
    // A speed of zero or less becomes 1, so that the count cannot stand still.
    m_valueInterpSpeed = std::max(m_valueInterpSpeed, 1);
}

void CoinWidget::OnDestroy() {
    if (m_subscribed) SimpleBank::MoneyValueChanged.Unsubscribe(this, &CoinWidget::HandleMoneyChanged);
    m_subscribed = false;
}

void CoinWidget::HandleMoneyChanged(std::int64_t money) { SetValue(money, true); }

void CoinWidget::WriteLabel() {
    // Writes the value the count follows, not the bank's balance, between the authored prefix and
    // suffix.
    if (gp::ui::Text* label = m_currentMoney.Get())
        label->SetText(m_currencyPrefix + NumberFormat::Grouped(m_followValue) + m_currencySuffix);
}

}  // namespace LMGameplay
