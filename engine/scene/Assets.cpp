/*
 * Keeps one table of assets, keyed by type and path, behind the header's templates, which drop the
 * asset type on the way in and cast it back on the way out. A load asks the cache, then the failed
 * paths, then the type's loader, whose result is recorded in one of the first two. A separate map
 * leads from an asset's address back to its path.
 */
#include "engine/scene/Assets.h"

#include <map>
#include <set>
#include <unordered_map>

#include "engine/base/Log.h"

namespace gp {
namespace {

struct AssetState {
    std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(const std::string&)>> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    // Paths that did not load: asked for again they read as none without another error, so a
    // missing file used by a hundred objects is reported once.
    std::set<std::pair<std::type_index, std::string>> failed;
    std::unordered_map<const void*, std::string> paths;
    std::filesystem::path root;
};

AssetState& State() {
    static AssetState state;
    return state;
}

}  // namespace

void Assets::RegisterErased(std::type_index type,
                            std::function<std::shared_ptr<void>(const std::string&)> loader) {
    State().loaders[type] = std::move(loader);
}

std::shared_ptr<void> Assets::LoadErased(std::type_index type, const std::string& path) {
    AssetState& s = State();
    auto key = std::make_pair(type, path);
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    if (s.failed.count(key)) return nullptr;
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) {
        // Not recorded in `failed`, so the path can still load once a loader is registered.
        Log::Error(Str("no loader for assets of this type (asked for \"", path, "\")"));
        return nullptr;
    }
    std::shared_ptr<void> asset;
    try {
        asset = loader->second(path);
    } catch (const std::exception& ex) {
        Log::Error(Str("cannot load asset \"", path, "\": ", ex.what()));
        s.failed.insert(key);
        return nullptr;
    }
    // A loader that returns null instead of throwing is remembered too, but nothing is logged
    // here.
    if (!asset) {
        s.failed.insert(key);
        return nullptr;
    }
    s.cache[key] = asset;
    s.paths[asset.get()] = path;
    return asset;
}

void Assets::AddErased(std::type_index type, const std::string& path, std::shared_ptr<void> asset) {
    AssetState& s = State();
    s.paths[asset.get()] = path;
    // The cache is asked before `failed`, so a stale entry would show only after UnloadUnused had
    // dropped the added asset: Load would then give null without trying the loader.
    s.failed.erase(std::make_pair(type, path));
    s.cache[std::make_pair(type, path)] = std::move(asset);
}

std::string Assets::PathOf(const void* asset) {
    auto& paths = State().paths;
    auto it = paths.find(asset);
    return it == paths.end() ? std::string() : it->second;
}

std::size_t Assets::UnloadUnused() {
    AssetState& s = State();
    std::size_t dropped = 0;
    // Until nothing more goes: a material dropped lets go of its textures, which may come earlier
    // in the cache's order.
    for (std::size_t before = ~std::size_t(0); before != dropped;) {
        // With a texture ahead of its otherwise unused material, pass 1 drops the material (0 to
        // 1), pass 2 the texture (1 to 2), and pass 3 drops nothing, so both counts are 2 and the
        // loop ends.
        before = dropped;
        for (auto it = s.cache.begin(); it != s.cache.end();) {
            if (it->second.use_count() == 1) {
                // Has to come before the cache entry goes: that entry is the last owner, and
                // erasing it frees the asset whose address is the key here.
                s.paths.erase(it->second.get());
                it = s.cache.erase(it);
                dropped++;
            } else {
                ++it;
            }
        }
    }
    return dropped;
}

// Loaders and the root stay, so paths can be loaded afresh, failed ones included. PathOf forgets
// even assets that are still in use.
void Assets::Clear() {
    State().cache.clear();
    State().failed.clear();
    State().paths.clear();
}

const std::filesystem::path& Assets::Root() { return State().root; }
void Assets::SetRoot(std::filesystem::path root) { State().root = std::move(root); }
std::filesystem::path Assets::Resolve(const std::string& relative) {
    std::filesystem::path out;
    std::string error;
    if (!JoinInside(State().root, relative, &out, &error)) throw AssetPathError(error);
    return out;
}

bool Assets::JoinInside(const std::filesystem::path& folder, std::string_view relative,
                        std::filesystem::path* out, std::string* error) {
    const auto refuse = [&](const char* why) {
        if (error) *error = Str("the path \"", ShortText(relative), "\" ", why);
        return false;
    };
    if (relative.find('\0') != std::string_view::npos) return refuse("holds a NUL character");
    const std::filesystem::path path(relative);
    // Joining an absolute path with `/` would discard `folder`.
    if (path.has_root_path()) return refuse("is absolute; asset paths are relative to the assets folder");
    const std::filesystem::path normal = path.lexically_normal();
    // "a/../b" has become "b" and passes; "a/../../b" has become "../b" and is refused. An empty
    // path has no first component to look at and yields the folder itself.
    if (!normal.empty() && *normal.begin() == "..") {
        if (error) *error = Str("the path \"", ShortText(relative), "\" leads outside ", folder.string());
        return false;
    }
    *out = folder / normal;
    return true;
}

}  // namespace gp
