/*
 * Samples a spline into the positions of a line renderer obtained through LineMaker. Start checks
 * the spline, gets the line and draws once; FixedUpdate repeats only the drawing, on the same
 * renderer.
 */
#include "gameplay_template/Splines/SplineDrawer.h"

#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSerializers.h"
#include "gameplay_template/Splines/LineMaker.h"
#include "gameplay_template/Splines/Spline.h"

GP_REFLECT(LMGameplay::SplineDrawer) {
    using LMGameplay::SplineDrawer;
    t.Base<gp::Behaviour>();
    t.Field("m_updateInRealtime", &SplineDrawer::m_updateInRealtime);
    t.Field("m_spline", &SplineDrawer::m_spline);
    t.Field("m_lineRenderTemplate", &SplineDrawer::m_lineRenderTemplate);
    t.Field("m_lineMat", &SplineDrawer::m_lineMat);
    t.Field("m_lineCurve", &SplineDrawer::m_lineCurve);
    t.Field("m_accuracy", &SplineDrawer::m_accuracy);
}

namespace LMGameplay {

void SplineDrawer::Start() {
    Spline* spline = m_spline.Get();
    if (!spline) {
        gp::Log::Error(GetPath() + ": Spline is null");
        return;
    }
    if (spline->ControlPointCount() < 4) {
        gp::Log::Error(GetPath() + ": the spline has fewer than two anchors, so there is nothing to draw");
        return;
    }
    // Reached only with an evaluable spline at hand; otherwise FixedUpdate stays idle instead of
    // calling GetPoint, which throws below 4 points.
    m_drawing = true;
    if (gp::GameObject* lineTemplate = m_lineRenderTemplate.Get()) {
        // May be null when the copy has no line renderer, in which case Draw returns early. A
        // template's line keeps its own look: Style is applied only to a new child.
        m_lr = LineMaker::FromTemplate(lineTemplate, GetTransform());
        Draw();
        return;
    }
    gp::LineRenderer* line = LineMaker::NewChild(GetTransform());
    m_lr = line;
    Draw();
    LineMaker::Style(*line, m_lineMat, m_lineCurve);
}

void SplineDrawer::FixedUpdate() {
    if (m_updateInRealtime && m_drawing) Draw();
}

void SplineDrawer::Draw() {
    gp::LineRenderer* line = m_lr.Get();
    const Spline* spline = m_spline.Get();
    if (!line || !spline || m_accuracy < 0) return;
    // An accuracy of 100 gives 101 points, from t = 0 to about 1. A fractional 2.5 gives 3 points
    // at 0, 0.4 and 0.8, short of the end. Zero gives the start point alone, as the infinite step
    // is never used for sampling.
    const int count = static_cast<int>(std::floor(m_accuracy)) + 1;
    std::vector<gp::Vec3> points;
    points.reserve(static_cast<std::size_t>(count));
    float s = 0;
    for (int k = 0; k < count; ++k) {
        points.push_back(spline->GetPoint(s));
        s += 1.0f / m_accuracy;
    }
    line->SetPositions(std::move(points));
}

}  // namespace LMGameplay
