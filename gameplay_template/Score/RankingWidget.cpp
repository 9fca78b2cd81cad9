/*
 * Builds its rows once, in Start, by copying the cell template under the layout for each player
 * the ranking returns, then initialising each copy with its index as the place.
 */
#include "gameplay_template/Score/RankingWidget.h"

#include "engine/reflect/Reflect.h"
#include "engine/scene/Resources.h"
#include "gameplay_template/Score/RankedPlayer.h"
#include "gameplay_template/Score/Ranking.h"
#include "gameplay_template/Score/RankingCell.h"

GP_REFLECT(LMGameplay::RankingWidget) {
    using LMGameplay::RankingWidget;
    t.Base<gp::Behaviour>();
    t.Field("m_cellModel", &RankingWidget::m_cellModel);
    t.Field("m_layout", &RankingWidget::m_layout);
}

namespace LMGameplay {

void RankingWidget::Start() {
    RankingCell* model = m_cellModel.Checked();
    gp::Transform* rows = m_layout.Checked()->GetTransform();
    std::int32_t index = 0;
    for (RankedPlayer* player : Ranking::RankedPlayers()) {
        RankingCell* cell = gp::Resources::Instantiate(model, rows, false);
        if (cell) {
            // Activated explicitly, so the template itself may stay inactive in the scene.
            cell->GetGameObject()->SetActive(true);
            cell->Init(*player, index);
        }
        // Advances even when no copy was made, so later rows keep their true place.
        index += 1;
    }
}

}  // namespace LMGameplay
