#pragma once
// Keeps its element at one width-over-height ratio: FIT_IN_PARENT makes it the largest rectangle
// of that ratio centred inside its parent's rectangle, so what is laid out in it stays clear of
// bars that a letterboxed camera leaves above and below (or beside) its picture. It drives the
// element's anchors, anchored position and size in the layout pass; NONE leaves them alone.
#include "engine/scene/Behaviour.h"
#include "engine/ui/Rect.h"

namespace gp::ui {

class RectTransform;

class AspectRatioFitter : public Behaviour {
public:
    enum class AspectMode { NONE = 0, FIT_IN_PARENT = 1 };

    AspectMode GetAspectMode() const { return m_aspectMode; }
    void SetAspectMode(AspectMode mode) { m_aspectMode = mode; }
    float GetAspectRatio() const { return m_aspectRatio; }
    void SetAspectRatio(float ratio) { m_aspectRatio = ratio; }

    // Layout pass: sets `rt` (the element's own) for the parent's rectangle.
    void Fit(RectTransform& rt, const Rect& parentRect) const;

private:
    GP_REFLECT_ACCESS(AspectRatioFitter);

    AspectMode m_aspectMode = AspectMode::NONE;
    float m_aspectRatio = 1;  // width over height, > 0
};

}  // namespace gp::ui
