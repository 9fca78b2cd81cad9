#pragma once
// How many screen pixels a canvas unit is. With SCALE_WITH_SCREEN_SIZE the canvas is laid out at
// a reference resolution and scaled to the screen: MATCH_WIDTH_OR_HEIGHT blends the width ratio
// (match 0) and the height ratio (match 1) logarithmically, so a screen twice as wide and half as
// high as the reference scales by 1 at match 0.5; EXPAND keeps the whole reference area on
// screen, SHRINK fills the screen with it. CONSTANT_PIXEL_SIZE scales by m_scaleFactor.
//
// With m_frameAspect set (width over height, 0: off) the "screen" measured is the picture's
// frame instead of the whole screen: the largest rectangle of that aspect, centred in it, as a
// camera fitted to the same aspect shows the scene. A UI laid out in that frame then keeps its
// size relative to the picture on every screen shape, while the canvas itself still covers the
// whole screen (for backdrops and tap areas).
#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"

namespace gp::ui {

class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { CONSTANT_PIXEL_SIZE = 0, SCALE_WITH_SCREEN_SIZE = 1 };
    enum class ScreenMatchMode { MATCH_WIDTH_OR_HEIGHT = 0, EXPAND = 1, SHRINK = 2 };

    ScaleMode GetScaleMode() const { return m_uiScaleMode; }
    void SetScaleMode(ScaleMode mode) { m_uiScaleMode = mode; }
    Vec2 GetReferenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(Vec2 r) { m_referenceResolution = r; }
    ScreenMatchMode GetScreenMatchMode() const { return m_screenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode) { m_screenMatchMode = mode; }
    float GetMatchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match) { m_matchWidthOrHeight = match; }
    float GetScaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float factor) { m_scaleFactor = factor; }

    float GetFrameAspect() const { return m_frameAspect; }
    void SetFrameAspect(float aspect) { m_frameAspect = aspect; }

    // Screen pixels per canvas unit for a screen of this size; always positive.
    float ComputeScaleFactor(Vec2 screenSize) const;
    // The largest rectangle of width / height `aspect` in a screen of this size (the whole
    // screen when the aspect is not positive).
    static Vec2 FitAspect(Vec2 screenSize, float aspect);

private:
    GP_REFLECT_ACCESS(CanvasScaler);

    ScaleMode m_uiScaleMode = ScaleMode::SCALE_WITH_SCREEN_SIZE;
    Vec2 m_referenceResolution{1080, 1920};
    ScreenMatchMode m_screenMatchMode = ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT;
    float m_matchWidthOrHeight = 0;  // 0 width .. 1 height
    float m_scaleFactor = 1;         // CONSTANT_PIXEL_SIZE
    float m_frameAspect = 0;         // width / height of the frame measured; 0: the whole screen
};

}  // namespace gp::ui
