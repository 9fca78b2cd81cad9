#pragma once
// A player's level and XP against an experience table. With m_accumulativeXP the XP is a running
// total and the table's targets are totals; without it the XP restarts in every level (the
// excess carried over) and each target is what that level needs. An award raises one level at
// most; each further award (even of 0) raises one more while the XP still reaches the target.
//
// The table's last level is its top: XP still adds up there, but no further level is reported.
// An empty or missing table leaves the holder at level 0 taking no XP, with no progress.
#include <cstdint>
#include <memory>

#include "engine/scene/Behaviour.h"
#include "gameplay_template/Experience/ExpData.h"

namespace LMGameplay {

class Experience : public gp::Behaviour {
public:
    // A level outside the table throws gp::IndexError and changes nothing.
    void Init(std::int32_t level, std::int32_t currentXP);
    // True when a level was gained.
    bool GiveXP(std::int32_t xp);
    // The reward of the current level's entry (the argument is not used); 0 without a table.
    std::int32_t GetReward(std::int32_t level) const;

    std::int32_t Level() const { return m_level; }
    std::int32_t CurrentXP() const { return m_currentXP; }
    std::int32_t MaxLevel() const { return m_maxLevel; }
    // Progress through the current level, 0 to 1 (beyond 1 while a level-up is still due). A
    // level whose target equals the previous one reads 1 once reached. XP that a negative award
    // took below the level's start reads 0: the award is kept (the XP is the record, stored
    // between boots, and must be earned back), only the progress is bounded.
    float CurrentXPNormalized() const;
    bool IsInitialized() const { return m_initialized; }

    void SetXPData(std::shared_ptr<ExpData> data) { m_xpData = std::move(data); }
    void SetAccumulative(bool accumulative) { m_accumulativeXP = accumulative; }

    void Awake() override;

private:
    GP_REFLECT_ACCESS(Experience);

    const std::vector<ExpData::LevelData>& Table() const;
    std::int32_t TargetOf(std::int32_t level) const;

    std::shared_ptr<ExpData> m_xpData;
    bool m_accumulativeXP = true;
    bool m_initialized = false;
    std::int32_t m_level = 0;
    std::int32_t m_currentXP = 0;
    std::int32_t m_currentXPTarget = 0;
    std::int32_t m_lastXPTarget = 0;
    std::int32_t m_maxLevel = 0;
};

}  // namespace LMGameplay
