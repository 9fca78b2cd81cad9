#pragma once
// The score of the current run, the best score ever (kept in the preference store itself under
// "bestScore<placement>") and the best since launch (in memory), per placement: a named score
// table, "Detaulf" unless ChangePlacement picks another. UpdateScores folds the run into the
// records and starts a new run.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/Utils/MonoSingleton.h"
#include "engine/base/MulticastEvent.h"

namespace LMGameplay {

class ScoreManager : public LMCore::Utils::MonoSingleton<ScoreManager> {
public:
    static constexpr const char* DEFAULT = "Detaulf";
    static constexpr const char* BEST_SCORE = "bestScore";

    // The new score.
    static inline gp::MulticastEvent<std::int32_t> ScoreChanged;
    static inline gp::MulticastEvent<> PlacementChanged;

    void ChangePlacement(const std::string& newPlacement);
    void AddScore(std::int32_t addScore);
    void SetScore(std::int32_t newScore);
    void UpdateScores();
    // None or the current placement: the current best; another: its stored best (0 when none).
    std::int32_t GetBestScore(const std::optional<std::string>& placement = std::nullopt) const;

    std::int32_t Score() const { return m_score; }
    std::int32_t BestScore() const { return m_bestScore; }
    std::int32_t BestSessionScore() const { return m_bestSessionScore; }
    const std::string& Placement() const { return m_scorePlacement; }

protected:
    void Init() override;

private:
    GP_REFLECT_ACCESS(ScoreManager);

    void LoadPlacement();

    std::int32_t m_score = 0;
    std::int32_t m_bestScore = 0;
    std::int32_t m_bestSessionScore = 0;
    std::string m_scorePlacement = DEFAULT;
    std::map<std::string, std::int32_t> m_sessionScoreSave;
};

}  // namespace LMGameplay
