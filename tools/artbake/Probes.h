#pragma once
// Coverage probes of one layer, derived from its mask. The pot's trigger capsule reaches about
// 0.6 units around its centre, so one probe per 1.25 x 1.25 square of shape: a pot dragged over
// the whole shape meets every probe, and a part of the shape the pot never came near (a square or
// more) still holds one. Probes sit well inside the shape where it is wide enough, and on the
// middle line of thin strokes.
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Image.h"

namespace artbake {

struct ProbeSettings {
    float cell = 1.25f;     // world units: one probe per square of this side
    float minArea = 0.2f;   // share of a square the shape must fill to get a probe of its own
    float depth = 0.35f;    // world units inside the edge that count as well inside
    float spacing = 0.85f;  // world units: of two probes from neighbouring squares closer than this, one goes
    float reach = 1.1f;     // every covered point is at most this far from a probe
};

// `mask` covers the whole paper face (coverage in alpha); the result is world (x, z) on the face.
std::vector<gp::Vec2> PlaceProbes(const gp::Image& mask, const ProbeSettings& settings = {});

}  // namespace artbake
