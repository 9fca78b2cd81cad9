/*
 * Letterboxes the camera to a fixed aspect ratio, once at Start and again whenever the screen size
 * changes while the behaviour is enabled.
 */
#include "game/interaction/CameraAutoFit.h"

#include "engine/platform/Screen.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

GP_REFLECT(CameraAutoFit) { t.Base<gp::Behaviour>(); }

gp::ViewportRect CameraAutoFit::FitViewport(int screenWidth, int screenHeight) {
    // The screen's aspect relative to the target. At 0.8 the screen is too narrow and the result
    // is {0, 0.1, 1, 0.8}; at 1.25 it is too wide and the result is {0.1, 0, 0.8, 1}.
    const float a = (static_cast<float>(screenWidth) / static_cast<float>(screenHeight)) / TARGET_ASPECT;
    if (a < 1) return {0, (1 - a) * 0.5f, 1, a};
    return {(1 - 1 / a) * 0.5f, 0, 1 / a, 1};
}

void CameraAutoFit::Start() { Fit(gp::Screen::Width(), gp::Screen::Height()); }

void CameraAutoFit::OnEnable() {
    // A non-zero handle means a listener is already registered; OnDisable resets it to 0 so that
    // enabling again adds a new one.
    if (m_sizeListener) return;
    const gp::Ref<CameraAutoFit> self = this;
    m_sizeListener = gp::Screen::AddSizeListener([self](int width, int height) {
        // Not before the first frame: Start fits then, as the picture is first drawn.
        CameraAutoFit* fit = self.Get();
        if (!fit || !fit->HasStarted()) return;
        if (gp::Camera* camera = fit->GetComponent<gp::Camera>()) camera->SetRect(FitViewport(width, height));
    });
}

void CameraAutoFit::OnDisable() {
    gp::Screen::RemoveSizeListener(m_sizeListener);
    m_sizeListener = 0;
}

void CameraAutoFit::Fit(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return;
    gp::Ref<gp::Camera>(GetComponent<gp::Camera>())->SetRect(FitViewport(screenWidth, screenHeight));
}
