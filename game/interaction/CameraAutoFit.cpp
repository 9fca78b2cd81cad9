/*
 * Letterboxes or pillarboxes the camera's viewport once, at start.
 */
#include "game/interaction/CameraAutoFit.h"

#include "engine/platform/Screen.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

GP_REFLECT(CameraAutoFit) { t.Base<gp::Behaviour>(); }

gp::ViewportRect CameraAutoFit::FitViewport(int screenWidth, int screenHeight) {
    // Above 1 the screen is too wide. A value of 0.8 gives full width, height 0.8 and bars of 0.1.
    const float a = (static_cast<float>(screenWidth) / static_cast<float>(screenHeight)) / TARGET_ASPECT;
    if (a < 1) return {0, (1 - a) * 0.5f, 1, a};
    return {(1 - 1 / a) * 0.5f, 0, 1 / a, 1};
}

void CameraAutoFit::Start() {
    gp::Ref<gp::Camera>(GetComponent<gp::Camera>())
        ->SetRect(FitViewport(gp::Screen::Width(), gp::Screen::Height()));
}
