#pragma once
// Fixes the picture of the camera on this object to one portrait aspect ratio: at its first frame
// the viewport is narrowed to bars above and below (a narrower screen) or left and right (a wider
// one), and again whenever the screen's size changes (a resize, fullscreen), before anything is
// drawn at the new size, so the picture never shows more of the scene than at the authored shape.
#include "engine/render/CameraView.h"
#include "engine/scene/Behaviour.h"

class CameraAutoFit : public gp::Behaviour {
public:
    // Width over height of the picture, as the game was authored for it.
    static constexpr float TARGET_ASPECT = 0.56097174f;

    // The viewport for a screen of this size, normalised.
    static gp::ViewportRect FitViewport(int screenWidth, int screenHeight);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Fit(int screenWidth, int screenHeight);

    int m_sizeListener = 0;
};
