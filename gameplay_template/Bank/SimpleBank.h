#pragma once
// One persistent balance of money, saved with the game's buckets under "simple_bank_money" and
// announced after every change. The upgrade buttons spend it.
//
// Amounts are 64-bit and signed. AddMoney and OverrideMoney take any amount, negative too, and
// may leave the balance below zero; a sum beyond the 64-bit range stops at its end instead of
// wrapping. Purchase refuses a cost above the balance and a negative cost (which would pay).
#include <cstdint>

#include "core/Utils/MonoSingleton.h"
#include "engine/base/MulticastEvent.h"

namespace LMGameplay {

class SimpleBank : public LMCore::Utils::MonoSingleton<SimpleBank> {
public:
    using LongDelegate = gp::MulticastEvent<std::int64_t>;
    static constexpr const char* MONEY_KEY = "simple_bank_money";

    // The new balance, after it has been stored.
    static inline LongDelegate MoneyValueChanged;

    std::int64_t Money() const { return m_money; }

    void AddMoney(std::int64_t money);
    void OverrideMoney(std::int64_t money);
    // False, with nothing changed, when the cost is above the balance or negative.
    bool Purchase(std::int64_t cost);
    // Whether Purchase(cost) would succeed: a negative cost is refused here too.
    bool CanAfford(std::int64_t cost) const { return cost >= 0 && m_money >= cost; }

protected:
    void Init() override;

private:
    GP_REFLECT_ACCESS(SimpleBank);

    void Store();

    std::int64_t m_money = 0;
};

}  // namespace LMGameplay
