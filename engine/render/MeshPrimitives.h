#pragma once
// Procedural meshes. The shared ones are made once and reused; the Create* functions make new
// meshes with other proportions.
#include <memory>

#include "engine/render/Mesh.h"

namespace gp {

struct Image;

class MeshPrimitives {
public:
    // 1 x 1 in the x-y plane, centred, facing -z (towards a camera that looks along +z).
    static const std::shared_ptr<Mesh>& Quad();
    // 1 x 1 x 1, centred.
    static const std::shared_ptr<Mesh>& Box();
    // Radius 0.5, height 2 along y, centred, with caps.
    static const std::shared_ptr<Mesh>& Cylinder();
    // Radius 0.5, centred.
    static const std::shared_ptr<Mesh>& Sphere();
    // Radius 0.5, height 2 along y end to end (a cylinder of height 1 between two half spheres),
    // centred: fingers, arms, handles.
    static const std::shared_ptr<Mesh>& Capsule();
    // A flat hexagonal glitter flake of diameter 1 in the x-y plane, facing -z; draw it with
    // culling off to see both sides.
    static const std::shared_ptr<Mesh>& Flake();
    // 10 x 10 in the x-z plane, centred, facing +y.
    static const std::shared_ptr<Mesh>& Plane();

    static std::shared_ptr<Mesh> CreateCylinder(float radius, float height, int segments);
    static std::shared_ptr<Mesh> CreateSphere(float radius, int segments, int rings);
    // `height` end to end, at least 2 * radius; `rings` per half sphere.
    static std::shared_ptr<Mesh> CreateCapsule(float radius, float height, int segments, int rings);
    // size x size in the x-z plane, facing +y, with `cells` squares along each side.
    static std::shared_ptr<Mesh> CreatePlane(float size, int cells);
    // The parts of Quad() where `image`, laid on it as Quad()'s UVs lay it, is not fully
    // transparent: square cells of `cellTexels` texels, each kept when a texel within `margin`
    // texels of it (what filtering reaches, across the edges as a repeating texture) has alpha. Blended
    // pictures that cover little of their quad then cost only what they cover (a software renderer pays for
    // every pixel drawn). An image without any transparent cell gives the whole quad; one without alpha
    // anywhere, an empty mesh.
    static std::shared_ptr<Mesh> CreateQuadOverAlpha(const Image& image, int cellTexels, int margin);
};

}  // namespace gp
