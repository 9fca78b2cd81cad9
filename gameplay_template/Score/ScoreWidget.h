#pragma once
// Score labels in three flavours. START and GAME show the run's score (GAME follows it live), the
// best score and the best since launch. GAMEOVER shows the finished run against the records: a
// best tag (and the NewRecord sound) on a new best, a daily tag on a new best since launch that
// is not a new best ever, objects to hide on either; it folds the run into the records before
// writing the labels when m_useUpdatedRecords is set, after them otherwise. The set-up runs at the
// first frame, on every later enabling and when the placement changes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace LMGameplay {

class ScoreWidget : public gp::Behaviour {
public:
    enum class TYPE : std::int32_t { START = 0, GAME = 1, GAMEOVER = 2 };

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    GP_REFLECT_ACCESS(ScoreWidget);

    void SetUp();
    void SetUpGameOver();
    void Write(const gp::Ref<gp::ui::Text>& label, std::int32_t value) const;
    void HandleScoreChanged(std::int32_t score);

    TYPE m_where = TYPE::START;
    gp::Ref<gp::ui::Text> m_score;
    gp::Ref<gp::ui::Text> m_bestScore;
    gp::Ref<gp::ui::Text> m_sessionBestScore;
    std::string m_suffix;
    bool m_useUpdatedRecords = false;
    gp::Ref<gp::GameObject> m_bestTag;
    gp::Ref<gp::GameObject> m_dailyBestTag;
    std::vector<gp::Ref<gp::GameObject>> m_toDisableOnBest;
    std::vector<gp::Ref<gp::GameObject>> m_toDisableOnSessionBest;
    bool m_started = false;

    bool m_scoreSubscribed = false;
};

}  // namespace LMGameplay
