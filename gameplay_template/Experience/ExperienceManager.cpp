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
    // The level table comes with the Experience authored beside the manager; without one, every
    // use of the manager fails with a missing reference (an empty stand-in would hide the fault).
    m_xp = GetComponent<Experience>();
    if (m_saveBetweenBoots)
        Holder().Init(gp::Prefs::GetInt(CURRENT_LEVEL, 0), gp::Prefs::GetInt(CURRENT_XP, 0));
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
