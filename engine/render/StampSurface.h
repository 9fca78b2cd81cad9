#pragma once
// A flat rectangle on an object that instances are stamped onto: each instance is drawn once, as
// the main camera sees it at that moment, into a texture that the rectangle then shows every frame
// with the instances' own shading. What lies still on an object (glitter on paper) then costs one
// rectangle a frame, however many instances it holds, and rides the object when it moves.
//
// The rectangle lies in its object's frame: position and rotation, not scale. The texture's texels
// are the main camera's pixels at the first stamp after a Clear, so while neither the camera nor
// the object has moved since, the picture is the one drawing every instance would give; while the
// object moves, the stamps move with it as a picture printed on it (as the object turns away
// from the camera or towards it, they look a little smaller or larger than the instances would),
// and once it comes to rest somewhere else NeedsRestamp asks for them anew. Shading that depends
// on the light and the eye is done when the rectangle is drawn, so highlights still follow the
// light, the camera and the object.
//
// Software renderers pay for every pixel a mesh covers, even where it draws nothing, so the
// rectangle is drawn only over the cells of a grid (CELL_SIZE across) that stamped instances
// reach.
//
// Shaders: a stamped material's shader draws into the stamp in its variant with the keyword
// STAMP_WRITE, four floats a texel, the fourth at least 0.5 where an instance covers it (the
// stamp starts all zero). The surface is drawn as one mesh with the first stamped material in its
// variant STAMP_READ, which discards where no instance lies, in the render queue just before the
// opaque geometry, so that what it covers is depth-tested away whatever queue it draws in: the
// mesh's a_Tangent.xyz is the point's place on the stamp as clip x, y and w (x / w and y / w run
// -1 to 1 across the texture _StampTex). The stamped render data's layer is the surface's layer.
//
// Main thread. Stamps are drawn into the texture at the next scene pass.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/CameraView.h"
#include "engine/render/RenderMesh.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Behaviour.h"

namespace gp {

class Material;
class Mesh;
class RenderTarget;
class Texture;

class StampSurface : public Behaviour {
public:
    static constexpr const char* WRITE_KEYWORD = "STAMP_WRITE";
    static constexpr const char* READ_KEYWORD = "STAMP_READ";
    static constexpr const char* TEXTURE_PROPERTY = "_StampTex";
    // How far beyond each edge of the camera's picture the stamp reaches, in picture widths and
    // heights: what the camera cannot see when it stamps is kept that far.
    static constexpr float GUARD_BAND = 0.25f;
    static constexpr int MAX_TEXTURE_SIZE = 4096;
    static constexpr float CELL_SIZE = 0.25f;  // world units

    StampSurface();
    ~StampSurface() override;

    // The rectangle: its centre in the object's frame and its size along the frame's x and z.
    void SetRect(const Vec3& centre, const Vec2& size);
    const Vec3& GetCentre() const { return m_centre; }
    const Vec2& GetSize() const { return m_size; }

    // Whether stamps can be kept now: a GL context, a main camera, and the rectangle in front of
    // it, on an active object. When not, draw the instances some other way.
    bool CanStamp() const;
    // Instances at their world pose now. False (and nothing kept) when CanStamp() is false.
    bool Stamp(const RenderMesh& renderMesh, std::span<const InstanceData> instances);
    // Forgets every stamp; the next Stamp takes the main camera's view anew.
    void Clear();
    // The stamps no longer show what the instances would: a new GL context, another frame size or
    // a moved main camera, a stamped material changed, or the object moved and has come to rest
    // (still since the last frame, not where it was stamped). Clear and stamp everything again.
    bool NeedsRestamp() const;
    // Instances stamped since the last Clear.
    std::size_t StampCount() const { return m_count; }

    // Enabled on an active object, in no particular order.
    static const std::vector<StampSurface*>& AllEnabled();
    // The scene pass's batch source: draws what each enabled surface was given since the last
    // frame into its texture, then adds the surfaces that hold stamps to the queue.
    static void AddAllToQueue(RenderQueue& queue);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Batch {
        RenderMesh renderMesh;
        std::vector<InstanceData> instances;
    };
    // A material stamped since the last Clear: its revision then, and its STAMP_WRITE copy.
    struct StampedMaterial {
        std::shared_ptr<Material> source;
        std::uint64_t revision = 0;
        std::shared_ptr<Material> write;
    };

    Mat4 Frame() const;
    // The main camera's view, its pixels and the projection onto the stamp, from now on.
    bool TakeReference();
    bool SameView(const CameraView& view, const PixelRect& pixels) const;
    // Marks the cells that an instance of this radius at this world position covers on the stamp.
    void MarkCells(const Vec3& world, float radius, const Mat4& toLocal);
    void BuildMesh();
    StampedMaterial& Record(const std::shared_ptr<Material>& material);
    void DrawPending();
    void AddToQueue(RenderQueue& queue);

    Vec3 m_centre{0, 0, 0};
    Vec2 m_size{1, 1};
    int m_listSlot = -1;

    std::size_t m_count = 0;
    std::vector<Batch> m_pending;
    std::vector<StampedMaterial> m_materials;
    bool m_clearTexture = true;
    bool m_lost = false;  // the texture lost stamps (a new GL context) until the next Clear

    bool m_hasReference = false;
    CameraView m_referenceView;
    PixelRect m_referencePixels;
    Mat4 m_referenceFrame{1};
    Mat4 m_previousFrame{1};    // the frame when the last frame was drawn
    Mat4 m_stampProjection{1};  // the reference camera's, narrowed to the stamp's pixels
    Mat4 m_localToStamp{1};     // the rectangle's frame to clip coordinates of the stamp
    Vec3 m_eyeLocal{0, 0, 0};   // the reference camera in the rectangle's frame
    Vec3 m_forwardLocal{0, 0, 1};
    int m_width = 0, m_height = 0;
    std::uint64_t m_drawnGeneration = 0;  // GL context the texture was drawn in

    std::shared_ptr<RenderTarget> m_target;
    std::shared_ptr<Texture> m_texture;
    std::shared_ptr<Mesh> m_quad;
    int m_cellsX = 0, m_cellsZ = 0;
    std::vector<std::uint8_t> m_cells;  // row by row along z; 1 where an instance reaches
    bool m_meshDirty = false;
    std::shared_ptr<Material> m_readMaterial;
    int m_layer = 0;
    RenderQueue m_stampQueue;
    GP_REFLECT_ACCESS(StampSurface);
};

}  // namespace gp
