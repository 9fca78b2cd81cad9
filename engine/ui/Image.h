#pragma once
// A rectangle in a colour, optionally textured (the whole texture stretched over the rectangle).
// A FILLED image shows only a part set by the fill amount (0 nothing .. 1 all): HORIZONTAL grows
// from the left (origin 0) or the right (1), VERTICAL from the bottom (0) or the top (1),
// RADIAL_360 sweeps round the centre from the bottom (0), right (1), top (2) or left (3),
// clockwise unless m_fillClockwise is off. Hits land on the whole rectangle whatever the fill.
// A SLICED image keeps the sprite's corners at their size and stretches only its edges and middle
// (rounded panels and buttons of any size): m_border is the corners' size in sprite pixels (x left,
// y bottom, z right, w top), m_pixelsPerUnit sprite pixels per canvas unit; corners that would
// overlap in a small rectangle shrink together.
#include <memory>

#include "engine/ui/Graphic.h"

namespace gp {
class Texture;
}

namespace gp::ui {

class Image : public Graphic {
public:
    enum class Type { SIMPLE = 0, FILLED = 1, SLICED = 2 };
    enum class FillMethod { HORIZONTAL = 0, VERTICAL = 1, RADIAL_360 = 2 };

    const std::shared_ptr<Texture>& GetSprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<Texture> texture) { m_sprite = std::move(texture); }
    Type GetType() const { return m_type; }
    void SetType(Type type) { m_type = type; }
    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method) { m_fillMethod = method; }
    int GetFillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int origin) { m_fillOrigin = origin; }
    float GetFillAmount() const { return m_fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    bool GetFillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool clockwise) { m_fillClockwise = clockwise; }
    const Vec4& GetBorder() const { return m_border; }
    void SetBorder(Vec4 border) { m_border = border; }
    float GetPixelsPerUnit() const { return m_pixelsPerUnit; }
    void SetPixelsPerUnit(float pixelsPerUnit) { m_pixelsPerUnit = pixelsPerUnit; }

    void Populate(const Rect& rect, float scaleFactor, UIGeometry& out) override;

private:
    GP_REFLECT_ACCESS(Image);
    void PopulateRadial(const Rect& rect, float amount, UIGeometry& out) const;
    void PopulateSliced(const Rect& rect, UIGeometry& out) const;

    std::shared_ptr<Texture> m_sprite;
    Type m_type = Type::SIMPLE;
    FillMethod m_fillMethod = FillMethod::RADIAL_360;
    int m_fillOrigin = 0;
    float m_fillAmount = 1;
    bool m_fillClockwise = true;
    Vec4 m_border{0};           // sprite pixels: left, bottom, right, top
    float m_pixelsPerUnit = 1;  // sprite pixels per canvas unit
};

}  // namespace gp::ui
