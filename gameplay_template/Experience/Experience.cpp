/*
 * Holds a level and its XP, measured against a table of targets. Init sets the starting level and
 * copies its target, the previous target and the level count into members; GiveXP moves them on,
 * and CurrentXPNormalized turns them into a fraction. After SetXPData those copies still describe
 * the old table until Init runs again.
 */
#include "gameplay_template/Experience/Experience.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/base/Errors.h"
#include "engine/reflect/Reflect.h"

GP_REFLECT(LMGameplay::Experience) {
    using LMGameplay::Experience;
    t.Base<gp::Behaviour>();
    t.Field("m_xpData", &Experience::m_xpData);
    t.Field("m_accumulativeXP", &Experience::m_accumulativeXP);
    t.Field("m_initialized", &Experience::m_initialized);
    t.Field("m_level", &Experience::m_level);
    t.Field("m_currentXP", &Experience::m_currentXP);
    t.Field("m_currentXPTarget", &Experience::m_currentXPTarget);
    t.Field("m_lastXPTarget", &Experience::m_lastXPTarget);
    t.Field("m_maxLevel", &Experience::m_maxLevel);
}

namespace LMGameplay {

void Experience::Awake() {
    // An Init made before Awake keeps its level and XP.
    if (!m_initialized) Init(0, 0);
}

const std::vector<ExpData::LevelData>& Experience::Table() const {
    // Static, so the returned reference stays valid when there is no table.
    static const std::vector<ExpData::LevelData> s_none;
    return m_xpData ? m_xpData->levelData : s_none;
}

std::int32_t Experience::TargetOf(std::int32_t level) const { return gp::At(Table(), level).nextLevelXP; }

void Experience::Init(std::int32_t level, std::int32_t currentXP) {
    const auto& table = Table();
    const auto count = static_cast<std::int32_t>(table.size());
    if (count == 0 && level == 0) {
        // Nothing to climb: level 0, no targets.
        m_currentXPTarget = m_lastXPTarget = 0;
    } else {
        if (level < 0 || level >= count)
            throw gp::IndexError("level " + std::to_string(level) + " is outside the experience table of " +
                                 std::to_string(count) + " levels");
        m_currentXPTarget = TargetOf(level);
        m_lastXPTarget = level > 0 ? TargetOf(level - 1) : 0;
    }
    m_level = level;
    m_currentXP = currentXP;
    m_maxLevel = count;
    m_initialized = true;
}

bool Experience::GiveXP(std::int32_t xp) {
    // With an empty table both are 0, so the award is dropped here.
    if (m_level >= m_maxLevel) return false;
    // Added in 64 bits, since the 32-bit sum could overflow before the clamp.
    const std::int64_t sum = static_cast<std::int64_t>(m_currentXP) + xp;
    m_currentXP = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    if (m_currentXP < m_currentXPTarget) return false;
    // The top of the table: the XP stays, no level beyond it.
    if (m_level >= m_maxLevel - 1) return false;
    // With target 100 and XP 130, a running total stays 130; otherwise 30 carries over.
    if (!m_accumulativeXP) m_currentXP -= m_currentXPTarget;
    m_level += 1;
    // Must precede the next line, which overwrites the old target.
    m_lastXPTarget = m_currentXPTarget;
    m_currentXPTarget = TargetOf(m_level);
    return true;
}

std::int32_t Experience::GetReward(std::int32_t) const {
    const auto& table = Table();
    if (m_level < 0 || m_level >= static_cast<std::int32_t>(table.size())) return 0;
    return table[static_cast<std::size_t>(m_level)].reward;
}

float Experience::CurrentXPNormalized() const {
    const float xp = static_cast<float>(m_currentXP);
    const float from = m_accumulativeXP ? static_cast<float>(m_lastXPTarget) : 0.0f;
    const float span = static_cast<float>(m_currentXPTarget) - from;
    // Avoids dividing by zero; the m_maxLevel test keeps an empty table at 0, where 0 >= 0 would
    // give 1.
    if (span <= 0) return m_maxLevel > 0 && m_currentXP >= m_currentXPTarget ? 1.0f : 0.0f;
    // A negative award may take the XP below where the level began; the bar then stands empty.
    return std::max(0.0f, (xp - from) / span);
}

}  // namespace LMGameplay
