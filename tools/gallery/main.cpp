// gallery: draws every baked picture in its finished state (paper with its outline, the three
// layers in their final colours with the glitter look, on its table) through the game's renderer,
// and writes DIR/<Name>.png for each and DIR/contact-sheet.png with all of them under their names.
//
//   gallery --out DIR [--player] [--probes] [--bare] [--assets DIR] [NAME...]
//
// --player: from the gameplay camera at 540 x 960 instead of straight above; --probes: marks the
// coverage probes, each a dot in a darker shade of its layer's colour; --bare: the paper as the
// player first sees it, only the printed outline, no layer; --assets: another
// assets folder (default: the source tree's); NAMEs: only these pictures.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Find.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Font.h"
#include "game/art/ArtManifest.h"
#include "game/art/PaperFace.h"
#include "tools/gallery/ContactSheet.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr double DT = 1.0 / 60.0;
// Straight above: the paper and a rim of table, at the paper's 2:3 with room around it.
constexpr int TOP_WIDTH = 480, TOP_HEIGHT = 680;
// Half the view's height in world units: 680 pixels show 16.6 units, about 41 pixels each, and 480
// pixels show about 11.7 units across.
constexpr float TOP_HALF_HEIGHT = 8.3f;

// What the command line asks for. `out` is the one setting without a usable default, so Parse
// fails when it is missing.
struct Options {
    fs::path out;
    fs::path assets = fs::path(GP_SOURCE_DIR) / "assets";
    bool player = false;
    bool probes = false;
    bool bare = false;
    std::vector<std::string> only;
};

Json Vec(gp::Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// The outline and the layers share position rule, rotation and scale and differ in `lift`, which
// stacks them over the same face. Finish later finds the layers by `name`.
Json Quad(const std::string& name, float lift, const std::string& material) {
    return {
        {"name", name},
        {"position", Vec(PaperFace::LocalPosition(lift))},
        {"rotation", Vec(PaperFace::LOCAL_ROTATION)},
        {"scale", Vec(PaperFace::QUAD_SCALE)},
        {"components",
         {{{"type", "MeshRenderer"}, {"fields", {{"m_mesh", "Builtin/Quad"}, {"m_material", material}}}}}}};
}

// The table, the paper with its outline and layers as a level scene has them, and a camera.
Json SceneOf(const ArtManifest& art, bool player, bool probes) {
    Json camera{{"name", "Main Camera"}, {"tag", "MainCamera"}};
    // Finish moves completed layers to "Sparkles", so the camera must draw that layer as well or
    // they would vanish from the picture.
    Json fields{{"m_backgroundColor", "#F4E9D8"}, {"m_cullingMask", {"Default", "Sparkles"}}};
    if (player) {
        camera["position"] = {0, 16, -12};
        camera["rotation"] = {55, 0, 0};
        fields["m_fieldOfView"] = 50;
    } else {
        // Turned 90 degrees about x to look straight down. The orthographic view keeps the scale
        // the same over the whole paper.
        camera["position"] = {0, 20, 0};
        camera["rotation"] = {90, 0, 0};
        fields["m_orthographic"] = true;
        fields["m_orthographicSize"] = TOP_HALF_HEIGHT;
    }
    // The outermost braces make an array with one component in it; nlohmann reads the inner list
    // of string-keyed pairs as an object.
    camera["components"] = {{{"type", "Camera"}, {"fields", fields}}};
    Json paper{{"name", "Paper"},
               {"position", Vec(PaperFace::PAPER_POSITION)},
               {"rotation", Vec(PaperFace::PAPER_ROTATION)}};
    Json children = Json::array();
    children.push_back({{"name", "PaperBoard"},
                        {"position", {0, 0.46, 0}},
                        {"scale", {2 * PaperFace::HALF_WIDTH, 0.1, 2 * PaperFace::HALF_DEPTH}},
                        {"components",
                         {{{"type", "MeshRenderer"},
                           {"fields", {{"m_mesh", "Builtin/Cube"}, {"m_material", "Materials/Paper"}}}}}}});
    children.push_back(Quad("Outline", PaperFace::OUTLINE_LIFT, art.outlineMaterial));
    for (int i = 0; i < ArtManifest::LAYER_COUNT; ++i)
        children.push_back(
            Quad("Layer" + std::to_string(i), PaperFace::LayerLift(i), art.layers[i].material));
    paper["children"] = children;
    Json table{{"name", "Table"},
               {"position", {0, 0.35, 0}},
               {"scale", {20, 0.6, 24}},
               {"components",
                {{{"type", "MeshRenderer"},
                  {"fields", {{"m_mesh", "Builtin/Cube"}, {"m_material", "Materials/Table"}}}}}}};
    // This copies the three objects, so the paper's children have to be complete by now.
    Json objects{camera, table, paper};
    // Without `probes` the loop ends before its first round. The dots are top-level objects, not
    // children of the paper, because probes are world positions; a probe's y is the world's z. The
    // digit at the end of the name tells Finish which layer's colour to use.
    for (int i = 0; probes && i < ArtManifest::LAYER_COUNT; ++i) {
        for (gp::Vec2 p : art.layers[i].probes) {
            objects.push_back(
                {{"name", "Probe" + std::to_string(i)},
                 {"position", {p.x, PaperFace::TOP + 0.1f, p.y}},
                 {"scale", 0.22},
                 {"components",
                  {{{"type", "MeshRenderer"},
                    {"fields", {{"m_mesh", "Builtin/Sphere"}, {"m_material", "Materials/Glitter"}}}}}}});
        }
    }
    return {{"objects", objects}};
}

// Returns the first match, or null. All gallery scenes use the same object names, which is why
// main unloads one scene before it loads the next.
gp::MeshRenderer* RendererNamed(const std::string& name) {
    for (gp::MeshRenderer* r : gp::FindObjectsOfType<gp::MeshRenderer>())
        if (r->GetGameObject()->GetName() == name) return r;
    return nullptr;
}

// What the art piece does when a layer is finished (unless the paper is to stay bare), and the
// table in the picture's colour.
bool Finish(const ArtManifest& art, bool bare) {
    auto glitterNormal = gp::Assets::Load<gp::Texture>("Builtin/GlitterNormal");
    // With `bare` the loop is skipped and the layers keep the material state the scene gave them;
    // the probes and the table below are still coloured.
    for (int i = 0; !bare && i < ArtManifest::LAYER_COUNT; ++i) {
        gp::MeshRenderer* layer = RendererNamed("Layer" + std::to_string(i));
        // A missing layer means the scene is not there as built, which main reports as a failed
        // load.
        if (!layer) return false;
        const auto& m = layer->GetMaterial();
        m->SetColor(art.layers[i].colour);
        m->EnableKeyword("_NORMALMAP");
        m->SetTexture("_BumpMap", glitterNormal);
        layer->GetGameObject()->SetLayer(gp::Layers::NameToLayer("Sparkles"));
    }
    for (gp::MeshRenderer* r : gp::FindObjectsOfType<gp::MeshRenderer>()) {
        const std::string& name = r->GetGameObject()->GetName();
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        if (name.rfind("Probe", 0) != 0) continue;
        // "Probe2" gives '2' - '0' = 2. One character is read, so this holds for layer numbers up
        // to 9.
        const gp::Color c = art.layers[name.back() - '0'].colour;
        // Darkened so that the dot shows against its own layer: a channel of 0.8 becomes 0.36.
        r->GetMaterial()->SetColor({c.r * 0.45f, c.g * 0.45f, c.b * 0.45f, 1});
    }
    gp::MeshRenderer* table = RendererNamed("Table");
    if (!table) return false;
    table->GetMaterial()->SetColor(art.table);
    return true;
}

// An option with a value counts only if another argument follows, so a trailing "--out" ends in
// the last branch and fails. Unknown options and empty arguments fail there too.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            o.out = argv[++i];
        } else if (a == "--assets" && i + 1 < argc) {
            o.assets = argv[++i];
        } else if (a == "--player") {
            o.player = true;
        } else if (a == "--probes") {
            o.probes = true;
        } else if (a == "--bare") {
            o.bare = true;
        } else if (!a.empty() && a[0] != '-') {
            o.only.push_back(a);
        } else {
            return false;
        }
    }
    return !o.out.empty();
}

std::vector<std::string> BakedNames(const fs::path& assets) {
    std::vector<std::string> names;
    std::error_code ec;
    // With `ec` given, a folder that cannot be opened yields no entries instead of throwing, and
    // main reports the empty list.
    for (const auto& entry : fs::directory_iterator(assets / "art" / "baked", ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting gives the contact sheet the same order on each run.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: gallery --out DIR [--player] [--probes] [--bare] [--assets DIR] [NAME...]\n");
        return 2;
    }
    // Names from the command line keep their order and are not looked up in the folder; one whose
    // manifest fails to load ends the run below.
    const std::vector<std::string> names = options.only.empty() ? BakedNames(options.assets) : options.only;
    if (names.empty()) {
        std::fprintf(stderr, "gallery: no baked pictures in %s\n",
                     (options.assets / "art" / "baked").c_str());
        return 1;
    }
    // All manifests are read before the engine starts, so a bad one stops the run before anything
    // is drawn and a plain return is enough.
    std::vector<ArtManifest> pictures;
    for (const std::string& name : names) {
        std::string error;
        auto art = ArtManifest::Load(ArtManifest::PathOf(options.assets, name), &error);
        if (!art) {
            std::fprintf(stderr, "gallery: %s\n", error.c_str());
            return 1;
        }
        pictures.push_back(std::move(*art));
    }
    std::error_code ec;
    // A folder that already exists is no error here.
    fs::create_directories(options.out, ec);
    if (ec) {
        std::fprintf(stderr, "gallery: cannot make %s: %s\n", options.out.c_str(), ec.message().c_str());
        return 1;
    }

    gp::Log::SetMinimumLevel(gp::LogLevel::WARNING);
    ::setenv("ALSOFT_DRIVERS", "null", 0);  // the gallery is silent
    // The process id keeps galleries running at the same time out of each other's data.
    const fs::path data = fs::temp_directory_path() / ("gp-gallery-" + std::to_string(::getpid()));
    gp::EngineSettings settings;
    settings.headless = true;
    settings.renderHeadless = true;
    settings.dataDir = data;
    settings.assetsDir = options.assets;
    settings.firstScene = "";
    // The same step is passed to RunFrame below, so each picture is drawn after the same amount of
    // simulated time.
    settings.fixedDt = DT;
    settings.windowWidth = options.player ? 540 : TOP_WIDTH;
    settings.windowHeight = options.player ? 960 : TOP_HEIGHT;
    std::string error;
    if (!gp::Engine::Start(settings, &error)) {
        std::fprintf(stderr, "gallery: %s\n", error.c_str());
        return 1;
    }
    // From here on a failure sets `status` and does not return, so that the engine is stopped and
    // the temporary data removed at the end.
    int status = 0;
    std::vector<Tile> tiles;
    // The engine can start without graphics, so this is tested separately before the first picture
    // is drawn.
    if (!gp::Window::HasGraphics()) {
        std::fprintf(stderr,
                     "gallery: no GL context (is SDL_VIDEODRIVER=offscreen set and Mesa installed?)\n");
        status = 1;
    }
    for (const ArtManifest& art : pictures) {
        if (status != 0) break;
        const std::string scene = "Gallery-" + art.name;
        gp::SceneManager::RegisterScene(scene, SceneOf(art, options.player, options.probes));
        gp::SceneManager::LoadScene(scene);
        // Finish needs the scene's objects, so one frame runs between loading the scene and
        // searching it.
        gp::Engine::RunFrame(DT);
        if (!Finish(art, options.bare)) {
            std::fprintf(stderr, "gallery: the scene of %s did not load\n", art.name.c_str());
            status = 1;
            break;
        }
        // Draws again with the colours Finish has set; the pixels read next would otherwise show
        // the layers unfinished.
        gp::Engine::RunFrame(DT);
        gp::Image frame = gp::Renderer::FrameTarget().ReadPixels();
        const fs::path file = options.out / (art.name + ".png");
        if (!frame.SavePng(file, &error)) {
            std::fprintf(stderr, "gallery: %s\n", error.c_str());
            status = 1;
            break;
        }
        // The frame is moved away, so it has to be saved first. All frames come from one window
        // size, which gives the sheet tiles of equal size.
        tiles.push_back({art.name, std::move(frame)});
        gp::SceneManager::UnloadSceneAsync(scene);
        // The unload is only requested above; a frame runs before the next scene is registered and
        // loaded.
        gp::Engine::RunFrame(DT);
    }
    // The sheet is made only when every picture succeeded. After a failure, the pictures already
    // written stay in the folder.
    if (status == 0) {
        auto font = gp::Assets::Load<gp::ui::Font>(gp::ui::Font::DEFAULT_PATH);
        if (!font) {
            std::fprintf(stderr, "gallery: no font at %s\n", gp::ui::Font::DEFAULT_PATH);
            status = 1;
        } else if (!MakeContactSheet(tiles, *font).SavePng(options.out / "contact-sheet.png", &error)) {
            std::fprintf(stderr, "gallery: %s\n", error.c_str());
            status = 1;
        } else {
            std::printf("gallery: %zu pictures and the contact sheet in %s\n", tiles.size(),
                        options.out.c_str());
        }
    }
    // The font's handle ended with the block above, so it is gone before the engine stops.
    gp::Engine::Stop();
    // A failed removal lands in `ec` and does not change the exit status.
    fs::remove_all(data, ec);
    return status;
}
