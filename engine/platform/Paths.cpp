#include "engine/platform/Paths.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace gp {

std::filesystem::path Paths::DefaultDataDirectory(std::string* error) {
    char* path = SDL_GetPrefPath(nullptr, "glitterpot");
    if (!path) {
        if (error) *error = std::string("no per-user data folder: ") + SDL_GetError();
        return {};
    }
    std::filesystem::path dir(path);
    SDL_free(path);
    return dir;
}

bool Paths::PrepareDataDirectory(const std::filesystem::path& dir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) {
        if (error) *error = "data folder " + dir.string() + " is not a directory" + (ec ? ": " + ec.message() : "");
        return false;
    }
    if (::access(dir.c_str(), W_OK) != 0) {
        if (error) *error = "data folder " + dir.string() + " is not writable";
        return false;
    }
    return true;
}

std::filesystem::path Paths::FindAssetsDirectory() {
    if (const char* env = std::getenv("GLITTERPOT_ASSETS"); env && *env) return env;
    auto looksRight = [](const std::filesystem::path& p) {
        std::error_code ec;
        return std::filesystem::is_directory(p / "scenes", ec);
    };
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path exeDir(base);
        SDL_free(base);
        for (auto candidate : {exeDir / "assets", exeDir / ".." / "assets", exeDir / ".." / ".." / "assets"}) {
            if (!looksRight(candidate)) continue;
            std::error_code ec;
            const std::filesystem::path canonical = std::filesystem::weakly_canonical(candidate, ec);
            return ec ? candidate : canonical;
        }
    }
#ifdef GP_SOURCE_DIR
    return std::filesystem::path(GP_SOURCE_DIR) / "assets";
#else
    return "assets";
#endif
}

}  // namespace gp
