/*
 * Holds the balance in m_money, loaded once by Init; each change passes through Store, which saves
 * it before raising the event.
 */
#include "gameplay_template/Bank/SimpleBank.h"

#include "engine/reflect/Reflect.h"
#include "game/persistence/Lumaro.h"
#include "gameplay_template/Helpers/MathHelper.h"

GP_REFLECT(LMGameplay::SimpleBank) {
    t.Base<LMCore::Utils::BaseBehaviour>();
    t.Field("m_money", &LMGameplay::SimpleBank::m_money);
}

namespace LMGameplay {

void SimpleBank::Init() {
    m_money = Lumaro::GetLong(MONEY_KEY, 0);
    // Announces the loaded balance without writing it back.
    MoneyValueChanged.Raise(m_money);
}

void SimpleBank::AddMoney(std::int64_t money) {
    m_money = MathHelper::SaturatingAdd(m_money, money);
    Store();
}

void SimpleBank::OverrideMoney(std::int64_t money) {
    m_money = money;
    Store();
}

bool SimpleBank::Purchase(std::int64_t cost) {
    // Checked before the subtraction, so a successful purchase leaves at least 0.
    if (cost < 0 || m_money < cost) return false;
    m_money -= cost;
    Store();
    return true;
}

void SimpleBank::Store() {
    Lumaro::SetLong(MONEY_KEY, m_money);
    MoneyValueChanged.Raise(m_money);
}

}  // namespace LMGameplay
