/*
 * Turns an image's rectangle into textured, tinted quads. Populate picks the shape: one quad for a
 * plain or completely filled image, a cropped quad for a linear fill, a triangle fan from
 * PopulateRadial or a three by three grid from PopulateSliced. Positions and texture coordinates
 * are cut at matching places. The fill amount is also registered as an animatable property, and
 * reflection exposes the settings.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimatableProperties.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIGeometry.h"

namespace gp::ui {
namespace {

// Where the sweep starts, in the rectangle's normalised space [-1, 1]^2: bottom, right, top, left.
constexpr Vec2 RADIAL_START[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

// The flag exists only so that its initialiser runs the registration during static initialisation.
// Animated values pass through SetFillAmount and so stay in 0..1.
const bool s_animatable = [] {
    AnimatableProperties::Register<Image, float>(
        "fillAmount", [](const Image& i) { return i.GetFillAmount(); },
        [](Image& i, const float& amount) { i.SetFillAmount(amount); });
    return true;
}();

}  // namespace

void Image::SetFillAmount(float amount) { m_fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::Populate(const Rect& rect, float, UIGeometry& out) {
    const UITextureKey key{m_sprite.get(), nullptr};
    const Color color = GetDrawColor();
    // Authored values are not clamped on load, so clamp here.
    const float amount = std::clamp(m_fillAmount, 0.0f, 1.0f);
    // Tested before the fill amount, which a sliced image ignores.
    if (m_type == Type::SLICED) {
        PopulateSliced(rect, out);
        return;
    }
    if (m_type != Type::FILLED || amount >= 1.0f) {
        out.AddRect(rect.Min(), rect.Max(), {0, 0}, {1, 1}, color, key);
        return;
    }
    if (amount <= 0.0f) return;
    // The same two corners serve as position and texture coordinates, so the texture is cropped,
    // not squeezed. With width 200, amount 0.25 and origin 1, lo.x is 0.75: the quad covers the
    // last 50 units and u runs from 0.75 to 1.
    Vec2 lo(0), hi(1);  // the shown part, normalised
    switch (m_fillMethod) {
        case FillMethod::HORIZONTAL:
            if (m_fillOrigin == 1)
                lo.x = 1 - amount;
            else
                hi.x = amount;
            break;
        case FillMethod::VERTICAL:
            if (m_fillOrigin == 1)
                lo.y = 1 - amount;
            else
                hi.y = amount;
            break;
        case FillMethod::RADIAL_360:
            PopulateRadial(rect, amount, out);
            return;
    }
    out.AddRect(rect.PointAt(lo), rect.PointAt(hi), lo, hi, color, key);
}

void Image::PopulateRadial(const Rect& rect, float amount, UIGeometry& out) const {
    const UITextureKey key{m_sprite.get(), nullptr};
    const Color color = GetDrawColor();
    // The origin is a plain int used as an index, so it is clamped: 7 starts at the left, like 3.
    const Vec2 start = RADIAL_START[std::clamp(m_fillOrigin, 0, 3)];
    const float sign = m_fillClockwise ? 1.0f : -1.0f;
    // The point where a ray from the centre at `degrees` from the start leaves the square.
    const auto edge = [&](float degrees) {
        const float a = glm::radians(degrees) * sign;
        const Vec2 d(start.x * std::cos(a) + start.y * std::sin(a),
                     -start.x * std::sin(a) + start.y * std::cos(a));
        // Dividing by the larger component pushes the unit vector out to the square. Clockwise
        // from the bottom, 45 degrees gives (-1, -1), the lower left corner.
        return d / std::max(std::abs(d.x), std::abs(d.y));
    };
    const auto toLocal = [&](Vec2 n) { return rect.PointAt((n + Vec2(1)) * 0.5f); };
    const auto toUv = [](Vec2 n) { return (n + Vec2(1)) * 0.5f; };
    // One triangle per eighth of the turn: within an eighth the square's edge is straight, so the
    // triangle centre - edge(a) - edge(b) is exactly the swept area.
    const float end = amount * 360.0f;
    // Amount 0.3 ends at 108 degrees: triangles 0-45, 45-90 and 90-108, then the loop stops.
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) * 45.0f;
        if (a >= end) break;
        const float b = std::min(a + 45.0f, end);
        const Vec2 pa = edge(a), pb = edge(b);
        // AddQuad takes four corners, so the last is repeated and the quad collapses to a
        // triangle.
        const Vec2 corners[4] = {toLocal({0, 0}), toLocal(pa), toLocal(pb), toLocal(pb)};
        const Vec2 uvs[4] = {toUv({0, 0}), toUv(pa), toUv(pb), toUv(pb)};
        out.AddQuad(corners, uvs, color, key);
    }
}

void Image::PopulateSliced(const Rect& rect, UIGeometry& out) const {
    const UITextureKey key{m_sprite.get(), nullptr};
    const Color color = GetDrawColor();
    const Vec2 spriteSize = m_sprite ? Vec2(float(m_sprite->Width()), float(m_sprite->Height())) : Vec2(1);
    // The limits follow the border's order: left and right against the width, bottom and top
    // against the height.
    const Vec4 border = glm::clamp(m_border, Vec4(0), Vec4(spriteSize, spriteSize));
    const float perUnit = m_pixelsPerUnit > 0 ? m_pixelsPerUnit : 1.0f;
    // Corners in canvas units; when two meet across the rectangle both shrink by the same factor.
    Vec2 lo(border.x, border.y), hi(border.z, border.w);
    lo /= perUnit;
    hi /= perUnit;
    const Vec2 size = rect.Max() - rect.Min();
    for (int axis = 0; axis < 2; ++axis) {
        const float sum = lo[axis] + hi[axis];
        // For example, corners of 20 and 20 in a width of 30 give a factor of 0.75, so each
        // becomes 15 and the middle column vanishes.
        if (sum > size[axis] && sum > 0) {
            const float f = std::max(0.0f, size[axis]) / sum;
            lo[axis] *= f;
            hi[axis] *= f;
        }
    }
    const float xs[4] = {rect.Min().x, rect.Min().x + lo.x, rect.Max().x - hi.x, rect.Max().x};
    const float ys[4] = {rect.Min().y, rect.Min().y + lo.y, rect.Max().y - hi.y, rect.Max().y};
    // Uses the unshrunk border, so a shrunken corner still shows its whole part of the sprite.
    const float us[4] = {0, border.x / spriteSize.x, 1 - border.z / spriteSize.x, 1};
    const float vs[4] = {0, border.y / spriteSize.y, 1 - border.w / spriteSize.y, 1};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Zero borders and collapsed middles leave empty cells, which add no quad.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            out.AddRect({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, color,
                        key);
        }
    }
}

}  // namespace gp::ui

GP_REFLECT_ENUM(gp::ui::Image::Type, {{"SIMPLE", gp::ui::Image::Type::SIMPLE},
                                      {"FILLED", gp::ui::Image::Type::FILLED},
                                      {"SLICED", gp::ui::Image::Type::SLICED}});
GP_REFLECT_ENUM(gp::ui::Image::FillMethod, {{"HORIZONTAL", gp::ui::Image::FillMethod::HORIZONTAL},
                                            {"VERTICAL", gp::ui::Image::FillMethod::VERTICAL},
                                            {"RADIAL_360", gp::ui::Image::FillMethod::RADIAL_360}});

// These bind the members themselves, not the setters, so the drawing code must tolerate
// out-of-range values.
GP_REFLECT(gp::ui::Image) {
    using gp::ui::Image;
    t.Base<gp::ui::Graphic>();
    t.Field("m_sprite", &Image::m_sprite);
    t.Field("m_type", &Image::m_type);
    t.Field("m_fillMethod", &Image::m_fillMethod);
    t.Field("m_fillOrigin", &Image::m_fillOrigin);
    t.Field("m_fillAmount", &Image::m_fillAmount);
    t.Field("m_fillClockwise", &Image::m_fillClockwise);
    t.Field("m_border", &Image::m_border);
    t.Field("m_pixelsPerUnit", &Image::m_pixelsPerUnit);
}
