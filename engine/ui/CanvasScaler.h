#pragma once
// How many screen pixels a canvas unit is. With SCALE_WITH_SCREEN_SIZE the canvas is laid out at
// a reference resolution and scaled to the screen: MATCH_WIDTH_OR_HEIGHT blends the width ratio
// (match 0) and the height ratio (match 1) logarithmically, so a screen twice as wide and half as
// high as the reference scales by 1 at match 0.5; EXPAND keeps the whole reference area on
// screen, SHRINK fills the screen with it. CONSTANT_PIXEL_SIZE scales by m_scaleFactor.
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

    // Screen pixels per canvas unit for a screen of this size; always positive.
    float ComputeScaleFactor(Vec2 screenSize) const;

private:
    GP_REFLECT_ACCESS(CanvasScaler);

    ScaleMode m_uiScaleMode = ScaleMode::SCALE_WITH_SCREEN_SIZE;
    Vec2 m_referenceResolution{1080, 1920};
    ScreenMatchMode m_screenMatchMode = ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT;
    float m_matchWidthOrHeight = 0;  // 0 width .. 1 height
    float m_scaleFactor = 1;         // CONSTANT_PIXEL_SIZE
};

}  // namespace gp::ui
