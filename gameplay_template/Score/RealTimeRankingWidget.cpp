/*
 * Shows the live ranking in rows that already exist, without creating any. It subscribes to the
 * ranking's static event in Awake, and each re-sort then runs UpdateScore, which rewrites all rows
 * and decides whether the extra row is needed.
 */
#include "gameplay_template/Score/RealTimeRankingWidget.h"

#include "engine/reflect/Reflect.h"
#include "gameplay_template/Score/RankedPlayer.h"
#include "gameplay_template/Score/Ranking.h"
#include "gameplay_template/Score/RankingCell.h"

GP_REFLECT(LMGameplay::RealTimeRankingWidget) {
    using LMGameplay::RealTimeRankingWidget;
    t.Base<gp::Behaviour>();
    t.Field("m_elements", &RealTimeRankingWidget::m_elements);
    t.Field("m_extraElement", &RealTimeRankingWidget::m_extraElement);
    t.Method("UpdateScore", &RealTimeRankingWidget::UpdateScore);
}

namespace LMGameplay {

void RealTimeRankingWidget::Awake() {
    Ranking::RankingChanged.Subscribe(this, &RealTimeRankingWidget::UpdateScore);
    m_subscribed = true;
    // The event comes only after a re-sort, so the rows are filled once here from the list as it
    // stands.
    UpdateScore();
}

void RealTimeRankingWidget::OnDestroy() {
    // The event is static and outlives this widget, so the handler has to be removed before the
    // object goes.
    if (m_subscribed) Ranking::RankingChanged.Unsubscribe(this, &RealTimeRankingWidget::UpdateScore);
    m_subscribed = false;
}

void RealTimeRankingWidget::UpdateScore() {
    const std::vector<RankedPlayer*> players = Ranking::RankedPlayers();
    bool localShown = false;
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        RankingCell* row = m_elements[i].Get();
        // An empty slot still uses up its index, so the rows after it keep their own ranks.
        if (!row) continue;
        const bool active = i < players.size();
        row->GetGameObject()->SetActive(active);
        if (!active) continue;
        row->Init(*players[i], static_cast<std::int32_t>(i));
        localShown = localShown || players[i]->IsLocalPlayer();
    }
    RankingCell* extra = m_extraElement.Get();
    if (!extra) return;
    // The local player below the rows: the last such one, with its place.
    std::int32_t below = -1;
    // Starts at the first place without a row: with 5 rows and 8 players, a local player at index
    // 6 sets below to 6, and the cell displays 7.
    for (std::size_t i = m_elements.size(); i < players.size(); ++i) {
        if (players[i]->IsLocalPlayer()) below = static_cast<std::int32_t>(i);
    }
    // With no local player below the rows there is nothing to show in the extra row.
    const bool show = !localShown && below >= 0;
    extra->GetGameObject()->SetActive(show);
    if (show) extra->Init(*players[static_cast<std::size_t>(below)], below);
}

}  // namespace LMGameplay
