/*
 * Connects the Experience holder to the game: Init finds or adds the holder and restores its saved
 * state, and GiveXP forwards an award, then raises the events and saves.
 */
#include "gameplay_template/Experience/ExperienceManager.h"

#include "engine/prefs/Prefs.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"

GP_REFLECT(LMGameplay::ExperienceManager) {
    using LMGameplay::ExperienceManager;
    t.Base<LMCore::Utils::BaseBehaviour>();
    t.Field("m_saveBetweenBoots", &ExperienceManager::m_saveBetweenBoots);
}

namespace LMGameplay {

void ExperienceManager::Init() {
    Experience* holder = GetComponent<Experience>();
    // A manager made on first use has no holder of its own: it gets an empty one.
    if (!holder) holder = GetGameObject()->AddComponent<Experience>();
    m_xp = holder;
    // Without saving, the holder keeps the state it has. A stored level outside the table makes
    // this throw gp::IndexError.
    if (m_saveBetweenBoots)
        holder->Init(gp::Prefs::GetInt(CURRENT_LEVEL, 0), gp::Prefs::GetInt(CURRENT_XP, 0));
}

void ExperienceManager::GiveXP(std::int32_t xp) {
    Experience& holder = Holder();
    if (holder.GiveXP(xp)) {
        // Raised before XPChanged so that ExperienceWidget jumps to the new level's progress
        // first; the XPChanged that follows then brings the same value and starts no animation.
        LevelUp.Raise(holder.Level(), holder.GetReward(holder.Level()));
        if (m_saveBetweenBoots) gp::Prefs::SetInt(CURRENT_LEVEL, holder.Level());
    }
    XPChanged.Raise(holder.CurrentXPNormalized());
    if (m_saveBetweenBoots) gp::Prefs::SetInt(CURRENT_XP, holder.CurrentXP());
}

}  // namespace LMGameplay
