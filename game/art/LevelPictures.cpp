#include "game/art/LevelPictures.h"

#include "engine/render/Material.h"
#include "engine/scene/Assets.h"
#include "game/art/ArtManifest.h"

void LevelPictures::LevelRequested(const std::string& scene, const std::string& next) {
    m_next = next;
    std::erase_if(m_held, [&](const auto& entry) { return entry.first != scene && entry.first != next; });
}

gp::Sequence LevelPictures::ReleaseAndLoadAhead() {
    co_await gp::NextFrame{};
    gp::Assets::UnloadUnused();
    co_await gp::WaitSeconds{LOAD_AHEAD_DELAY};
    const std::string next = m_next;
    if (next.empty() || m_held.count(next)) co_return;
    // No manifest: nothing to load ahead. The level's own load reports what it lacks.
    const auto manifest = ArtManifest::Load(ArtManifest::PathOf(gp::Assets::Root(), next));
    if (!manifest) co_return;
    std::vector<std::string> paths;
    for (const ArtManifest::Layer& layer : manifest->layers) paths.push_back(layer.material);
    paths.push_back(manifest->outlineMaterial);
    for (const std::string& path : paths) {
        // A picture that does not load is reported (once) by the asset cache; the level plays
        // without it.
        if (auto material = gp::Assets::Load<gp::Material>(path)) m_held[next].push_back(std::move(material));
        co_await gp::NextFrame{};
    }
}

std::vector<std::string> LevelPictures::HeldScenes() const {
    std::vector<std::string> names;
    for (const auto& [name, materials] : m_held) names.push_back(name);
    return names;
}
