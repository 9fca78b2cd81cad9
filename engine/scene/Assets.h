#pragma once
// Shared assets by path (textures, materials, meshes, sound clips, animation controllers, ...).
// The module that owns an asset type registers a loader for it; Load caches by path, so every
// user of "Materials/Glitter" shares one object. Paths are relative to the assets folder.
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

namespace gp {

// An authored path that would reach outside the assets folder.
class AssetPathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Assets {
public:
    template <class A>
    using Loader = std::function<std::shared_ptr<A>(const std::string& path)>;

    template <class A>
    static void RegisterLoader(Loader<A> loader) {
        RegisterErased(typeid(A),
                       [loader](const std::string& path) -> std::shared_ptr<void> { return loader(path); });
    }

    // The cached asset, loading it on first use; nullptr (and one logged error) when it cannot be
    // loaded or no loader handles the type. A path that failed is not tried again until Clear:
    // it reads as none at once, without another error.
    template <class A>
    static std::shared_ptr<A> Load(const std::string& path) {
        return std::static_pointer_cast<A>(LoadErased(typeid(A), path));
    }

    // Puts an asset made in code under a path (procedural meshes and textures).
    template <class A>
    static void Add(const std::string& path, std::shared_ptr<A> asset) {
        AddErased(typeid(A), path, std::move(asset));
    }

    // The path an asset was loaded or added under; empty when unknown.
    static std::string PathOf(const void* asset);
    // Drops cached assets that nothing else holds any more (a level change, the low-memory
    // notice); returns how many.
    static std::size_t UnloadUnused();
    static void Clear();

    // The assets folder (set at start-up); Resolve joins an authored relative path onto it.
    static const std::filesystem::path& Root();
    static void SetRoot(std::filesystem::path root);
    // Throws AssetPathError for a path that is absolute or leads out of the folder (asset loaders
    // run under Load, which logs it as the asset's one error).
    static std::filesystem::path Resolve(const std::string& relative);
    // `relative` joined onto `folder`; false with the reason in *error when it is absolute or
    // climbs out of the folder. The check is on the text: links inside the folder are the
    // author's own.
    static bool JoinInside(const std::filesystem::path& folder, std::string_view relative,
                           std::filesystem::path* out, std::string* error);

private:
    static void RegisterErased(std::type_index type,
                               std::function<std::shared_ptr<void>(const std::string&)> loader);
    static std::shared_ptr<void> LoadErased(std::type_index type, const std::string& path);
    static void AddErased(std::type_index type, const std::string& path, std::shared_ptr<void> asset);
};

}  // namespace gp
