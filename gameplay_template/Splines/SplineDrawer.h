#pragma once
// Draws a spline as a line through floor(m_accuracy) + 1 points sampled evenly in t, at its first
// frame and, with m_updateInRealtime, again every physics step. Without a spline it logs
// "Spline is null" (and with fewer than two anchors a line saying so) and draws nothing.
#include <memory>

#include "engine/render/Curve.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace gp {
class LineRenderer;
class Material;
}  // namespace gp

namespace LMGameplay {

class Spline;

class SplineDrawer : public gp::Behaviour {
public:
    gp::LineRenderer* LineRender() const { return m_lr.Get(); }

    void Start() override;
    void FixedUpdate() override;

private:
    GP_REFLECT_ACCESS(SplineDrawer);

    void Draw();

    bool m_updateInRealtime = false;
    gp::Ref<Spline> m_spline;
    gp::Ref<gp::GameObject> m_lineRenderTemplate;
    std::shared_ptr<gp::Material> m_lineMat;
    gp::Curve m_lineCurve{1.0f};
    float m_accuracy = 100;  // samples per spline
    gp::Ref<gp::LineRenderer> m_lr;

    bool m_drawing = false;  // set up, with a spline that can be drawn
};

}  // namespace LMGameplay
