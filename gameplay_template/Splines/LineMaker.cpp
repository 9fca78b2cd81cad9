/*
 * Supplies line renderers in two ways, from a template's copy or on a fresh child object.
 */
#include "gameplay_template/Splines/LineMaker.h"

#include "engine/render/LineRenderer.h"
#include "engine/scene/Resources.h"

namespace LMGameplay {

gp::LineRenderer* LineMaker::FromTemplate(gp::GameObject* lineTemplate, gp::Transform* parent) {
    gp::GameObject* copy = gp::Resources::Instantiate(lineTemplate, parent, false);
    // Null covers both a copy that was not made and one without a line renderer, so callers must
    // test the result.
    return copy ? copy->GetComponent<gp::LineRenderer>() : nullptr;
}

gp::LineRenderer* LineMaker::NewChild(gp::Transform* parent) {
    gp::GameObject* child = gp::GameObject::Create("LineRender", parent);
    return child->AddComponent<gp::LineRenderer>();
}

void LineMaker::Style(gp::LineRenderer& line, const std::shared_ptr<gp::Material>& material,
                      const gp::Curve& width) {
    // Without a material the renderer keeps the one it has; the width curve is replaced either
    // way.
    if (material) line.SetSharedMaterial(material);
    line.SetWidthCurve(width);
}

}  // namespace LMGameplay
