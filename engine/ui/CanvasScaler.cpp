/*
 * Works out how many screen pixels one canvas unit covers. ComputeScaleFactor first narrows the
 * screen to the framed area with FitAspect, then takes either the constant factor or a scale from
 * the width and height ratios to the reference resolution. The reflection block at the end
 * registers the fields under their names.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Reflect.h"

namespace gp::ui {

// Cuts the side that is too long: a 1920 by 1080 screen at aspect 0.5 gives 540 by 1080.
Vec2 CanvasScaler::FitAspect(Vec2 screen, float aspect) {
    // Written as !(aspect > 0) so that NaN is turned away too.
    if (!(aspect > 0) || !std::isfinite(aspect) || screen.x <= 0 || screen.y <= 0) return screen;
    return screen.x / screen.y > aspect ? Vec2(screen.y * aspect, screen.y)
                                        : Vec2(screen.x, screen.x / aspect);
}

float CanvasScaler::ComputeScaleFactor(Vec2 screen) const {
    screen = FitAspect(screen, m_frameAspect);
    // Stays 1 in screen-size mode if a side of the reference or the screen is not positive.
    float scale = 1;
    if (m_uiScaleMode == ScaleMode::CONSTANT_PIXEL_SIZE) {
        scale = m_scaleFactor;
    } else if (m_referenceResolution.x > 0 && m_referenceResolution.y > 0 && screen.x > 0 && screen.y > 0) {
        const float wide = screen.x / m_referenceResolution.x;
        const float high = screen.y / m_referenceResolution.y;
        switch (m_screenMatchMode) {
            case ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT: {
                // Outside 0 to 1 the lerp would extrapolate beyond both ratios.
                const float match = std::clamp(m_matchWidthOrHeight, 0.0f, 1.0f);
                // With ratios 2 and 1 and match 0.5, the logarithms 1 and 0 blend to 0.5, giving a
                // scale of about 1.41.
                scale = std::exp2(std::lerp(std::log2(wide), std::log2(high), match));
                break;
            }
            case ScreenMatchMode::EXPAND:
                // For the same ratios 2 and 1, EXPAND takes 1 and SHRINK takes 2.
                scale = std::min(wide, high);
                break;
            case ScreenMatchMode::SHRINK:
                scale = std::max(wide, high);
                break;
        }
    }
    // A zero or negative factor would collapse the canvas and make every hit test divide by 0.
    return std::isfinite(scale) && scale > 1e-4f ? scale : 1e-4f;
}

}  // namespace gp::ui

GP_REFLECT_ENUM(gp::ui::CanvasScaler::ScaleMode,
                {{"CONSTANT_PIXEL_SIZE", gp::ui::CanvasScaler::ScaleMode::CONSTANT_PIXEL_SIZE},
                 {"SCALE_WITH_SCREEN_SIZE", gp::ui::CanvasScaler::ScaleMode::SCALE_WITH_SCREEN_SIZE}});
GP_REFLECT_ENUM(gp::ui::CanvasScaler::ScreenMatchMode,
                {{"MATCH_WIDTH_OR_HEIGHT", gp::ui::CanvasScaler::ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT},
                 {"EXPAND", gp::ui::CanvasScaler::ScreenMatchMode::EXPAND},
                 {"SHRINK", gp::ui::CanvasScaler::ScreenMatchMode::SHRINK}});

GP_REFLECT(gp::ui::CanvasScaler) {
    using gp::ui::CanvasScaler;
    t.Base<gp::Behaviour>();
    t.Field("m_uiScaleMode", &CanvasScaler::m_uiScaleMode);
    t.Field("m_referenceResolution", &CanvasScaler::m_referenceResolution);
    t.Field("m_screenMatchMode", &CanvasScaler::m_screenMatchMode);
    t.Field("m_matchWidthOrHeight", &CanvasScaler::m_matchWidthOrHeight);
    t.Field("m_scaleFactor", &CanvasScaler::m_scaleFactor);
    t.Field("m_frameAspect", &CanvasScaler::m_frameAspect).Range(0, 100);
}
