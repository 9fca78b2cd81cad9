#pragma once
// A list of the ranking as it stands at the widget's first frame: one copy of the cell template
// per player, in ranking order, under the layout group. It does not follow later changes (the
// real-time widget does).
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace LMGameplay {

class RankingCell;

class RankingWidget : public gp::Behaviour {
public:
    void Start() override;

private:
    GP_REFLECT_ACCESS(RankingWidget);

    gp::Ref<RankingCell> m_cellModel;
    gp::Ref<gp::ui::VerticalLayoutGroup> m_layout;
};

}  // namespace LMGameplay
