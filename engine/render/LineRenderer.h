#pragma once
// A line through a list of points, drawn as a flat strip that turns to face the camera. Its width
// follows a curve along the line's length (0 at the first point, 1 at the last) times a
// multiplier; its colour multiplies the material's. Points are in world space, or in the object's
// own space when m_useWorldSpace is off (then the line moves with the object).
//
//   { "type": "LineRenderer", "fields": { "m_positions": [[0, 0, 0], [1, 2, 0], [3, 2, 0]],
//       "m_widthCurve": [[0, 0.2], [1, 0.05]], "m_widthMultiplier": 1, "m_color": "#FFFFFF",
//       "m_useWorldSpace": true } }
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Curve.h"
#include "engine/render/RenderComponent.h"

namespace gp {

class Mesh;
class RenderQueue;
struct CameraView;

class LineRenderer : public RenderComponent {
public:
    LineRenderer();
    ~LineRenderer() override;

    int GetPositionCount() const { return static_cast<int>(m_positions.size()); }
    // New points start at the origin.
    void SetPositionCount(int count);
    // Throw IndexError outside [0, count).
    Vec3 GetPosition(int index) const;
    void SetPosition(int index, const Vec3& position);
    const std::vector<Vec3>& GetPositions() const { return m_positions; }
    void SetPositions(std::vector<Vec3> positions) { m_positions = std::move(positions); }

    const Curve& GetWidthCurve() const { return m_widthCurve; }
    void SetWidthCurve(Curve curve) { m_widthCurve = std::move(curve); }
    float GetWidthMultiplier() const { return m_widthMultiplier; }
    void SetWidthMultiplier(float m) { m_widthMultiplier = m; }
    // Sets the curve to run linearly from one width to the other (multiplier 1).
    void SetWidth(float start, float end);
    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    bool GetUseWorldSpace() const { return m_useWorldSpace; }
    void SetUseWorldSpace(bool on) { m_useWorldSpace = on; }

    // The points in world space.
    std::vector<Vec3> WorldPositions() const;
    // Builds the strip for `camera` and adds it to the queue; nothing for fewer than two points.
    void AddToQueue(RenderQueue& queue, const CameraView& camera) const;

    static const std::vector<LineRenderer*>& AllEnabled();
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Vec3> m_positions;
    Curve m_widthCurve{1.0f};
    float m_widthMultiplier = 1.0f;
    Color m_color = Color::White();
    bool m_useWorldSpace = true;
    std::shared_ptr<Mesh> m_strip;  // rebuilt for each camera that draws it
    int m_listSlot = -1;
    GP_REFLECT_ACCESS(LineRenderer);
};

}  // namespace gp
