/*
 * Draws queued meshes through a camera into a render target, and runs the frame around that.
 * RenderFrame calls BeginFrame, then the registered passes by order, then EndFrame, which copies
 * the frame target to the window and swaps. Render culls and sorts the items, uploads instance
 * data once, then draws while skipping GL state that is already set. Settings, counters and GL
 * buffers live in one shared RendererState. The frame's clear is put off until the target is first
 * used, so code that touches it must make that clear first.
 */
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "engine/base/FrameStats.h"
#include "engine/base/Log.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/Window.h"
#include "engine/render/CameraView.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"

namespace gp {
namespace {

// What sorting needs for one item. `item` points into the RenderQueue being drawn, so an entry is
// of use only during that Render call.
struct Entry {
    int queue;
    float depth;
    const ShaderProgram* program;
    const RenderQueue::Item* item;
};

struct RendererState {
    RenderStats stats;
    MainLight light;
    float time = 0;
    RenderTarget frameTarget;
    bool frameClearPending = false;                             // BeginFrame's clear, not yet made
    std::map<int, std::pair<int, Renderer::FramePass>> passes;  // id -> (order, pass)
    int nextPassId = 1;
    unsigned instanceBuffer = 0;
    unsigned colorBuffer = 0;
    std::uint64_t generation = 0;
    std::vector<Entry> entries;  // reused between renders
};

RendererState& State() {
    static RendererState state;
    return state;
}

// Buffer names die with their context, so they are dropped without a delete call when the
// generation changes. Both buffers are reset together because they share one generation number;
// resetting just one would leave the other stale and unnoticed.
void ForgetDeadBuffers() {
    RendererState& s = State();
    if (s.generation != GraphicsDevice::Generation()) {
        s.instanceBuffer = 0;
        s.colorBuffer = 0;
        s.generation = GraphicsDevice::Generation();
    }
}

// Creates the buffer on first use in a context, so it needs a current one. The contents are filled
// by Render before any draw reads them.
unsigned InstanceBuffer() {
    ForgetDeadBuffers();
    RendererState& s = State();
    if (!s.instanceBuffer) glGenBuffers(1, &s.instanceBuffer);
    return s.instanceBuffer;
}

unsigned ColorBuffer() {
    ForgetDeadBuffers();
    RendererState& s = State();
    if (!s.colorBuffer) glGenBuffers(1, &s.colorBuffer);
    return s.colorBuffer;
}

void ApplyRenderState(const Material& m) {
    switch (m.GetBlendMode()) {
        case BlendMode::OPAQUE:
            glDisable(GL_BLEND);
            break;
        case BlendMode::ALPHA:
            glEnable(GL_BLEND);
            // Alpha has factors of its own so that coverage adds up. Drawing alpha 0.5 over an
            // opaque pixel gives 0.5 + 1 * 0.5 = 1; with the colour factors it would give 0.25 +
            // 0.5 = 0.75 and leave the target partly transparent.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::ADDITIVE:
            glEnable(GL_BLEND);
            // Adds colour scaled by source alpha and keeps the alpha already in the target.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
    switch (m.GetCullMode()) {
        case CullMode::OFF:
            glDisable(GL_CULL_FACE);
            break;
        case CullMode::BACK:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            break;
        case CullMode::FRONT:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            break;
    }
    // This mask also governs glClear, which is why the clearing code turns it back on first.
    glDepthMask(m.GetDepthWrite() ? GL_TRUE : GL_FALSE);
    if (m.GetDepthTest()) {
        glEnable(GL_DEPTH_TEST);
    } else {
        // With the test disabled GL writes no depth either, whatever the mask above says.
        glDisable(GL_DEPTH_TEST);
    }
}

const std::shared_ptr<Texture>& DefaultTextureFor(const Material& m, const std::string& name) {
    const ShaderProperty* p = m.GetShader() ? m.GetShader()->FindProperty(name) : nullptr;
    if (p && p->texture == DefaultTexture::NORMAL) return Texture::FlatNormal();
    if (p && p->texture == DefaultTexture::BLACK) return Texture::Black();
    return Texture::White();
}

// Sends the values for the material uniforms that the program lists. glUniform calls act on the
// program in use, so the caller must have called glUseProgram with this same program.
void ApplyMaterialUniforms(const ShaderProgram& program, const Material& m) {
    for (const ShaderProgram::MaterialUniform& u : program.MaterialUniforms()) {
        switch (u.kind) {
            case ShaderProgram::UniformKind::COLOR: {
                const Color c = m.GetColor(u.name);
                glUniform4f(u.location, c.r, c.g, c.b, c.a);
                break;
            }
            case ShaderProgram::UniformKind::FLOAT:
                glUniform1f(u.location, m.GetFloat(u.name));
                break;
            case ShaderProgram::UniformKind::TEXTURE: {
                // The local shared pointer keeps the texture alive until it is bound. Only the
                // texture is bound to its unit; the sampler uniform is not written here.
                std::shared_ptr<Texture> t = m.GetTexture(u.name);
                (t ? *t : *DefaultTextureFor(m, u.name)).Bind(u.textureUnit);
                break;
            }
            case ShaderProgram::UniformKind::OTHER:
                break;
        }
    }
}

// Points the per-instance attributes at one item's slice of the shared buffers. GL records these
// pointers in the bound vertex array, so the mesh must be bound first. A negative firstColor means
// that the item has no colours of its own.
void BindInstanceAttributes(std::uint32_t firstInstance, std::int64_t firstColor) {
    glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer());
    // The start is put into the pointers as a byte offset: firstInstance 10 begins at 10 *
    // sizeof(InstanceData), and the draw call itself still counts from 0.
    const std::size_t base = std::size_t(firstInstance) * sizeof(InstanceData);
    const auto attrib = [base](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<const void*>(base + offset));
        // A divisor of 1 moves on once per instance instead of once per vertex.
        glVertexAttribDivisor(index, 1);
    };
    attrib(4, 3, offsetof(InstanceData, position));
    attrib(5, 3, offsetof(InstanceData, scale));
    attrib(6, 4, offsetof(InstanceData, rotation));
    if (firstColor >= 0) {
        glBindBuffer(GL_ARRAY_BUFFER, ColorBuffer());
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Color),
                              reinterpret_cast<const void*>(std::size_t(firstColor) * sizeof(Color)));
        glVertexAttribDivisor(7, 1);
    } else {
        // A disabled array reads the current value, which is context state: set it every time.
        glDisableVertexAttribArray(7);
        glVertexAttrib4f(7, 1, 1, 1, 1);
    }
}

// Whether a mesh's box, taken to clip space by `toClip`, lies wholly beyond one plane of the view
// volume, so that drawing it would put no pixel on screen. Every shader places a vertex at its
// object-to-world position, so the mesh's own bounds are the bounds of what it draws. Tested in
// homogeneous coordinates, so corners behind the eye count right too.
bool OutsideView(const Mat4& toClip, const Bounds& b) {
    // Counts, for each of the six planes, how many box corners lie beyond it.
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: i = 5 (binary 101) takes max.x, min.y and max.z.
        const Vec4 p = toClip * Vec4(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                                     i & 4 ? b.max.z : b.min.z, 1.0f);
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    for (int n : outside) {
        // All eight corners must be beyond the same plane. With four past the left and four past
        // the right, the box may still cross the view, so it is kept.
        if (n == 8) return true;
    }
    return false;
}

}  // namespace

void Renderer::Render(const CameraView& camera, const RenderQueue& queue, RenderTarget& target) {
    RendererState& s = State();
    // The pending clear has to run before anything is drawn; made later, it would wipe this
    // camera's output.
    if (&target == &s.frameTarget) ClearFrameTargetIfPending();
    if (!GraphicsDevice::IsAvailable() || !target.Bind()) return;
    const PixelRect r = camera.PixelViewport(target.Width(), target.Height());
    // An empty viewport has nothing to draw, and its height of 0 would break the aspect ratio
    // below.
    if (r.width <= 0 || r.height <= 0) return;

    glViewport(r.x, r.y, r.width, r.height);
    // glClear ignores the viewport but obeys the scissor, so this keeps the clear inside the
    // camera's own rectangle and spares what other cameras drew.
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.width, r.height);
    // A depth mask left off would make the depth clear do nothing.
    glDepthMask(GL_TRUE);
    if (camera.clear == ClearMode::COLOR) {
        glClearColor(camera.background.r, camera.background.g, camera.background.b, camera.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clear == ClearMode::DEPTH_ONLY) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // Meshes are wound clockwise seen from the front; the view keeps that on screen.
    glFrontFace(GL_CW);
    // Lets a surface drawn again at exactly the same depth pass the test.
    glDepthFunc(GL_LEQUAL);

    const Mat4 view = camera.viewOverride.value_or(camera.ViewMatrix());
    const Mat4 projection =
        camera.projectionOverride.value_or(camera.ProjectionMatrix(float(r.width) / float(r.height)));
    const Mat4 viewProjection = projection * view;
    const Vec3 forward = camera.Forward();

    // Resolve programs, leave out what lies outside the view, and sort. A run of items with one
    // material resolves its program once.
    std::vector<Entry>& entries = s.entries;
    // Clearing keeps the vector's capacity, so later renders seldom need to allocate.
    entries.clear();
    entries.reserve(queue.Items().size());
    const Material* lastMaterial = nullptr;
    bool lastInstanced = false;
    const ShaderProgram* lastProgram = nullptr;
    bool anyInstanced = false;
    bool anyColored = false;
    for (const RenderQueue::Item& item : queue.Items()) {
        if (!item.mesh || !item.material) continue;
        if (!(camera.cullingMask & RenderLayers::Mask(item.layer))) continue;
        // Instanced items skip this test, since their instances are placed by their own data and
        // not by item.model.
        if (!item.instanced && OutsideView(viewProjection * item.model, item.mesh->GetBounds())) {
            s.stats.culled += 1;
            continue;
        }
        // The program depends on both the material and whether it is instanced, so a change in
        // either looks it up again. A null result is remembered too, and the rest of that run is
        // skipped by the check below.
        if (item.material != lastMaterial || item.instanced != lastInstanced) {
            lastMaterial = item.material;
            lastInstanced = item.instanced;
            lastProgram = item.material->Program(item.instanced);
        }
        if (!lastProgram) continue;
        const int q = item.material->GetRenderQueue();
        // An instanced item is sorted as a whole by its first instance. For others, column 3 of
        // the model matrix is the position.
        const Vec3 at = item.instanced ? queue.Instances()[item.firstInstance].position : Vec3(item.model[3]);
        // Distance along the view direction, not straight-line distance: from the origin looking
        // down (0, 0, -1), an item at (3, 0, -5) has depth 5.
        const float depth = glm::dot(at - camera.position, forward);
        anyInstanced |= item.instanced;
        anyColored |= item.firstColor >= 0;
        entries.push_back({q, depth, lastProgram, &item});
    }
    // Both entries are in the same queue once depth is compared, so they fall on the same side of
    // the 2500 limit: queue 2499 sorts front to back, 2500 back to front. Blended items at equal
    // depth keep the order in which they were queued, because the sort is stable.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        // Blended: back to front, so that each blends over what lies behind it. Opaque: front to
        // back, so that what is hidden fails the depth test before it is shaded (a software
        // renderer pays for every pixel shaded); the order is then the same from run to run.
        if (a.queue >= RENDER_QUEUE_TRANSPARENT - 500) return a.depth > b.depth;
        if (a.depth != b.depth) return a.depth < b.depth;
        if (a.program != b.program) return a.program < b.program;
        if (a.item->material != b.item->material) return a.item->material < b.item->material;
        return a.item->mesh < b.item->mesh;
    });

    // All instances go up in one upload, and each item then reads its own slice by offset. Without
    // instanced items the buffer is left alone.
    if (anyInstanced) {
        glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer());
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(queue.Instances().size() * sizeof(InstanceData)),
                     queue.Instances().data(), GL_STREAM_DRAW);
    }
    if (anyColored) {
        glBindBuffer(GL_ARRAY_BUFFER, ColorBuffer());
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(queue.Colors().size() * sizeof(Color)),
                     queue.Colors().data(), GL_STREAM_DRAW);
    }

    // These four track what GL currently has set, so they must change together with it. They start
    // empty because nothing is assumed about state left by earlier code.
    const ShaderProgram* program = nullptr;
    const Material* material = nullptr;
    const Mesh* mesh = nullptr;
    bool mirrored = false;
    for (const Entry& e : entries) {
        const RenderQueue::Item& item = *e.item;
        if (e.program != program) {
            program = e.program;
            material = nullptr;  // uniform values belong to the program
            glUseProgram(program->Handle());
            const ShaderProgram::Builtins& b = program->BuiltinLocations();
            // A location below 0 means that the program has no such uniform.
            if (b.view >= 0) glUniformMatrix4fv(b.view, 1, GL_FALSE, &view[0][0]);
            if (b.projection >= 0) glUniformMatrix4fv(b.projection, 1, GL_FALSE, &projection[0][0]);
            if (b.viewProjection >= 0)
                glUniformMatrix4fv(b.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
            if (b.cameraPosition >= 0)
                glUniform3f(b.cameraPosition, camera.position.x, camera.position.y, camera.position.z);
            if (b.lightDirection >= 0) {
                // Normalised here, so SetMainLight takes a direction of any length above zero.
                const Vec3 d = glm::normalize(s.light.direction);
                glUniform3f(b.lightDirection, d.x, d.y, d.z);
            }
            if (b.lightColor >= 0)
                glUniform3f(b.lightColor, s.light.color.r * s.light.intensity,
                            s.light.color.g * s.light.intensity, s.light.color.b * s.light.intensity);
            if (b.ambient >= 0)
                glUniform3f(b.ambient, s.light.ambient.r, s.light.ambient.g, s.light.ambient.b);
            if (b.time >= 0) glUniform1f(b.time, s.time);
        }
        if (item.material != material) {
            material = item.material;
            ApplyRenderState(*material);
            ApplyMaterialUniforms(*program, *material);
        }
        // Instanced items bind every time, even for the same mesh. If Bind fails, `mesh` becomes
        // null, so the next item with that mesh tries again instead of drawing without it.
        if (item.mesh != mesh || item.instanced) {
            mesh = item.mesh->Bind() ? item.mesh : nullptr;
            if (!mesh) continue;
        }
        const GLsizei indexCount = GLsizei(mesh->Indices().size());
        if (item.instanced) {
            // A mirrored item drawn before this one may have left the winding at GL_CCW.
            if (mirrored) {
                mirrored = false;
                glFrontFace(GL_CW);
            }
            BindInstanceAttributes(item.firstInstance, item.firstColor);
            glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr,
                                    GLsizei(item.instanceCount));
            s.stats.instances += item.instanceCount;
            // Widened before multiplying: 100000 triangles times 50000 instances is 5000000000,
            // more than 32 bits hold.
            s.stats.triangles += (long long)mesh->TriangleCount() * item.instanceCount;
        } else {
            const ShaderProgram::Builtins& b = program->BuiltinLocations();
            // Mirroring turns the winding over; the front faces stay the ones to keep.
            const bool flip = glm::determinant(glm::mat3(item.model)) < 0;
            // A scale of (-1, 1, 1) has determinant -1 and switches to GL_CCW; (-1, -1, 1) has
            // determinant 1 and does not. GL is called only when this differs from the last draw.
            if (flip != mirrored) {
                mirrored = flip;
                glFrontFace(mirrored ? GL_CCW : GL_CW);
            }
            if (b.model >= 0) glUniformMatrix4fv(b.model, 1, GL_FALSE, &item.model[0][0]);
            if (b.normalMatrix >= 0) {
                // The inverse transpose keeps normals at right angles to surfaces under uneven
                // scale. With scale (2, 1, 1), tangent (1, -1, 0) becomes (2, -1, 0) and normal
                // (1, 1, 0) becomes (0.5, 1, 0); their dot product is still 0.
                const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(item.model)));
                glUniformMatrix3fv(b.normalMatrix, 1, GL_FALSE, &n[0][0]);
            }
            glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
            s.stats.instances += 1;
            s.stats.triangles += (long long)mesh->TriangleCount();
        }
        s.stats.drawCalls += 1;
    }
    // Unbound so that later attribute or index buffer calls can't alter the last mesh's vertex
    // array. Winding, scissor and depth mask are also put back; blending, culling, depth test and
    // the program stay as the last item left them.
    glBindVertexArray(0);
    glFrontFace(GL_CW);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
}

// Makes the pending clear before handing the target out, because the caller may draw into it or
// read it.
RenderTarget& Renderer::FrameTarget() {
    ClearFrameTargetIfPending();
    return State().frameTarget;
}

void Renderer::BeginFrame(int width, int height) {
    // Comes before the availability check, so the counters start from zero even when rendering is
    // off. Light and time are not reset and carry over between frames.
    ResetStats();
    if (!GraphicsDevice::IsAvailable()) return;
    // If either size is not positive, both are replaced by the window's.
    if (width <= 0 || height <= 0) {
        width = Window::DrawableWidth();
        height = Window::DrawableHeight();
    }
    State().frameTarget.Resize(width, height);
    // Cleared when something first draws into it (or reads it), not here: a pass that first draws
    // into a texture of its own (new stamps) then does not make the software renderer rasterise a
    // frame that holds only the clear, store it, and load it back for the scene.
    State().frameClearPending = true;
}

void Renderer::ClearFrameTargetIfPending() {
    RendererState& s = State();
    if (!s.frameClearPending || !GraphicsDevice::IsAvailable()) return;
    // Lowered before Bind, so a target that can't be built is not tried again through here until
    // the next BeginFrame.
    s.frameClearPending = false;
    RenderTarget& t = s.frameTarget;
    if (!t.Bind()) return;
    // A scissor, or a depth mask turned off, left by earlier drawing would make this clear
    // incomplete.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, t.Width(), t.Height());
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::EndFrame() {
    if (!GraphicsDevice::IsAvailable() || !Window::HasGraphics()) return;
    // If no pass drew anything, this makes the window show black instead of the previous frame.
    ClearFrameTargetIfPending();
    RenderTarget& t = State().frameTarget;
    // Zero when the target could not be built; the buffers are still swapped.
    if (t.Framebuffer()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.Framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The scissor would clip the copy as well. The copy stretches if the frame and the window
        // differ in size, and takes colour only.
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, t.Width(), t.Height(), 0, 0, Window::DrawableWidth(),
                          Window::DrawableHeight(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    Window::SwapBuffers();
}

void Renderer::RenderFrame() {
    BeginFrame();
    // Copied, so a pass may add or remove passes.
    std::vector<std::pair<int, FramePass>> passes;
    // The map is walked by id, which is the order of adding, and the stable sort keeps that order
    // for ties: orders 10, 0, 10 run as second, first, third. A pass removed by another during the
    // frame still runs this once.
    for (const auto& [id, p] : State().passes) passes.push_back(p);
    std::stable_sort(passes.begin(), passes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, pass] : passes) {
        const bool timed = order >= UI_PASS_ORDER && FrameStats::Enabled();
        const auto start = std::chrono::steady_clock::now();
        try {
            // Handed over without the pending clear, which Render makes when it draws here. A pass
            // that uses its own GL calls should get the target from FrameTarget(), or the later
            // clear would erase its work.
            pass(State().frameTarget);
        } catch (const std::exception& ex) {
            Log::Error(Str("render pass failed: ", ex.what()));
        }
        if (timed) {
            FrameStats::AddUiDrawing(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    EndFrame();
}

// The id comes from a counter that only goes up, so the id of a removed pass is not handed out
// again. Passes with equal order run in the order they were added.
int Renderer::AddFramePass(int order, FramePass pass) {
    const int id = State().nextPassId++;
    State().passes[id] = {order, std::move(pass)};
    return id;
}

// An id that is not registered is ignored.
void Renderer::RemoveFramePass(int id) { State().passes.erase(id); }

bool Renderer::SaveScreenshot(const std::filesystem::path& path, std::string* error) {
    if (!GraphicsDevice::IsAvailable()) {
        if (error) *error = "rendering is off, so there is no frame to save";
        return false;
    }
    // Without this, a screenshot taken right after BeginFrame would hold the previous frame's
    // pixels.
    ClearFrameTargetIfPending();
    RenderTarget& t = State().frameTarget;
    if (!t.Framebuffer()) {
        if (error) *error = "no frame has been rendered yet";
        return false;
    }
    return t.ReadPixels().SavePng(path, error);
}

// Refers to the live counters, which change with each Render and go back to zero at BeginFrame;
// copy them to keep a frame's numbers.
const RenderStats& Renderer::Stats() { return State().stats; }
void Renderer::ResetStats() { State().stats = {}; }
void Renderer::SetMainLight(const MainLight& light) { State().light = light; }
const MainLight& Renderer::GetMainLight() { return State().light; }
void Renderer::SetTime(float seconds) { State().time = seconds; }

}  // namespace gp
