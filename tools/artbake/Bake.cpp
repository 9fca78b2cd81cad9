/*
 * Turns SVG drawings into PNG images, material files and a manifest, gathered in memory as a
 * BakedPicture before anything goes to disk. For a picture, each layer is rendered, checked for a
 * single colour, reduced to a white mask, given a glitter and a glue that lets it show, and probed
 * for points. Layers are worked from the lowest up, because the choice of glue reads the masks and
 * colours of those beneath. Sprites and icons are plain renders of the whole drawing. Writing and
 * comparing walk the same file list, and failures come back as text in *error.
 */
#include "tools/artbake/Bake.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "game/art/ArtPiece.h"
#include "tools/artbake/PngFile.h"
#include "tools/artbake/Probes.h"
#include "tools/artbake/SvgDocument.h"

namespace artbake {

namespace {

using Json = nlohmann::ordered_json;

// Channels run from 0 to 255 and are kept as ints for arithmetic and printing. The defaulted
// ordering is what lets LayerColour use this type as a map key.
struct Rgb {
    int r = 0, g = 0, b = 0;
    auto operator<=>(const Rgb&) const = default;
};

std::string Hex(Rgb c) {
    // Seven characters and the terminator fit exactly, as long as each channel stays within 0 to
    // 255.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

// The one colour of a layer: the commonest among its fully covered pixels, which must be nearly
// all of them (edges blend, the fill does not).
std::optional<Rgb> LayerColour(const gp::Image& img, std::string* error) {
    std::map<Rgb, int> counts;
    int solid = 0;
    // Pixels are four bytes each in the order red, green, blue, alpha, hence the step of 4 and the
    // alpha at i + 3.
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
        if (img.pixels[i + 3] != 255) continue;
        ++counts[{img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]}];
        ++solid;
    }
    // This must come before the search below: with no solid pixel the map is empty and there would
    // be no entry to read.
    if (solid == 0) {
        *error = "no pixel of it is fully covered";
        return std::nullopt;
    }
    const auto top = std::max_element(counts.begin(), counts.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
    // Of 1000 solid pixels, 980 of one colour pass and 960 do not. The share in the message is a
    // whole number rounded down, so 969 of 1000 reads as 96%. A tie for the commonest colour
    // cannot matter, as neither could hold more than half.
    if (top->second < solid * 0.97) {
        *error = "it has more than one colour (" + Hex(top->first) + " fills only " +
                 std::to_string(100 * top->second / solid) + "% of it)";
        return std::nullopt;
    }
    return top->first;
}

// The glitter of a layer: its colour a little more saturated and brighter, so the grains read as
// the same colour catching light.
Rgb GlitterOf(Rgb c) {
    // Works by way of hue, saturation and value, so the hue stays put while the other two are
    // raised. For example #804020 has hue 0.33 (in sixths of the circle), saturation 0.75 and
    // value 0.50; these become 0.33, 0.91 and 0.63, which gives #A13F0E.
    const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
    const float max = std::max({r, g, b}), min = std::min({r, g, b});
    float h = 0;
    const float d = max - min;
    // A grey has no spread between its channels, so its hue stays 0 and the divisions by d are
    // skipped.
    if (d > 0) {
        // With red strongest and blue above green the quotient is negative; adding 6 and wrapping
        // keeps the hue within 0 to 6. #FF0080 gives -0.5, which becomes 5.5 and lands in the last
        // case of the switch.
        if (max == r)
            h = std::fmod((g - b) / d + 6.0f, 6.0f);
        else if (max == g)
            h = (b - r) / d + 2.0f;
        else
            h = (r - g) / d + 4.0f;
    }
    // Black has a maximum of 0, so it takes saturation 0 instead of dividing by it.
    const float s = max > 0 ? d / max : 0;
    // The fixed extra applies only above 0.05, so greys are not tinted with the placeholder hue 0,
    // which is red. A saturation of 0.10 becomes 0.165, while 0 stays 0.
    const float s2 = std::min(1.0f, s * 1.15f + (s > 0.05f ? 0.05f : 0.0f));
    // The added 0.08 lets even black brighten: #000000 becomes #141414.
    const float v2 = std::min(1.0f, max * 1.1f + 0.08f);
    // Back to RGB: c2 goes to the strongest channel, x to the middle one, and m is added to all
    // three at the end. The switch picks which channel gets which from the sixth of the circle the
    // hue falls in.
    const float c2 = v2 * s2, x = c2 * (1 - std::fabs(std::fmod(h, 2.0f) - 1)), m = v2 - c2;
    float rr = 0, gg = 0, bb = 0;
    switch (int(h) % 6) {
        case 0:
            rr = c2, gg = x;
            break;
        case 1:
            rr = x, gg = c2;
            break;
        case 2:
            gg = c2, bb = x;
            break;
        case 3:
            gg = x, bb = c2;
            break;
        case 4:
            rr = x, bb = c2;
            break;
        default:
            rr = c2, bb = x;
            break;
    }
    auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(rr + m), byte(gg + m), byte(bb + m)};
}

// A swatch element's colour: the centre of the element drawn alone.
std::optional<Rgb> SwatchColour(const SvgDocument& doc, const std::string& id, std::string* error) {
    // An 8 by 8 render is enough, since only the pixel at column 4, row 4 is read. That pixel must
    // be fully covered, or its colour would not be the plain fill.
    auto img = doc.RenderElement(id, 8, 8, error);
    if (!img) return std::nullopt;
    const std::uint8_t* p = &img->pixels[(4 * 8 + 4) * 4];
    if (p[3] != 255) {
        *error = "the swatch " + id + " is not an opaque fill";
        return std::nullopt;
    }
    return Rgb{p[0], p[1], p[2]};
}

// Glue and glitter, as the player sees them while pouring. Small flakes are told from what lies
// under them by lightness more than by hue, so the measure is the WCAG contrast ratio of
// luminances, with the threshold WCAG sets for graphics: 3 to 1.
constexpr float MIN_GLUE_CONTRAST = 3.0f;
// The dark glue for glitter too light to show on the art piece's pale one: nearly opaque, as
// the paper's light would otherwise lift it towards the pale glitters.
constexpr gp::Color DARK_GLUE{20 / 255.0f, 26 / 255.0f, 42 / 255.0f, 230 / 255.0f};  // #141A2AE6
const gp::Color PAPER{0.973f, 0.961f, 0.933f};  // Materials/Paper, #F8F5EE
// What lies under a layer counts when it covers at least this much of it (square units).
constexpr float MIN_BACKDROP_AREA = 0.5f;

gp::Color ColourOf(Rgb c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f}; }

// Undoes the sRGB curve per channel, then weighs the channels; black gives 0 and white 1. Alpha is
// ignored, so a translucent colour has to go through Over first.
float Luminance(gp::Color c) {
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

// The order of the arguments does not matter. The result runs from 1 for equal luminances to 21
// for white against black (1.05 / 0.05).
float Contrast(gp::Color a, gp::Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The glue drawn with its alpha over an opaque backdrop (blended as the renderer does, in the
// colours' own values).
gp::Color Over(gp::Color glue, gp::Color under) {
    // For example the dark glue, with alpha 230/255, over pure white lifts its red from 20 to 43.
    const float a = glue.a;
    return {glue.r * a + under.r * (1 - a), glue.g * a + under.g * (1 - a), glue.b * a + under.b * (1 - a)};
}

// What lies under layer `layer` where it is drawn: the paper, or the finished lower layer on top
// there; each that covers enough of it.
std::vector<gp::Color> Backdrops(const std::array<gp::Image, ArtManifest::LAYER_COUNT>& masks,
                                 const std::array<Rgb, ArtManifest::LAYER_COUNT>& colours, int layer) {
    // Reads masks 0 to `layer` and the colours below it, so the caller must have filled those. One
    // byte index serves all the masks, which therefore need the same size.
    std::array<long, ArtManifest::LAYER_COUNT + 1> counts{};  // lower layers, then the paper
    const gp::Image& top = masks[layer];
    for (std::size_t p = 3; p < top.pixels.size(); p += 4) {
        // A pixel belongs to a layer from about half coverage up, here and for the lower layers
        // alike.
        if (top.pixels[p] < 128) continue;
        int under = ArtManifest::LAYER_COUNT;
        // Searching downwards makes the first hit the topmost lower layer. With no hit, as for
        // every pixel of layer 0, the count goes to the paper's slot.
        for (int k = layer - 1; k >= 0; --k) {
            if (masks[k].pixels[p] >= 128) {
                under = k;
                break;
            }
        }
        ++counts[under];
    }
    // The image is 10 units wide, so 512 pixels give 51.2 a unit, and half a square unit comes to
    // 1311 pixels.
    const float pixelsPerUnit = top.width / 10.0f;
    const long enough = std::lround(MIN_BACKDROP_AREA * pixelsPerUnit * pixelsPerUnit);
    std::vector<gp::Color> out;
    for (int k = 0; k < layer; ++k)
        if (counts[k] >= enough) out.push_back(ColourOf(colours[k]));
    if (counts[ArtManifest::LAYER_COUNT] >= enough) out.push_back(PAPER);
    // This can be empty, when nothing beneath reaches the minimum area.
    return out;
}

// The lowest contrast between the glitter and the glue over any of the backdrops.
float WorstContrast(gp::Color glitter, gp::Color glue, const std::vector<gp::Color>& backdrops) {
    // 21 is the highest ratio there is, so it never hides a lower one. With no backdrops it is
    // also the result, and the glue under test passes.
    float worst = 21.0f;
    for (gp::Color under : backdrops) worst = std::min(worst, Contrast(glitter, Over(glue, under)));
    return worst;
}

std::string HexWithAlpha(gp::Color c) {
    // Room for the # sign, eight digits and the terminator.
    char text[10];
    auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return text;
}

// Only alpha carries the shape from here on; Backdrops and OutlineOf read nothing else of a mask.
// The layer's colour must be taken before this step, as BakePicture does.
gp::Image MaskOf(const gp::Image& layer) {
    gp::Image mask = layer;
    for (std::size_t i = 0; i < mask.pixels.size(); i += 4)
        mask.pixels[i] = mask.pixels[i + 1] = mask.pixels[i + 2] = 255;
    return mask;
}

// A thin line along the edges of every layer, in grey ink, faint enough to read as printed on
// the paper.
gp::Image OutlineOf(const std::array<gp::Image, ArtManifest::LAYER_COUNT>& masks) {
    // The first mask sets the size for all, so they must match.
    const int w = masks[0].width, h = masks[0].height;
    constexpr int RADIUS = 1;
    constexpr float STRENGTH = 0.42f;
    gp::Image out(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int edge = 0;
            for (const gp::Image& m : masks) {
                // The spread of alpha in the 3 by 3 block round the pixel measures the edge: 0
                // deep inside or well outside a layer, up to 255 across a sharp border.
                int lo = 255, hi = 0;
                for (int dy = -RADIUS; dy <= RADIUS; ++dy) {
                    for (int dx = -RADIUS; dx <= RADIUS; ++dx) {
                        // Clamping repeats the outermost pixels, so a layer that runs off the
                        // paper gets no line along the paper's border.
                        const int xx = std::clamp(x + dx, 0, w - 1), yy = std::clamp(y + dy, 0, h - 1);
                        const int a = m.pixels[(std::size_t(yy) * w + xx) * 4 + 3];
                        lo = std::min(lo, a);
                        hi = std::max(hi, a);
                    }
                }
                // The strongest edge counts, not the sum, so a border shared by two layers is no
                // darker than a single one.
                edge = std::max(edge, hi - lo);
            }
            std::uint8_t* o = &out.pixels[(std::size_t(y) * w + x) * 4];
            o[0] = o[1] = o[2] = 80;
            // A full edge of 255 gives an alpha of 107.
            o[3] = std::uint8_t(std::lround(edge * STRENGTH));
        }
    }
    return out;
}

// The queue number rises with the layer, starting one above the outline's 3000. This matches
// Backdrops, which takes a lower index to lie underneath.
Json LayerMaterial(const std::string& mask, int layer) {
    return Json{{"shader", "Paper"},
                {"colors", {{"_Color", {1, 1, 1, 0}}}},
                {"floats", {{"_Glossiness", 0.7}, {"_BumpTiling", 3}}},
                {"textures", {{"_MainTex", mask}, {"_BumpMap", "Builtin/GlueNormal"}}},
                {"keywords", {"_NORMALMAP"}},
                {"blend", "alpha"},
                {"cull", "off"},
                {"queue", 3001 + layer},
                {"zwrite", false}};
}

Json OutlineMaterial(const std::string& outline) {
    return Json{{"shader", "Paper"},
                {"colors", {{"_Color", {1, 1, 1, 1}}}},
                {"textures", {{"_MainTex", outline}}},
                {"blend", "alpha"},
                {"cull", "off"},
                {"queue", 3000},
                {"zwrite", false}};
}

// nlohmann's indented text, with lists of plain numbers (probes, colours) kept on one line.
std::string Pretty(const Json& j) {
    const std::string text = j.dump(2);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[') {
            // Looks only as far as the nearest closing bracket. For a list of lists that stretch
            // holds another opening bracket, so the outer one is copied as it is and the inner
            // lists are joined when the loop reaches them.
            const std::size_t end = text.find(']', i);
            const std::string inner = text.substr(i + 1, end - i - 1);
            if (end != std::string::npos && inner.find_first_of("[{\"") == std::string::npos) {
                out += '[';
                bool space = false;
                // Each run of spaces and line breaks shrinks to one space, and none is left just
                // inside the brackets: 1.5 and 2 on lines of their own become [1.5, 2].
                for (char c : inner) {
                    if (c == ' ' || c == '\n') {
                        space = true;
                        continue;
                    }
                    if (space && out.back() != '[') out += ' ';
                    space = false;
                    out += c;
                }
                out += ']';
                // Resume at the closing bracket, already written; the loop's own step moves past
                // it.
                i = end;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Each channel may be off by 1; a difference of 2 anywhere makes the images differ. Sizes are
// compared first so that both can share an index.
bool SameImage(const gp::Image& a, const gp::Image& b) {
    if (a.width != b.width || a.height != b.height) return false;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        if (std::abs(int(a.pixels[i]) - int(b.pixels[i])) > 1) return false;
    return true;
}

}  // namespace

std::optional<BakedPicture> BakePicture(const std::filesystem::path& svg, const std::string& name,
                                        std::string* error) {
    // Puts the file name before the reason. When the document does not open, the text that Open
    // left in *error is kept as it is.
    auto fail = [&](const std::string& why) {
        *error = svg.filename().string() + ": " + why;
        return std::nullopt;
    };
    auto doc = SvgDocument::Open(svg, error);
    if (!doc) return std::nullopt;
    double boxWidth = 0, boxHeight = 0;
    if (!doc->ViewBox(&boxWidth, &boxHeight)) return fail("no viewBox");
    if (std::fabs(boxHeight / boxWidth - 1.5) > 1e-6)
        return fail("the viewBox is not 2 wide to 3 high, as the paper");

    // The manifest and materials name their files by this path without an extension, while the
    // entries in out.files are relative to the baked folder and carry one.
    const std::string base = "art/baked/" + name + "/";
    BakedPicture out;
    out.name = name;
    Json manifest{{"name", name}};
    std::array<gp::Image, ArtManifest::LAYER_COUNT> masks;
    std::array<Rgb, ArtManifest::LAYER_COUNT> colours;
    Json layers = Json::array();
    for (int i = 0; i < ArtManifest::LAYER_COUNT; ++i) {
        const std::string id = "#layer" + std::to_string(i);
        if (!doc->Has(id)) return fail("no group " + id);
        std::string why;
        auto img = doc->RenderLayer(id, MASK_WIDTH, MASK_HEIGHT, &why);
        if (!img) return fail(id + ": " + why);
        auto colour = LayerColour(*img, &why);
        if (!colour) return fail(id + ": " + why);
        Rgb glitter = GlitterOf(*colour);
        // A swatch is optional, and replaces the computed glitter entirely.
        if (doc->Has("#glitter" + std::to_string(i))) {
            auto swatch = SwatchColour(*doc, "#glitter" + std::to_string(i), &why);
            if (!swatch) return fail(why);
            glitter = *swatch;
        }
        // Both must be stored before Backdrops is called, which reads this layer's own mask as
        // well as the lower ones.
        masks[i] = MaskOf(*img);
        colours[i] = *colour;
        // The pale glue unless the glitter would not show on it; then the dark one.
        const std::vector<gp::Color> backdrops = Backdrops(masks, colours, i);
        // Left empty when the pale glue will do; the manifest then has no "glue" entry for this
        // layer.
        std::optional<gp::Color> glue;
        // The worst backdrop decides: one that leaves too little contrast is enough to reject a
        // glue, however well the others do.
        const float onPale = WorstContrast(ColourOf(glitter), ArtPiece::GLUE_COLOUR, backdrops);
        if (onPale < MIN_GLUE_CONTRAST) {
            const float onDark = WorstContrast(ColourOf(glitter), DARK_GLUE, backdrops);
            if (onDark < MIN_GLUE_CONTRAST) {
                char why[200];
                std::snprintf(
                    why, sizeof why,
                    ": the glitter %s stands out from neither glue (contrast %.2f on the pale one, %.2f "
                    "on the dark one, %.0f needed); give it a swatch glitter%d that does",
                    Hex(glitter).c_str(), onPale, onDark, MIN_GLUE_CONTRAST, i);
                return fail(id + why);
            }
            glue = DARK_GLUE;
        }
        Json probes = Json::array();
        // Widening to double before rounding matters for the text: a value rounded as a float
        // would print with a tail of stray digits.
        for (gp::Vec2 p : PlaceProbes(masks[i])) {
            // Millimetres are plenty, and keep the manifest readable.
            probes.push_back({std::round(double(p.x) * 1000) / 1000, std::round(double(p.y) * 1000) / 1000});
        }
        const std::string stem = "layer" + std::to_string(i);
        Json layer{{"colour", Hex(*colour)}, {"glitter", Hex(glitter)}};
        if (glue) layer["glue"] = HexWithAlpha(*glue);
        layer["mask"] = base + stem;
        layer["material"] = base + stem;
        layer["probes"] = probes;
        layers.push_back(layer);
        // Each entry holds either an image or JSON. WritePicture and ComparePicture tell them
        // apart by whether the image is set.
        out.files.push_back({name + "/" + stem + ".png", masks[i], {}});
        out.files.push_back(
            {name + "/" + stem + ".material.json", std::nullopt, LayerMaterial(base + stem, i)});
    }
    if (!doc->Has("#table")) return fail("no swatch #table for the table colour");
    std::string why;
    auto table = SwatchColour(*doc, "#table", &why);
    if (!table) return fail(why);
    manifest["table"] = Hex(*table);
    manifest["layers"] = layers;
    manifest["outline"] = base + "outline";
    manifest["outlineMaterial"] = base + "outline";
    // Has to wait until the loop has filled every mask.
    out.files.push_back({name + "/outline.png", OutlineOf(masks), {}});
    out.files.push_back({name + "/outline.material.json", std::nullopt, OutlineMaterial(base + "outline")});
    // Files are written in list order, so the manifest comes after everything it names.
    out.files.push_back({name + ".json", std::nullopt, manifest});
    return out;
}

std::optional<BakedPicture> BakeSprite(const std::filesystem::path& svg, const std::string& name,
                                       std::string* error) {
    auto doc = SvgDocument::Open(svg, error);
    if (!doc) return std::nullopt;
    double boxWidth = 0, boxHeight = 0;
    if (!doc->ViewBox(&boxWidth, &boxHeight)) {
        *error = svg.filename().string() + ": no viewBox";
        return std::nullopt;
    }
    // The limits apply to the rounded size: 0.4 becomes 0 and is refused, while 1024.4 becomes
    // 1024 and passes.
    const int width = int(std::lround(boxWidth)), height = int(std::lround(boxHeight));
    if (width < 1 || height < 1 || width > 1024 || height > 1024) {
        *error = svg.filename().string() + ": a sprite's viewBox is 1 to 1024 units a side";
        return std::nullopt;
    }
    std::string why;
    auto img = doc->RenderDocument(width, height, &why);
    if (!img) {
        *error = svg.filename().string() + ": " + why;
        return std::nullopt;
    }
    BakedPicture out;
    out.name = name;
    out.files.push_back({name + ".png", std::move(*img), {}});
    return out;
}

std::optional<BakedPicture> BakeIcon(const std::filesystem::path& svg, const std::vector<int>& sizes,
                                     std::string* error) {
    auto doc = SvgDocument::Open(svg, error);
    if (!doc) return std::nullopt;
    double boxWidth = 0, boxHeight = 0;
    if (!doc->ViewBox(&boxWidth, &boxHeight) || boxWidth <= 0 || std::abs(boxWidth - boxHeight) > 1e-9) {
        *error = svg.filename().string() + ": an icon needs a square viewBox";
        return std::nullopt;
    }
    BakedPicture out;
    out.name = svg.stem().string();
    // One bad size or failed render gives up the whole icon, even if earlier sizes succeeded. An
    // empty list is no error and yields a picture without files.
    for (const int size : sizes) {
        if (size < 1 || size > 1024) {
            *error = "an icon is 1 to 1024 pixels a side, not " + std::to_string(size);
            return std::nullopt;
        }
        std::string why;
        auto img = doc->RenderDocument(size, size, &why);
        if (!img) {
            *error = svg.filename().string() + ": " + why;
            return std::nullopt;
        }
        const std::string side = std::to_string(size);
        out.files.push_back({side + "x" + side + ".png", std::move(*img), {}});
    }
    return out;
}

// Stops at the first failure; files already written stay on disk.
bool WritePicture(const BakedPicture& picture, const std::filesystem::path& bakedDir, std::string* error) {
    for (const BakedFile& f : picture.files) {
        const auto path = bakedDir / f.path;
        std::error_code ec;
        // The error code keeps this from throwing. If the folder could not be made, the write into
        // it fails and reports that.
        std::filesystem::create_directories(path.parent_path(), ec);
        if (f.image) {
            if (!WritePng(*f.image, path, error)) return false;
        } else {
            std::ofstream out(path);
            out << Pretty(f.json) << "\n";
            // A stream that did not open stays in its failed state, so this test covers opening as
            // well.
            if (!out) {
                *error = "cannot write " + path.string();
                return false;
            }
        }
    }
    return true;
}

// Goes by the picture's own list, so other files lying in the baked folder are not mentioned.
// Entries already in *differences are kept.
void ComparePicture(const BakedPicture& picture, const std::filesystem::path& bakedDir,
                    std::vector<std::string>* differences) {
    for (const BakedFile& f : picture.files) {
        const auto path = bakedDir / f.path;
        if (!std::filesystem::exists(path)) {
            differences->push_back(f.path + ": missing");
            continue;
        }
        if (f.image) {
            std::string why;
            auto baked = gp::Image::LoadPng(path, &why);
            // An image that cannot be loaded is reported as different; the loader's reason is
            // dropped.
            if (!baked || !SameImage(*baked, *f.image))
                differences->push_back(f.path + ": differs from its source");
            continue;
        }
        // JSON is compared as parsed values, so the line layout that Pretty chooses makes no
        // difference.
        std::ifstream in(path);
        const Json baked = Json::parse(in, nullptr, false);
        if (baked != f.json) differences->push_back(f.path + ": differs from its source");
    }
}

}  // namespace artbake
