/*
 * Stores one competitor's name, points and local flag, and ties its presence in the static ranking
 * list to its own lifetime through Awake and OnDestroy. Point changes only flag the ranking, which
 * sorts later.
 */
#include "gameplay_template/Score/RankedPlayer.h"

#include <algorithm>
#include <limits>

#include "engine/reflect/Reflect.h"
#include "gameplay_template/Score/Ranking.h"

GP_REFLECT(LMGameplay::RankedPlayer) {
    using LMGameplay::RankedPlayer;
    t.Base<gp::Behaviour>();
    t.Field("m_points", &RankedPlayer::m_points);
    t.Field("m_name", &RankedPlayer::m_name);
    t.Field("m_isLocalPlayer", &RankedPlayer::m_isLocalPlayer);
}

namespace LMGameplay {

void RankedPlayer::Awake() { Ranking::RegisterElement(this); }

void RankedPlayer::OnDestroy() { Ranking::DeregisterElement(this); }

void RankedPlayer::Init(const std::string& name, bool isLocalPlayer) {
    m_name = name;
    m_isLocalPlayer = isLocalPlayer;
    m_points = 0;
}

void RankedPlayer::AddPoints(std::int32_t points) {
    // Added in 64 bits and then clamped, since signed 32-bit overflow is undefined: 2147483600
    // plus 100 stays at 2147483647 instead of wrapping to last place.
    const std::int64_t sum = static_cast<std::int64_t>(m_points) + points;
    m_points = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    Ranking::ScoreChanged();
}

void RankedPlayer::SetPoints(std::int32_t points) {
    m_points = points;
    Ranking::ScoreChanged();
}

}  // namespace LMGameplay
