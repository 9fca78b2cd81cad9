#include "game/flow/PictureGallery.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <set>
#include <sstream>
#include <string_view>

#include "engine/app/Engine.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/base/WallClock.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraView.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ScenePass.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/art/ArtLayer.h"
#include "game/art/Level.h"

namespace {

// Rendered at twice the thumbnail's size and averaged down, so that grains keep smooth edges.
constexpr int OVERSAMPLE = 2;
// How far above the paper the picture is taken from (world units); anything between the paper
// and that height shows, as the player sees it from above.
constexpr float CAMERA_HEIGHT = 30.0f;

bool ParseInt(const std::string& text, long long* out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// "<letters, digits, - and _>.png", as KeepFinishedPicture names them.
bool IsOwnFileName(const std::string& file) {
    constexpr std::string_view SUFFIX = ".png";
    if (file.size() <= SUFFIX.size() || file.size() > 200 || !file.ends_with(SUFFIX)) return false;
    const std::string stem = file.substr(0, file.size() - SUFFIX.size());
    return PictureGallery::FileSafe(stem) == stem;
}

}  // namespace

std::string PictureGallery::FileSafe(const std::string& name) {
    std::string safe;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (ok) safe += c;
    }
    return safe.empty() ? std::string("picture") : safe;
}

std::string PictureGallery::Format(const std::vector<Entry>& entries) {
    // One line an entry: level, date, file, name, separated by tabs; a name's own tabs and line
    // breaks become spaces.
    std::string text;
    for (const Entry& e : entries) {
        std::string name = e.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
        text += std::to_string(e.level) + '\t' + std::to_string(e.date) + '\t' + e.file + '\t' + name + '\n';
    }
    return text;
}

std::vector<PictureGallery::Entry> PictureGallery::Parse(const std::string& text, int* damaged) {
    std::vector<Entry> entries;
    int bad = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        long long level = 0, date = 0;
        // The file must be one of ours: a plain name in the pictures folder, never a path.
        if (fields.size() != 4 || !ParseInt(fields[0], &level) || level < 1 || level > 1'000'000'000 ||
            !ParseInt(fields[1], &date) || !IsOwnFileName(fields[2])) {
            ++bad;
            continue;
        }
        entries.push_back({static_cast<int>(level), fields[3], date, fields[2]});
    }
    if (damaged) *damaged = bad;
    if (entries.size() > static_cast<std::size_t>(MAX_ENTRIES))
        entries.erase(entries.begin(), entries.end() - MAX_ENTRIES);
    return entries;
}

std::vector<PictureGallery::Entry> PictureGallery::Entries() {
    if (!gp::Prefs::IsOpen()) return {};
    int damaged = 0;
    std::vector<Entry> entries = Parse(gp::Prefs::GetString(ENTRIES_KEY), &damaged);
    if (damaged > 0) {
        gp::Log::Warning(gp::Str("gallery: ", damaged, damaged == 1 ? " entry" : " entries",
                                 " of the saved list are damaged and left out"));
    }
    return entries;
}

std::filesystem::path PictureGallery::Folder() { return gp::Engine::DataDirectory() / FOLDER; }

std::filesystem::path PictureGallery::PathOf(const Entry& entry) { return Folder() / entry.file; }

void PictureGallery::AddEntry(const Entry& entry) {
    std::vector<Entry> entries = Entries();
    entries.push_back(entry);
    while (entries.size() > static_cast<std::size_t>(MAX_ENTRIES)) {
        std::error_code ec;
        std::filesystem::remove(PathOf(entries.front()), ec);
        entries.erase(entries.begin());
    }
    if (gp::Prefs::IsOpen()) gp::Prefs::SetString(ENTRIES_KEY, Format(entries));
}

std::optional<gp::Image> PictureGallery::RenderThumbnail(const Level& level, std::string* error) {
    if (!gp::GraphicsDevice::IsAvailable()) {
        if (error) *error = "rendering is off";
        return std::nullopt;
    }
    const gp::Vec3 up = level.GetArtLayerUp();
    // The picture's top is the top of the player's screen: the main camera's up, laid on the paper.
    gp::Vec3 top = level.GetArtLayerForward();
    gp::CameraView view;
    if (const gp::Camera* main = gp::Camera::Main()) {
        const gp::CameraView mainView = main->GetView();
        const gp::Vec3 screenUp = mainView.rotation * gp::Vec3(0, 1, 0);
        const gp::Vec3 onPaper = screenUp - glm::dot(screenUp, up) * up;
        if (glm::length(onPaper) > 1e-3f) top = glm::normalize(onPaper);
        view.cullingMask = mainView.cullingMask;
        view.background = mainView.background;
    }
    view.position = level.GetArtLayerPosition() + up * CAMERA_HEIGHT;
    view.rotation = gp::LookRotation(-up, top);
    view.orthographic = true;
    view.orthographicSize = PAPER_LENGTH / 2;
    view.nearClip = 0.1f;
    view.farClip = CAMERA_HEIGHT * 2;
    gp::RenderTarget target(THUMBNAIL_WIDTH * OVERSAMPLE, THUMBNAIL_HEIGHT * OVERSAMPLE);
    // The paper and what lies on it; not the hands that hold it, nor the table it may dip into
    // while it is held up.
    const gp::Transform* paper = level.GetArtLayer() ? level.GetArtLayer()->GetTransform() : nullptr;
    const auto onPaper = [paper](const gp::MeshRenderer& r) {
        if (!paper) return true;
        for (const gp::Transform* t = r.GetTransform(); t; t = t->GetParent()) {
            if (t->GetParent() == paper) return t->GetGameObject()->GetName() != HANDS_OBJECT;
        }
        return false;
    };
    gp::ScenePass::RenderView(view, target, onPaper);
    gp::Image pixels = target.ReadPixels();
    if (pixels.width != target.Width() || pixels.height != target.Height()) {
        if (error) *error = "the picture could not be drawn";
        return std::nullopt;
    }
    gp::Image thumbnail = pixels.Halved();
    for (std::size_t i = 3; i < thumbnail.pixels.size(); i += 4) thumbnail.pixels[i] = 255;
    return thumbnail;
}

PictureGallery::Entry PictureGallery::KeepFinishedPicture(const Level& level, int displayLevel,
                                                          const std::string& name) {
    // The wall clock of the save data: a replay of a recorded session keeps its pictures with the
    // dates the recording kept them with.
    Entry entry{displayLevel, name, static_cast<long long>(gp::WallClock::NowMilliseconds() / 1000), ""};
    // A picture played again keeps its display level, so its file gets a number beside the first.
    std::set<std::string> taken;
    for (const Entry& e : Entries()) taken.insert(e.file);
    const std::string stem = std::to_string(displayLevel) + "-" + FileSafe(name);
    entry.file = stem + ".png";
    for (int n = 2; taken.count(entry.file); ++n) entry.file = stem + "-" + std::to_string(n) + ".png";

    std::string why;
    std::optional<gp::Image> thumbnail = RenderThumbnail(level, &why);
    if (thumbnail && thumbnail->SavePng(PathOf(entry), &why)) {
        gp::Log::Info(
            gp::Str("gallery: kept ", name, " of level ", displayLevel, " as ", PathOf(entry).string()));
    } else if (!thumbnail && !gp::GraphicsDevice::IsAvailable()) {
        // A run that draws nothing (headless) has nothing to keep; that is no fault.
        gp::Log::Info(gp::Str("gallery: no thumbnail of ", name, " (level ", displayLevel, "): ", why));
    } else {
        gp::Log::Warning(gp::Str("gallery: no thumbnail of ", name, " (level ", displayLevel, "): ", why,
                                 "; the picture is listed without it and the progress is saved as ever"));
    }
    AddEntry(entry);
    return entry;
}

namespace {

// The pictures folder named in the desktop's user-dirs.dirs (XDG_PICTURES_DIR="$HOME/Bilder"), as
// its format allows: an absolute path or one relative to $HOME, in double quotes; "" when none.
std::filesystem::path UserDirsPictures(const std::filesystem::path& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path file =
        (config && *config ? std::filesystem::path(config) : home / ".config") / "user-dirs.dirs";
    std::string text;
    if (!gp::Files::ReadBounded(file, 64 * 1024, &text, nullptr)) return {};
    std::istringstream lines(text);
    std::string line;
    constexpr std::string_view KEY = "XDG_PICTURES_DIR=\"";
    while (std::getline(lines, line)) {
        if (!line.starts_with(KEY) || line.size() < KEY.size() + 1 || line.back() != '"') continue;
        const std::string value = line.substr(KEY.size(), line.size() - KEY.size() - 1);
        if (value.starts_with("$HOME/")) return home / value.substr(6);
        if (value.starts_with("/")) return value;
    }
    return {};
}

}  // namespace

std::filesystem::path PictureGallery::DesktopFolder() {
    const char* home = std::getenv("HOME");
    const std::filesystem::path homeDir =
        home && *home ? std::filesystem::path(home) : std::filesystem::current_path();
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) {
        base = xdg;
    } else if (std::filesystem::path named = UserDirsPictures(homeDir); !named.empty()) {
        base = named;
    } else {
        base = homeDir / "Pictures";
    }
    return base / "glitterpot";
}

gp::Image PictureGallery::Doubled(const gp::Image& image) {
    gp::Image out(image.width * 2, image.height * 2);
    const auto at = [&](int x, int y, int c) {
        x = std::clamp(x, 0, image.width - 1);
        y = std::clamp(y, 0, image.height - 1);
        return float(image.pixels[(y * image.width + x) * 4 + c]);
    };
    for (int y = 0; y < out.height; ++y) {
        // The centre of the new pixel in the old picture's pixels.
        const float sy = (y + 0.5f) / 2 - 0.5f;
        const int y0 = static_cast<int>(std::floor(sy));
        const float fy = sy - y0;
        for (int x = 0; x < out.width; ++x) {
            const float sx = (x + 0.5f) / 2 - 0.5f;
            const int x0 = static_cast<int>(std::floor(sx));
            const float fx = sx - x0;
            for (int c = 0; c < 4; ++c) {
                const float v = (at(x0, y0, c) * (1 - fx) + at(x0 + 1, y0, c) * fx) * (1 - fy) +
                                (at(x0, y0 + 1, c) * (1 - fx) + at(x0 + 1, y0 + 1, c) * fx) * fy;
                out.pixels[(y * out.width + x) * 4 + c] = static_cast<std::uint8_t>(std::lround(v));
            }
        }
    }
    return out;
}

std::optional<std::filesystem::path> PictureGallery::SaveCopy(const Entry& entry, std::string* error) {
    std::optional<gp::Image> thumbnail = gp::Image::LoadPng(PathOf(entry), error);
    if (!thumbnail) return std::nullopt;
    const std::filesystem::path folder = DesktopFolder();
    const std::string stem = entry.file.substr(0, entry.file.size() - 4);
    std::filesystem::path path = folder / (stem + ".png");
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(path, ec); ++n)
        path = folder / (stem + "-" + std::to_string(n) + ".png");
    if (!Doubled(*thumbnail).SavePng(path, error)) return std::nullopt;
    return path;
}
