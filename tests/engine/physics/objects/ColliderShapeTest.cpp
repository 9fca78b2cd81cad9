// Where a collider's shape lies: the object's pose and world scale, the collider's centre, size
// and axis, for the 3D and the flat colliders.
#include <functional>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/physics/objects/ObjectPhysicsTest.h"

using namespace gp;
using namespace gp::test;

namespace {

using ColliderShapeTest = ObjectPhysicsTest;

// A collider to build and the world box it must report. The object is made when the case runs, not
// when the table is filled, so each make() needs the engine that the fixture has started.
struct BoundsCase {
    const char* name;
    std::function<Bounds()> make;
    Vec3 min, max;
};

}  // namespace

// The expected boxes are worked out by hand from unit defaults: a box of side 1, and a radius of
// 0.5 for spheres, capsules and circles.
TEST_F(ColliderShapeTest, WorldBoundsTakeThePoseTheWorldScaleAndTheCollidersOwnPlacement) {
    const float r2 = 0.70710678f;
    const BoundsCase cases[] = {
        {"box: size and centre scaled per axis",
         [] {
             // Half extents are size times scale over two, (2, 1.5, 1). The centre offset is
             // scaled too, 1 * 3 = 3 along y, which puts the middle at (1, 3, 0).
             auto* c = Make("box", {1, 0, 0}, {2, 3, 0.5f})->AddComponent<BoxCollider>();
             c->SetSize({2, 1, 4});
             c->SetCenter({0, 1, 0});
             return c->GetBounds();
         },
         {-1, 1.5f, -1},
         {3, 4.5f, 1}},
        {"box: turned 45 degrees about y",
         [] {
             // Seen along x or z, the turned unit square reaches half its diagonal, 0.5 * sqrt(2)
             // = 0.7071, while y keeps its 0.5.
             return Make("box", {0, 0, 0}, Vec3(1), EulerDegrees(0, 45, 0))
                 ->AddComponent<BoxCollider>()
                 ->GetBounds();
         },
         {-r2, -0.5f, -r2},
         {r2, 0.5f, r2}},
        {"sphere: the largest scale sets the radius",
         [] {
             // The radius is 0.5 * 4 = 2 on all axes, but the centre offset takes the scale of its
             // own axis, 1 * 1, so x runs from -1 to 3.
             auto* c = Make("sphere", {0, 0, 0}, {1, 4, 2})->AddComponent<SphereCollider>();
             c->SetCenter({1, 0, 0});
             return c->GetBounds();
         },
         {-1, -2, -2},
         {3, 2, 2}},
        {"capsule along z: height from z, radius from the larger of x and y",
         [] {
             // The x scale of 2 widens the radius to 1 and leaves the length alone: the height of
             // 4 takes the z scale of 1 and reaches 2 each way.
             auto* c = Make("capsule", {0, 0, 0}, {2, 1, 1})->AddComponent<CapsuleCollider>();
             c->SetHeight(4);
             c->SetDirection(CapsuleCollider::Direction::Z);
             return c->GetBounds();
         },
         {-1, -1, -2},
         {1, 1, 2}},
        {"capsule along x on an object turned onto z",
         [] {
             // The capsule's own x axis ends up along world z, so the half height of 1.5 shows in
             // z and the radius in x and y.
             auto* c =
                 Make("capsule", {0, 0, 0}, Vec3(1), EulerDegrees(0, 90, 0))->AddComponent<CapsuleCollider>();
             c->SetHeight(3);
             c->SetDirection(CapsuleCollider::Direction::X);
             return c->GetBounds();
         },
         {-0.5f, -0.5f, -1.5f},
         {0.5f, 0.5f, 1.5f}},
        {"capsule shorter than its caps is a sphere",
         [] {
             // Half of 0.2 is less than the radius of 0.5, so the caps alone decide the extent,
             // and it must not shrink below them.
             auto* c = Make("capsule", {0, 0, 0})->AddComponent<CapsuleCollider>();
             c->SetHeight(0.2f);
             return c->GetBounds();
         },
         {-0.5f, -0.5f, -0.5f},
         {0.5f, 0.5f, 0.5f}},
        {"mesh: its bounding box under the parents' scale",
         [] {
             GameObject* parent = Make("parent", {0, 1, 0}, {2, 1, 1});
             GameObject* child = Make("mesh", {0, 0, 0}, {1, 3, 1});
             // The expected box needs the child's local values kept on attaching: the scales
             // multiply to (2, 3, 1) and the middle lands on the parent at y = 1, so y runs from 1
             // - 1.5 to 1 + 1.5.
             child->GetTransform()->SetParent(parent->GetTransform(), false);
             auto* c = child->AddComponent<MeshCollider>();
             c->SetMesh(MeshPrimitives::Box());
             return c->GetBounds();
         },
         {-1, -0.5f, -0.5f},
         {1, 2.5f, 0.5f}},
        {"mesh without a mesh: a point at the object",
         [] {
             // An empty box placed at the world origin would pull in space the object never
             // touches, so the point must follow the object.
             return Make("mesh", {1, 2, 3})->AddComponent<MeshCollider>()->GetBounds();
         },
         {1, 2, 3},
         {1, 2, 3}},
        {"flat box: turned about z, offset along its own x, at the object's z",
         [] {
             // The half size is (2, 0.5) after scaling and the offset is 2 along the box's own x.
             // The quarter turn points that axis up, so the middle is (0, 2) and y runs from 0 to
             // 4, with no thickness in z.
             auto* c =
                 Make("box2d", {0, 0, 5}, {2, 1, 1}, EulerDegrees(0, 0, 90))->AddComponent<BoxCollider2D>();
             c->SetSize({2, 1});
             c->SetOffset({1, 0});
             return c->GetBounds();
         },
         {-0.5f, 0, 5},
         {0.5f, 4, 5}},
        {"flat circle: the larger of the x and y scales",
         [] {
             // The radius is 0.5 * 3 = 1.5; the z scale of 7 is larger but must not count for a
             // flat shape.
             return Make("circle", {1, 0, 0}, {1, 3, 7})->AddComponent<CircleCollider2D>()->GetBounds();
         },
         {-0.5f, -1.5f, 0},
         {2.5f, 1.5f, 0}},
    };
    for (const BoundsCase& c : cases) {
        const Bounds b = c.make();
        ExpectNear(b.min, c.min, 1e-4f, std::string(c.name) + " (min)");
        ExpectNear(b.max, c.max, 1e-4f, std::string(c.name) + " (max)");
    }
}

// The renderer's mesh is a fallback looked up through the shared object. Once the collider is
// given its own mesh, that one must be returned although the renderer still holds the cube.
TEST_F(ColliderShapeTest, AMeshColliderWithoutAMeshOfItsOwnUsesTheRenderersMesh) {
    GameObject* go = Make("mesh", {0, 0, 0}, Vec3(2));
    auto* renderer = go->AddComponent<MeshRenderer>();
    renderer->SetMesh(MeshPrimitives::Box());
    auto* c = go->AddComponent<MeshCollider>();
    EXPECT_EQ(c->GetMesh(), MeshPrimitives::Box());
    ExpectNear(c->GetBounds().max, {1, 1, 1}, 1e-5f, "the renderer's cube, scaled");
    c->SetMesh(MeshPrimitives::Sphere());
    EXPECT_EQ(c->GetMesh(), MeshPrimitives::Sphere()) << "its own mesh wins";
}
