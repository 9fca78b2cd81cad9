#pragma once
// Fixes the picture of the camera on this object to one portrait aspect ratio: at its first frame
// the viewport is narrowed to bars above and below (a narrower screen) or left and right (a wider
// one). A later change of the screen's size is not followed.
#include "engine/render/CameraView.h"
#include "engine/scene/Behaviour.h"

class CameraAutoFit : public gp::Behaviour {
public:
    // Width over height of the picture, as the game was authored for it.
    static constexpr float TARGET_ASPECT = 0.56097174f;

    // The viewport for a screen of this size, normalised.
    static gp::ViewportRect FitViewport(int screenWidth, int screenHeight);

    void Start() override;
};
