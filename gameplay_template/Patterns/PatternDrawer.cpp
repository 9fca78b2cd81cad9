/*
 * Turns each position movement into a two-point line when the object starts. With a template, the
 * line comes from a copy of it and is not restyled here; without one, a new child line gets the
 * material and curve fields. The lines are not updated afterwards, so later changes to a
 * movement's ends do not show.
 */
#include "gameplay_template/Patterns/PatternDrawer.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSerializers.h"
#include "gameplay_template/Patterns/PatternMovement.h"
#include "gameplay_template/Splines/LineMaker.h"

GP_REFLECT(LMGameplay::PatternDrawer) {
    using LMGameplay::PatternDrawer;
    t.Base<gp::Behaviour>();
    t.Field("m_lineRenderTemplate", &PatternDrawer::m_lineRenderTemplate);
    t.Field("m_lineMat", &PatternDrawer::m_lineMat);
    t.Field("m_lineCurve", &PatternDrawer::m_lineCurve);
}

namespace LMGameplay {

void PatternDrawer::Start() {
    for (PatternMovement* movement : GetGameObject()->GetComponents<PatternMovement>()) {
        // In the other types the two ends are angles or scales, or are not used, so they give no
        // path.
        if (movement->GetPatternType() != PatternMovement::TYPE::POSITION) continue;
        std::vector<gp::Vec3> path = {movement->GetStart(), movement->GetEnd()};
        if (gp::GameObject* lineTemplate = m_lineRenderTemplate.Get()) {
            if (gp::LineRenderer* line = LineMaker::FromTemplate(lineTemplate, GetTransform()))
                line->SetPositions(std::move(path));
            continue;
        }
        gp::LineRenderer* line = LineMaker::NewChild(GetTransform());
        line->SetPositions(std::move(path));
        LineMaker::Style(*line, m_lineMat, m_lineCurve);
    }
}

}  // namespace LMGameplay
