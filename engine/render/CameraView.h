#pragma once
// Where a camera stands and what it shows: pose, projection, viewport and clearing. A camera looks
// along its own +z with +y up and sees world +x on the right of the screen when it looks along
// world +z.
#include <cstdint>
#include <optional>

#include "engine/base/Math.h"
#include "engine/render/RenderLayers.h"

namespace gp {

// A rectangle in normalised coordinates of the target: (0, 0) bottom left, (1, 1) top right.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
    bool operator==(const ViewportRect&) const = default;
};

// A rectangle in pixels, origin bottom left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

enum class ClearMode { COLOR, DEPTH_ONLY, NOTHING };

struct CameraView {
    Vec3 position{0, 1, -10};
    Quat rotation{1, 0, 0, 0};
    bool orthographic = false;
    float fieldOfView = 60.0f;      // vertical, degrees
    float orthographicSize = 5.0f;  // half the visible height, world units
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    ViewportRect viewport;
    ClearMode clear = ClearMode::COLOR;
    Color background{0.19f, 0.30f, 0.47f, 1.0f};
    std::uint32_t cullingMask = RenderLayers::EVERYTHING;
    // For passes that draw into something other than the camera's own picture (a stamp surface):
    // used as they are instead of the matrices the fields above make.
    std::optional<Mat4> viewOverride;
    std::optional<Mat4> projectionOverride;

    Vec3 Forward() const { return rotation * Vec3(0, 0, 1); }
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;

    // The viewport in pixels of a target of the given size (rounded, clipped to the target).
    PixelRect PixelViewport(int targetWidth, int targetHeight) const;
    // Pixels (origin bottom left) of a world point, with z its distance in front of the camera.
    Vec3 WorldToScreenPoint(const Vec3& world, int targetWidth, int targetHeight) const;
    // The inverse: a screen pixel and a distance in front of the camera to a world point.
    Vec3 ScreenToWorldPoint(const Vec3& screen, int targetWidth, int targetHeight) const;
};

}  // namespace gp
