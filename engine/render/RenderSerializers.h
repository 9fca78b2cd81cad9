#pragma once
// How the render types read from and write to scene and prefab files:
//
//   material slot   a material path ("Materials/Glitter") or null
//   layer mask      a number, "Everything", "Nothing", or a list of layer names ["Default", "Sparkles"]
//   viewport rect   [x, y, width, height] or {"x": 0, "y": 0.1, "width": 1, "height": 0.8}
//   float range     a number, or [min, max] / {"min": 1, "max": 2} for a random pick per particle
//   curve           a number, or keys [[time, value], ...] / [{"time": 0, "value": 1}, ...]
//   particle colour a colour, or {"mode": "GRADIENT" | "RANDOM_COLOR", "gradient": {...}}
//   gradient        {"mode": "BLEND" | "FIXED", "colorKeys": [{"color": "#ff0000", "time": 0.5}],
//                    "alphaKeys": [{"alpha": 1, "time": 0}]}
#include "engine/reflect/Serializers.h"
#include "engine/render/CameraView.h"
#include "engine/render/Curve.h"
#include "engine/render/FloatRange.h"
#include "engine/render/LayerMask.h"
#include "engine/render/MaterialSlot.h"
#include "engine/render/ParticleColor.h"

namespace gp {

template <>
struct Serializer<MaterialSlot> {
    static std::string Name() { return "material"; }
    static void Read(MaterialSlot& v, const Json& j, ReadContext& ctx);
    static Json Write(const MaterialSlot& v);
    // A copy draws what the original draws now; it makes its own instance only when asked.
    static void Copy(MaterialSlot& d, const MaterialSlot& s, CopyContext&) { d = MaterialSlot(s.Current()); }
};

template <>
struct Serializer<LayerMask> {
    static std::string Name() { return "layer mask"; }
    static void Read(LayerMask& v, const Json& j, ReadContext& ctx);
    static Json Write(const LayerMask& v) { return v.value; }
    static void Copy(LayerMask& d, const LayerMask& s, CopyContext&) { d = s; }
};

template <>
struct Serializer<ViewportRect> {
    static std::string Name() { return "rect"; }
    static void Read(ViewportRect& v, const Json& j, ReadContext& ctx);
    static Json Write(const ViewportRect& v) { return Json::array({v.x, v.y, v.width, v.height}); }
    static void Copy(ViewportRect& d, const ViewportRect& s, CopyContext&) { d = s; }
};

template <>
struct Serializer<FloatRange> {
    static std::string Name() { return "float range"; }
    static void Read(FloatRange& v, const Json& j, ReadContext& ctx);
    static Json Write(const FloatRange& v);
    static void Copy(FloatRange& d, const FloatRange& s, CopyContext&) { d = s; }
};

template <>
struct Serializer<Curve> {
    static std::string Name() { return "curve"; }
    static void Read(Curve& v, const Json& j, ReadContext& ctx);
    static Json Write(const Curve& v);
    static void Copy(Curve& d, const Curve& s, CopyContext&) { d = s; }
};

template <>
struct Serializer<ParticleColor> {
    static std::string Name() { return "particle colour"; }
    static void Read(ParticleColor& v, const Json& j, ReadContext& ctx);
    static Json Write(const ParticleColor& v);
    static void Copy(ParticleColor& d, const ParticleColor& s, CopyContext&) { d = s; }
};

}  // namespace gp
