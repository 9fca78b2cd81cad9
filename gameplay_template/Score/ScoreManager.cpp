/*
 * Tracks the current run's score against two records for the selected placement, one in
 * preferences and one in an in-memory map. Changes to the score are announced through static
 * events, while records move only when UpdateScores closes a run. Switching placement reloads both
 * records and discards the current score, so call UpdateScores first if the run should count.
 */
#include "gameplay_template/Score/ScoreManager.h"

#include <algorithm>
#include <limits>

#include "engine/prefs/Prefs.h"
#include "engine/reflect/Reflect.h"

GP_REFLECT(LMGameplay::ScoreManager) {
    using LMGameplay::ScoreManager;
    t.Base<LMCore::Utils::BaseBehaviour>();
    t.Field("m_score", &ScoreManager::m_score);
    t.Field("m_bestScore", &ScoreManager::m_bestScore);
    t.Field("m_bestSessionScore", &ScoreManager::m_bestSessionScore);
    t.Field("m_scorePlacement", &ScoreManager::m_scorePlacement);
}

namespace LMGameplay {

void ScoreManager::Init() { LoadPlacement(); }

void ScoreManager::LoadPlacement() {
    m_score = 0;
    auto it = m_sessionScoreSave.find(m_scorePlacement);
    // Looked up with find, so merely visiting a placement adds no entry to the map.
    m_bestSessionScore = it == m_sessionScoreSave.end() ? 0 : it->second;
    m_bestScore = gp::Prefs::GetInt(BEST_SCORE + m_scorePlacement, 0);
}

void ScoreManager::ChangePlacement(const std::string& newPlacement) {
    if (newPlacement == m_scorePlacement) return;
    m_scorePlacement = newPlacement;
    LoadPlacement();
    PlacementChanged.Raise();
}

void ScoreManager::AddScore(std::int32_t addScore) {
    // Held inside the 32-bit range rather than wrapping to a negative score.
    const std::int64_t sum = static_cast<std::int64_t>(m_score) + addScore;
    m_score = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    ScoreChanged.Raise(m_score);
}

void ScoreManager::SetScore(std::int32_t newScore) {
    if (newScore == m_score) return;
    m_score = newScore;
    ScoreChanged.Raise(m_score);
}

void ScoreManager::UpdateScores() {
    // The two records are tested separately: with a stored best of 500 and a session best of 0, a
    // run of 300 updates only the session. Both default to 0, so a negative run sets no record.
    if (m_score > m_bestScore) {
        m_bestScore = m_score;
        gp::Prefs::SetInt(BEST_SCORE + m_scorePlacement, m_bestScore);
    }
    if (m_score > m_bestSessionScore) {
        m_bestSessionScore = m_score;
        m_sessionScoreSave[m_scorePlacement] = m_score;
    }
    // Cleared last, because both comparisons above need the finished run's score.
    m_score = 0;
}

std::int32_t ScoreManager::GetBestScore(const std::optional<std::string>& placement) const {
    if (!placement || *placement == m_scorePlacement) return m_bestScore;
    return gp::Prefs::GetInt(BEST_SCORE + *placement, 0);
}

}  // namespace LMGameplay
