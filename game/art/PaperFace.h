#pragma once
// Where a picture lies: the paper's top face at rest, x in [-5, 5] and z in [-7.5, 7.5] at
// y = 0.75, seen by the player from -z, so the picture's top is the far edge (+z) and its left
// edge is -x. The art baker maps a picture's view box onto this face, and scenes place the layer
// quads (Builtin/Quad, 1 x 1 in the x-y plane facing -z) with the poses below.
#include "engine/base/Math.h"

struct PaperFace {
    static constexpr float HALF_WIDTH = 5.0f;
    static constexpr float HALF_DEPTH = 7.5f;
    static constexpr float TOP = 0.75f;

    // The paper object of a level scene sits at this height, turned 180 degrees about y; its
    // children below are given in its own frame.
    static constexpr gp::Vec3 PAPER_POSITION{0.0f, 0.24f, 0.0f};
    static constexpr gp::Vec3 PAPER_ROTATION{0.0f, 180.0f, 0.0f};

    // Layers float just above the face, each over the one below, and under the grains lying on
    // it; the outline lies between the face and layer 0.
    static constexpr float OUTLINE_LIFT = 0.001f;
    static constexpr float LayerLift(int layer) { return 0.002f * float(layer + 1); }

    // A quad covering the face, upright for the player. At rest in the world: rotation
    // WORLD_ROTATION (Euler degrees) at (0, TOP + lift, 0); as a child of the paper object:
    // LOCAL_ROTATION at (0, TOP - PAPER_POSITION.y + lift, 0).
    static constexpr gp::Vec3 QUAD_SCALE{2 * HALF_WIDTH, 2 * HALF_DEPTH, 1.0f};
    static constexpr gp::Vec3 WORLD_ROTATION{90.0f, 0.0f, 0.0f};
    static constexpr gp::Vec3 LOCAL_ROTATION{90.0f, 180.0f, 0.0f};
    static constexpr gp::Vec3 LocalPosition(float lift) {
        return {0.0f, TOP - PAPER_POSITION.y + lift, 0.0f};
    }

    // A point of a picture (u to the right, v down, both 0..1 over the whole face) in the world,
    // and back.
    static constexpr gp::Vec2 FromPicture(float u, float v) {
        return {(2.0f * u - 1.0f) * HALF_WIDTH, (1.0f - 2.0f * v) * HALF_DEPTH};
    }
    static constexpr gp::Vec2 ToPicture(gp::Vec2 xz) {
        return {(xz.x / HALF_WIDTH + 1.0f) * 0.5f, (1.0f - xz.y / HALF_DEPTH) * 0.5f};
    }
};
