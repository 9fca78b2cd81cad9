/*
 * Keeps a picture of mesh instances laid on a rectangle, so that they are drawn into a texture
 * once and then shown by one flat mesh. The first Stamp fixes a reference: the main camera's view,
 * the object's frame and a projection narrowed to the rectangle. Stamp only marks the covered
 * cells and queues instances; AddToQueue later draws the queued ones over those already in the
 * texture and adds the mesh that shows it. NeedsRestamp tells when the picture no longer fits the
 * view, the materials or the resting place of the object, and Clear drops the reference so that
 * the next Stamp takes a new one.
 */
#include "engine/render/StampSurface.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/EnabledList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderState.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Transform.h"

namespace gp {
namespace {

// The rectangle's corners in its object's frame, in the order the quad's vertices take them.
std::array<Vec3, 4> Corners(const Vec3& centre, const Vec2& size) {
    // The size's y runs along z: a size of 4 by 2 reaches 2 either way in x and 1 in z.
    const float x = size.x * 0.5f, z = size.y * 0.5f;
    return {centre + Vec3(-x, 0, -z), centre + Vec3(-x, 0, z), centre + Vec3(x, 0, z),
            centre + Vec3(x, 0, -z)};
}

bool NearlyEqual(const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // The tolerance is absolute for small entries and relative for large ones: 0.00001 for
            // an entry of 0.5, but 0.002 for one of 200.
            if (std::abs(a[c][r] - b[c][r]) > 1e-5f * std::max(1.0f, std::abs(a[c][r]))) return false;
        }
    }
    return true;
}

Mat4 ProjectionOf(const CameraView& view, const PixelRect& pixels) {
    // The height must not be zero; CanStamp turns such a picture away before a reference is taken.
    return view.ProjectionMatrix(float(pixels.width) / float(pixels.height));
}

}  // namespace

StampSurface::StampSurface() = default;
StampSurface::~StampSurface() = default;

void StampSurface::SetRect(const Vec3& centre, const Vec2& size) {
    if (centre == m_centre && size == m_size) return;
    m_centre = centre;
    m_size = size;
    // The cells, the projection and the texture all derive from the rectangle, so none of the old
    // stamps fit a new one.
    Clear();
}

const std::vector<StampSurface*>& StampSurface::AllEnabled() { return EnabledList<StampSurface>::Items(); }
void StampSurface::OnEnable() { EnabledList<StampSurface>::Add(this, m_listSlot); }
void StampSurface::OnDisable() { EnabledList<StampSurface>::Remove(m_listSlot); }

// Position and rotation only: the object's scale is left out, so the rectangle and its cells keep
// their size when the object is scaled.
Mat4 StampSurface::Frame() const {
    const Transform* t = GetTransform();
    return glm::translate(Mat4(1), t->GetPosition()) * glm::mat4_cast(t->GetRotation());
}

bool StampSurface::CanStamp() const {
    if (!GraphicsDevice::IsAvailable() || !IsActiveAndEnabled()) return false;
    const Camera* camera = Camera::Main();
    if (!camera) return false;
    const PixelRect pixels = camera->GetPixelRect();
    if (pixels.width <= 0 || pixels.height <= 0) return false;
    const CameraView view = camera->GetView();
    const Mat4 toClip = ProjectionOf(view, pixels) * view.ViewMatrix() * Frame();
    // Every corner in front of the camera, or the stamp's projection would fold over.
    for (const Vec3& corner : Corners(m_centre, m_size)) {
        // For a perspective camera w is the depth along its view direction. With a near plane at
        // 0.3, a corner less than 0.15 ahead refuses the stamp.
        if ((toClip * Vec4(corner, 1)).w < view.nearClip * 0.5f) return false;
    }
    return true;
}

// Relies on CanStamp having passed, as the camera is used without a null check and the corners are
// divided by w. When it returns false, m_hasReference stays unset and the next Stamp tries again.
bool StampSurface::TakeReference() {
    const Camera* camera = Camera::Main();
    m_referenceView = camera->GetView();
    m_referencePixels = camera->GetPixelRect();
    m_referenceFrame = Frame();
    m_previousFrame = m_referenceFrame;
    const PixelRect& px = m_referencePixels;
    const Mat4 projection = ProjectionOf(m_referenceView, px);
    const Mat4 toClip = projection * m_referenceView.ViewMatrix() * m_referenceFrame;

    // The rectangle's bounds in pixels of the camera's picture, widened to whole pixels so that
    // texels and pixels coincide, and cut at the guard band.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec3& corner : Corners(m_centre, m_size)) {
        const Vec4 c = toClip * Vec4(corner, 1);
        const float px_ = float(px.x) + (c.x / c.w + 1) * 0.5f * float(px.width);
        const float py_ = float(px.y) + (c.y / c.w + 1) * 0.5f * float(px.height);
        x0 = std::min(x0, px_), x1 = std::max(x1, px_), y0 = std::min(y0, py_), y1 = std::max(y1, py_);
    }
    const float gx = GUARD_BAND * float(px.width), gy = GUARD_BAND * float(px.height);
    x0 = std::floor(std::max(x0, float(px.x) - gx));
    y0 = std::floor(std::max(y0, float(px.y) - gy));
    x1 = std::ceil(std::min(x1, float(px.x + px.width) + gx));
    y1 = std::ceil(std::min(y1, float(px.y + px.height) + gy));
    // Cutting at the guard band leaves x1 below x0 for a rectangle wholly beyond it, and this
    // catches that too.
    if (x1 - x0 < 1 || y1 - y0 < 1) return false;
    // Only the texel count is capped. The projection below still spans the whole area, so beyond
    // the cap a texel covers more than one pixel.
    m_width = std::min(int(x1 - x0), MAX_TEXTURE_SIZE);
    m_height = std::min(int(y1 - y0), MAX_TEXTURE_SIZE);

    // Clip coordinates of the camera, moved and scaled so that those pixels span -1 to 1.
    const auto ndc = [](float p, int origin, int size) { return (p - float(origin)) / float(size) * 2 - 1; };
    const float nx0 = ndc(x0, px.x, px.width), nx1 = ndc(x1, px.x, px.width);
    const float ny0 = ndc(y0, px.y, px.height), ny1 = ndc(y1, px.y, px.height);
    // Maps nx0 to -1 and nx1 to 1. For 0 and 0.5 the scale is 4 and the offset -1, so 0 gives -1
    // and 0.5 gives 1. The offset sits in the column multiplied by w, so it holds after the
    // perspective divide.
    Mat4 narrow(1);
    narrow[0][0] = 2 / (nx1 - nx0);
    narrow[3][0] = -(nx0 + nx1) / (nx1 - nx0);
    narrow[1][1] = 2 / (ny1 - ny0);
    narrow[3][1] = -(ny0 + ny1) / (ny1 - ny0);
    m_stampProjection = narrow * projection;

    m_localToStamp = m_stampProjection * m_referenceView.ViewMatrix() * m_referenceFrame;
    const Mat4 toLocal = glm::inverse(m_referenceFrame);
    m_eyeLocal = Vec3(toLocal * Vec4(m_referenceView.position, 1));
    // A w of 0 turns the direction without moving it, where the eye position above needs the
    // translation as well.
    m_forwardLocal = Vec3(toLocal * Vec4(m_referenceView.Forward(), 0));
    // Rounded up, so the last cell may hang over the edge; BuildMesh trims it. A width of 2.5
    // cells gives 3.
    m_cellsX = std::max(1, int(std::ceil(m_size.x / CELL_SIZE)));
    m_cellsZ = std::max(1, int(std::ceil(m_size.y / CELL_SIZE)));
    m_cells.assign(std::size_t(m_cellsX) * std::size_t(m_cellsZ), 0);
    m_meshDirty = true;
    m_hasReference = true;
    return true;
}

void StampSurface::MarkCells(const Vec3& world, float radius, const Mat4& toLocal) {
    // Where the reference camera's ray through the instance meets the rectangle's plane, and how
    // far its picture reaches there: further where the ray meets the plane at a slant.
    const Vec3 p = Vec3(toLocal * Vec4(world, 1));
    const Vec3 ray = m_referenceView.orthographic ? m_forwardLocal : p - m_eyeLocal;
    // A ray almost parallel to the plane has no usable meeting point, so the instance marks
    // nothing.
    if (std::abs(ray.y) < 1e-6f * glm::length(ray)) return;
    const float t = (m_centre.y - p.y) / ray.y;
    const Vec3 hit = p + t * ray;
    const float slant = glm::length(ray) / std::abs(ray.y);
    // With the eye at height 10, the instance at 2 and the plane at 0, t is -2 / -8 = 0.25. The
    // plane lies 1.25 times as far along the ray as the instance, so its picture is 1.25 times as
    // wide there. Orthographic rays are parallel and do not spread.
    const float reach = radius * slant * (m_referenceView.orthographic ? 1.0f : std::abs(1 + t));
    const float x0 = m_centre.x - m_size.x * 0.5f, z0 = m_centre.z - m_size.y * 0.5f;
    // Clamped to the grid. An instance whose reach misses the rectangle ends with the first cell
    // above the last, and the loops do not run.
    const int cx0 = std::max(0, int(std::floor((hit.x - reach - x0) / CELL_SIZE)));
    const int cx1 = std::min(m_cellsX - 1, int(std::floor((hit.x + reach - x0) / CELL_SIZE)));
    const int cz0 = std::max(0, int(std::floor((hit.z - reach - z0) / CELL_SIZE)));
    const int cz1 = std::min(m_cellsZ - 1, int(std::floor((hit.z + reach - z0) / CELL_SIZE)));
    for (int z = cz0; z <= cz1; ++z) {
        for (int x = cx0; x <= cx1; ++x) {
            std::uint8_t& cell = m_cells[std::size_t(z) * std::size_t(m_cellsX) + std::size_t(x)];
            // Only a newly covered cell calls for a new mesh; stamping on covered ground keeps the
            // present one.
            m_meshDirty |= cell == 0;
            cell = 1;
        }
    }
}

void StampSurface::BuildMesh() {
    // One quad for each run of marked cells along x; each corner carries its place on the stamp,
    // for the projective lookup.
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    const float x0 = m_centre.x - m_size.x * 0.5f, z0 = m_centre.z - m_size.y * 0.5f;
    const float xEnd = m_centre.x + m_size.x * 0.5f, zEnd = m_centre.z + m_size.y * 0.5f;
    const auto corner = [&](float x, float z) {
        Vertex v;
        const Vec3 local(std::min(x, xEnd), m_centre.y, std::min(z, zEnd));
        // Relative to the centre; AddToQueue puts the centre back through the matrix.
        v.position = local - m_centre;
        v.normal = Vec3(0, 1, 0);
        const Vec4 c = m_localToStamp * Vec4(local, 1);
        // Stored before the divide: x, y and w vary linearly across a quad but x / w does not, so
        // dividing at the corners would bend the picture in perspective.
        v.tangent = Vec4(c.x, c.y, c.w, 0);
        vertices.push_back(v);
    };
    for (int z = 0; z < m_cellsZ; ++z) {
        const std::uint8_t* row = &m_cells[std::size_t(z) * std::size_t(m_cellsX)];
        // A row marked 0 1 1 0 1 gives two quads, one over cells 1 and 2 and one over cell 4.
        // Unmarked cells get no geometry.
        for (int x = 0; x < m_cellsX;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < m_cellsX && row[end]) ++end;
            const std::uint32_t first = std::uint32_t(vertices.size());
            const float za = z0 + float(z) * CELL_SIZE, zb = z0 + float(z + 1) * CELL_SIZE;
            const float xa = x0 + float(x) * CELL_SIZE, xb = x0 + float(end) * CELL_SIZE;
            corner(xa, za), corner(xa, zb), corner(xb, zb), corner(xb, za);
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + i);
            x = end;
        }
    }
    if (!m_quad) m_quad = std::make_shared<Mesh>("Stamp surface");
    m_quad->SetGeometry(std::move(vertices), std::move(indices));
    m_meshDirty = false;
}

bool StampSurface::SameView(const CameraView& view, const PixelRect& pixels) const {
    // Comparing the pixels first also keeps an empty picture from reaching the division in
    // ProjectionOf.
    return pixels == m_referencePixels && NearlyEqual(view.ViewMatrix(), m_referenceView.ViewMatrix()) &&
           NearlyEqual(ProjectionOf(view, pixels), ProjectionOf(m_referenceView, m_referencePixels));
}

StampSurface::StampedMaterial& StampSurface::Record(const std::shared_ptr<Material>& material) {
    for (StampedMaterial& m : m_materials) {
        if (m.source == material) return m;
    }
    // The revision is the one at the material's first stamp and is not renewed by later ones, so a
    // change in between still shows in NeedsRestamp.
    m_materials.push_back({material, material->Revision(), nullptr});
    return m_materials.back();
}

// False means nothing was queued and the caller's instances are not on the surface. An empty span
// returns true, though it may already have fixed the reference.
bool StampSurface::Stamp(const RenderMesh& renderMesh, std::span<const InstanceData> instances) {
    if (!CanStamp() || !renderMesh.mesh || !renderMesh.material) return false;
    if (!m_hasReference && !TakeReference()) return false;
    if (instances.empty()) return true;
    if (m_materials.empty()) m_layer = renderMesh.layer;
    Record(renderMesh.material);
    const Bounds& b = renderMesh.mesh->GetBounds();
    // Radius of a sphere about the mesh's origin, not its middle, so it holds however an instance
    // is turned. Bounds from (-1, 0, -1) to (2, 2, 1) give the length of (2, 2, 1), which is 3.
    const float meshRadius = glm::length(glm::max(glm::abs(b.min), glm::abs(b.max)));
    // Instances are placed on the stamp as they lie relative to the rectangle now.
    const Mat4 toLocal = glm::inverse(Frame());
    for (const InstanceData& i : instances) {
        const Vec3 s = glm::abs(i.scale);
        MarkCells(i.position, meshRadius * std::max(s.x, std::max(s.y, s.z)), toLocal);
    }
    // Joined only with the newest batch, so batches keep the order in which they were stamped.
    if (m_pending.empty() || !(m_pending.back().renderMesh == renderMesh))
        m_pending.push_back({renderMesh, {}});
    std::vector<InstanceData>& out = m_pending.back().instances;
    out.insert(out.end(), instances.begin(), instances.end());
    m_count += instances.size();
    return true;
}

// Keeps the render target and the mesh for reuse. The texture is only flagged here and is wiped by
// the next DrawPending.
void StampSurface::Clear() {
    m_count = 0;
    m_pending.clear();
    m_materials.clear();
    m_readMaterial.reset();
    m_hasReference = false;
    m_clearTexture = true;
    m_lost = false;
}

bool StampSurface::NeedsRestamp() const {
    if (m_count == 0 || !m_hasReference) return false;
    // A generation of 0 means nothing has been drawn yet, so there is nothing to lose.
    if (m_lost || (m_drawnGeneration != 0 && m_drawnGeneration != GraphicsDevice::Generation())) return true;
    for (const StampedMaterial& m : m_materials) {
        if (m.source->Revision() != m.revision) return true;
    }
    // Moved since the stamps were taken and now at rest: the stamps can show it exactly again.
    const Mat4 frame = Frame();
    // While the object moves this stays false and the old picture travels with it. The previous
    // frame is the one stored by AddToQueue, so ask before that call: afterwards the two match
    // even in motion.
    if (NearlyEqual(frame, m_previousFrame) && !NearlyEqual(frame, m_referenceFrame)) return true;
    const Camera* camera = Camera::Main();
    return camera && !SameView(camera->GetView(), camera->GetPixelRect());
}

void StampSurface::DrawPending() {
    if (!m_target) {
        m_target = std::make_shared<RenderTarget>(RenderTarget::ColorFormat::RGBA32F);
        m_texture = Texture::OfRenderTarget(m_target, "Stamp surface");
    }
    // A new reference may have a different size, and the resized target has to start empty.
    if (m_target->Width() != m_width || m_target->Height() != m_height) {
        m_target->Resize(m_width, m_height);
        m_clearTexture = true;
    }
    if (m_drawnGeneration != GraphicsDevice::Generation()) {
        // What was drawn went with the old context.
        m_lost = m_drawnGeneration != 0;
        m_clearTexture = true;
    }
    // On failure the pending instances and the clear flag are kept for another try.
    if (!m_target->Bind()) return;
    if (m_clearTexture) {
        // glClear obeys the scissor box and the depth mask, and earlier drawing may have left
        // either one set.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_clearTexture = false;
    }
    m_drawnGeneration = GraphicsDevice::Generation();
    if (m_pending.empty()) return;

    m_stampQueue.Clear();
    for (const Batch& b : m_pending) {
        StampedMaterial& m = Record(b.renderMesh.material);
        if (!m.write) {
            // The keyword goes on a copy so that the caller's material still draws normally. The
            // copy is reused until Clear.
            m.write = m.source->Clone();
            m.write->EnableKeyword(WRITE_KEYWORD);
        }
        m_stampQueue.AddInstanced(RenderMesh{b.renderMesh.mesh, m.write, 0}, b.instances);
    }
    // Drawn as the reference camera saw the rectangle: where the object has moved since, the
    // instances are carried back with it.
    CameraView view = m_referenceView;
    view.viewport = {};
    // Earlier stamps must survive, as only the new instances are drawn. The layer of 0 given above
    // does not matter, since the mask takes every layer.
    view.clear = ClearMode::NOTHING;
    view.cullingMask = RenderLayers::EVERYTHING;
    // If the object stood at x = 0 for the reference and is at 3 now, an instance at 5 is drawn at
    // 2, its place relative to the rectangle.
    view.viewOverride = m_referenceView.ViewMatrix() * m_referenceFrame * glm::inverse(Frame());
    view.projectionOverride = m_stampProjection;
    Renderer::Render(view, m_stampQueue, *m_target);
    m_stampQueue.Clear();
    m_pending.clear();
}

void StampSurface::AddToQueue(RenderQueue& queue) {
    // Stored even without a reference, and on every call, so that NeedsRestamp can tell a moving
    // object from one at rest.
    m_previousFrame = Frame();
    if (!m_hasReference) return;
    // Runs with nothing pending too, when the texture must be wiped or made again in a new
    // context.
    if (!m_pending.empty() || m_clearTexture || m_drawnGeneration != GraphicsDevice::Generation()) {
        DrawPending();
    }
    if (m_count == 0 || m_materials.empty() || m_drawnGeneration != GraphicsDevice::Generation()) return;
    if (m_meshDirty) BuildMesh();
    if (!m_readMaterial) {
        m_readMaterial = m_materials.front().source->Clone();
        m_readMaterial->EnableKeyword(READ_KEYWORD);
        m_readMaterial->SetTexture(TEXTURE_PROPERTY, m_texture);
        // One below the geometry queue, so the surface is drawn ahead of the materials in it.
        m_readMaterial->SetRenderQueue(RENDER_QUEUE_GEOMETRY - 1);
    }
    // Uses the frame of now, not the reference, so the stamps follow the object until they are
    // taken again.
    queue.Add(*m_quad, *m_readMaterial, Frame() * glm::translate(Mat4(1), m_centre), m_layer);
}

void StampSurface::AddAllToQueue(RenderQueue& queue) {
    if (!GraphicsDevice::IsAvailable()) return;
    for (StampSurface* s : AllEnabled()) s->AddToQueue(queue);
}

}  // namespace gp

GP_REFLECT(gp::StampSurface) {
    t.Base<gp::Behaviour>();
    // Only the rectangle is reflected; the stamps and their reference are working state that Stamp
    // builds up.
    t.Field("m_centre", &gp::StampSurface::m_centre);
    t.Field("m_size", &gp::StampSurface::m_size);
}
