#pragma once
// The top of the ranking in a fixed set of rows, refilled after every re-sort. Rows beyond the
// number of players hide. When the local player ranks below the rows, the extra row (if any)
// shows them with their place; otherwise it hides.
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace LMGameplay {

class RankingCell;

class RealTimeRankingWidget : public gp::Behaviour {
public:
    void UpdateScore();

    void Awake() override;
    void OnDestroy() override;

private:
    GP_REFLECT_ACCESS(RealTimeRankingWidget);

    std::vector<gp::Ref<RankingCell>> m_elements;
    gp::Ref<RankingCell> m_extraElement;
    bool m_subscribed = false;
};

}  // namespace LMGameplay
