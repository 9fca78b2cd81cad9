/*
 * Fills score labels and switches record-dependent objects from what ScoreManager holds. SetUp is
 * the common entry, reached from Start, from OnEnable once started and from PlacementChanged; it
 * hands over to SetUpGameOver for GAMEOVER and otherwise just writes the labels. Between set-ups a
 * GAME widget changes its score label through HandleScoreChanged. The events keep this object as a
 * subscriber, so the calls in Start and OnDestroy must stay paired.
 */
#include "gameplay_template/Score/ScoreWidget.h"

#include "audio/AudioSoundList.h"
#include "core/Umbrella.h"
#include "engine/reflect/Reflect.h"
#include "gameplay_template/Score/ScoreManager.h"

GP_REFLECT_ENUM(LMGameplay::ScoreWidget::TYPE, {{"START", LMGameplay::ScoreWidget::TYPE::START},
                                                {"GAME", LMGameplay::ScoreWidget::TYPE::GAME},
                                                {"GAMEOVER", LMGameplay::ScoreWidget::TYPE::GAMEOVER}});

GP_REFLECT(LMGameplay::ScoreWidget) {
    using LMGameplay::ScoreWidget;
    t.Base<gp::Behaviour>();
    t.Field("m_where", &ScoreWidget::m_where);
    t.Field("m_score", &ScoreWidget::m_score);
    t.Field("m_bestScore", &ScoreWidget::m_bestScore);
    t.Field("m_sessionBestScore", &ScoreWidget::m_sessionBestScore);
    t.Field("m_suffix", &ScoreWidget::m_suffix);
    t.Field("m_useUpdatedRecords", &ScoreWidget::m_useUpdatedRecords);
    t.Field("m_bestTag", &ScoreWidget::m_bestTag);
    t.Field("m_dailyBestTag", &ScoreWidget::m_dailyBestTag);
    t.Field("m_toDisableOnBest", &ScoreWidget::m_toDisableOnBest);
    t.Field("m_toDisableOnSessionBest", &ScoreWidget::m_toDisableOnSessionBest);
    t.Field("m_started", &ScoreWidget::m_started);
}

namespace LMGameplay {

namespace {

ScoreManager& Scores() { return *gp::Ref<ScoreManager>(ScoreManager::Instance()).Checked(); }

// An empty reference is skipped, so tags and list entries may be left unset.
void Show(const gp::Ref<gp::GameObject>& object, bool shown) {
    if (gp::GameObject* go = object.Get()) go->SetActive(shown);
}

}  // namespace

void ScoreWidget::Start() {
    if (m_where == TYPE::GAME) {
        ScoreManager::ScoreChanged.Subscribe(this, &ScoreWidget::HandleScoreChanged);
        m_scoreSubscribed = true;
    }
    ScoreManager::PlacementChanged.Subscribe(this, &ScoreWidget::SetUp);
    SetUp();
    // Set last, so an enabling that comes before Start leaves the first set-up to Start.
    m_started = true;
}

void ScoreWidget::OnEnable() {
    if (m_started) SetUp();
}

void ScoreWidget::OnDestroy() {
    // Subscriptions are made only in Start, so before it there is nothing to undo.
    if (!HasStarted()) return;
    // Tests the flag from Start, not m_where, so the removal matches what was subscribed even if
    // m_where differs by now.
    if (m_scoreSubscribed) ScoreManager::ScoreChanged.Unsubscribe(this, &ScoreWidget::HandleScoreChanged);
    ScoreManager::PlacementChanged.Unsubscribe(this, &ScoreWidget::SetUp);
    m_scoreSubscribed = false;
}

void ScoreWidget::HandleScoreChanged(std::int32_t score) { Write(m_score, score); }

void ScoreWidget::Write(const gp::Ref<gp::ui::Text>& label, std::int32_t value) const {
    if (gp::ui::Text* text = label.Get()) text->SetText(std::to_string(value) + m_suffix);
}

void ScoreWidget::SetUp() {
    if (m_where == TYPE::GAMEOVER) {
        SetUpGameOver();
        return;
    }
    const ScoreManager& scores = Scores();
    Write(m_score, 0);
    Write(m_bestScore, scores.BestScore());
    Write(m_sessionBestScore, scores.BestSessionScore());
}

void ScoreWidget::SetUpGameOver() {
    ScoreManager& scores = Scores();
    // The values are copied before UpdateScores runs, because the tags compare the run with the
    // records as they stood before it. The comparisons are strict: equalling a record does not
    // beat it. With score 50, best 80 and sinceLaunch 40, newBest is false, the daily tag shows,
    // m_toDisableOnBest is shown and m_toDisableOnSessionBest is hidden.
    const std::int32_t score = scores.Score();
    const std::int32_t best = scores.BestScore();
    const std::int32_t sinceLaunch = scores.BestSessionScore();
    const bool newBest = best < score;

    // The sound depends on the tag: without m_bestTag a new best stays silent.
    if (m_bestTag) {
        Show(m_bestTag, newBest);
        if (newBest) {
            LMCore::Umbrella::AudioAccess& audio = LMCore::Umbrella::Instance().Audio();
            if (const LMAudio::AudioSoundList* sounds = audio.GetAudioSoundList())
                audio.PlaySFX(sounds->NewRecord, 0, true, false, {}, 2, 1.0f);
        }
    }
    if (m_dailyBestTag) Show(m_dailyBestTag, !newBest && sinceLaunch < score);
    for (const auto& object : m_toDisableOnBest) Show(object, !newBest);
    for (const auto& object : m_toDisableOnSessionBest) Show(object, sinceLaunch >= score);

    if (m_useUpdatedRecords) scores.UpdateScores();
    Write(m_score, score);
    Write(m_bestScore, best);
    Write(m_sessionBestScore, sinceLaunch);
    if (!m_useUpdatedRecords) scores.UpdateScores();
}

}  // namespace LMGameplay
