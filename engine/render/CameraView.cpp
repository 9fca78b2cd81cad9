/*
 * Turns a camera's pose and lens into matrices, and maps points between world space and target
 * pixels. Both mappings take their aspect from the rounded rectangle of PixelViewport, so they
 * agree with each other. The matrices come from the pose and projection fields alone; code that
 * honours viewOverride or projectionOverride has to read them itself.
 */
#include "engine/render/CameraView.h"

#include <algorithm>
#include <cmath>

namespace gp {

Mat4 CameraView::ViewMatrix() const {
    const Mat4 cameraToWorld = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
    // GL's eye space looks down -z; ours looks along +z. Mirroring z keeps +x on the right.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Mat4 CameraView::ProjectionMatrix(float aspect) const {
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect;
        return glm::ortho(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

PixelRect CameraView::PixelViewport(int targetWidth, int targetHeight) const {
    const auto edge = [](float v, int size) {
        return std::clamp(int(std::lround(v * float(size))), 0, size);
    };
    // Edges are rounded, not sizes, so neighbouring viewports meet without gap or overlap. On a
    // target 101 wide, two halves both put the shared edge at 51, giving widths of 51 and 50.
    const int x0 = edge(viewport.x, targetWidth), x1 = edge(viewport.x + viewport.width, targetWidth);
    const int y0 = edge(viewport.y, targetHeight), y1 = edge(viewport.y + viewport.height, targetHeight);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Vec3 CameraView::WorldToScreenPoint(const Vec3& world, int targetWidth, int targetHeight) const {
    const PixelRect r = PixelViewport(targetWidth, targetHeight);
    const float aspect = r.height > 0 ? float(r.width) / float(r.height) : 1.0f;
    const Vec4 clip = ProjectionMatrix(aspect) * ViewMatrix() * Vec4(world, 1);
    const Vec3 ndc = Vec3(clip) / clip.w;
    // Distance along the view axis, not ndc.z, which is not linear in perspective;
    // ScreenToWorldPoint takes this same value as its z.
    const float depth = glm::dot(world - position, Forward());
    return {float(r.x) + (ndc.x + 1) * 0.5f * float(r.width),
            float(r.y) + (ndc.y + 1) * 0.5f * float(r.height), depth};
}

Vec3 CameraView::ScreenToWorldPoint(const Vec3& screen, int targetWidth, int targetHeight) const {
    const PixelRect r = PixelViewport(targetWidth, targetHeight);
    const float aspect = r.height > 0 ? float(r.width) / float(r.height) : 1.0f;
    const float nx = r.width > 0 ? (screen.x - float(r.x)) / float(r.width) * 2 - 1 : 0;
    const float ny = r.height > 0 ? (screen.y - float(r.y)) / float(r.height) * 2 - 1 : 0;
    // Offsets in camera space at distance z.
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
    } else {
        // The visible height grows with distance: 60 degrees at z = 10 gives tan(30 degrees) * 10,
        // about 5.77.
        halfH = std::tan(glm::radians(fieldOfView) * 0.5f) * screen.z;
    }
    halfW = halfH * aspect;
    const Vec3 local(nx * halfW, ny * halfH, screen.z);
    return position + rotation * local;
}

}  // namespace gp
