#pragma once
// How the spline and pattern drawers get a line to draw on: a copy of an authored template under
// the drawer (its line renderer, when it has one), or a new child "LineRender" with a line
// renderer of its own that takes the drawer's material and width curve.
#include <memory>

#include "engine/render/Curve.h"
#include "engine/scene/GameObject.h"

namespace gp {
class LineRenderer;
class Material;
}  // namespace gp

namespace LMGameplay {

class LineMaker {
public:
    // Null when the template's copy has no line renderer.
    static gp::LineRenderer* FromTemplate(gp::GameObject* lineTemplate, gp::Transform* parent);
    static gp::LineRenderer* NewChild(gp::Transform* parent);
    // The material (when set) and the width curve of a line made by NewChild.
    static void Style(gp::LineRenderer& line, const std::shared_ptr<gp::Material>& material,
                      const gp::Curve& width);
};

}  // namespace LMGameplay
