#pragma once
// Awards XP to the Experience on its own object, announces level-ups and progress and, with
// m_saveBetweenBoots, keeps level and XP in the preference store itself ("current_level",
// "current_xp"). Order of one award: LevelUp, the level stored, XPChanged, the XP stored.
// A manager whose object carries no Experience throws gp::MissingReferenceError when it is used
// (at Init already with m_saveBetweenBoots).
#include <cstdint>

#include "core/Utils/MonoSingleton.h"
#include "engine/base/MulticastEvent.h"
#include "engine/scene/Ref.h"
#include "gameplay_template/Experience/Experience.h"

namespace LMGameplay {

class ExperienceManager : public LMCore::Utils::MonoSingleton<ExperienceManager> {
public:
    using FloatDelegate = gp::MulticastEvent<float>;
    using LevelUpDelegate = gp::MulticastEvent<std::int32_t, std::int32_t>;

    static constexpr const char* CURRENT_XP = "current_xp";
    static constexpr const char* CURRENT_LEVEL = "current_level";

    // The normalised progress after every award.
    static inline FloatDelegate XPChanged;
    // The new level and its reward.
    static inline LevelUpDelegate LevelUp;

    void GiveXP(std::int32_t xp);

    std::int32_t Level() const { return Holder().Level(); }
    float CurrentXPNormalized() const { return Holder().CurrentXPNormalized(); }
    std::int32_t CurrentXP() const { return Holder().CurrentXP(); }
    std::int32_t MaxLevel() const { return Holder().MaxLevel(); }

protected:
    void Init() override;

private:
    GP_REFLECT_ACCESS(ExperienceManager);

    Experience& Holder() const { return *m_xp.Checked(); }

    bool m_saveBetweenBoots = false;
    gp::Ref<Experience> m_xp;
};

}  // namespace LMGameplay
