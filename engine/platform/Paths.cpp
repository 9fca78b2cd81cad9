#include "engine/platform/Paths.h"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace gp {
namespace {

// $HOME when it is an absolute path, else the account's home folder; empty when neither is known.
std::filesystem::path HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

std::filesystem::path Paths::DefaultDataDirectory(const std::string& folderName, std::string* error) {
    // Without a name SDL would hand out the pref root itself, shared by every program.
    if (folderName.empty()) {
        if (error) *error = "no data folder: the program names none and no --data-dir was given";
        return {};
    }
    // The XDG rules take an empty or relative XDG_DATA_HOME as unset; SDL would use it as it is
    // (root gets /<folderName>/, a relative one moves with the working directory).
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] != '/') {
        const std::filesystem::path home = HomeDirectory();
        if (home.empty()) {
            if (error)
                *error =
                    "no per-user data folder: XDG_DATA_HOME is not an absolute path and there is no home "
                    "folder";
            return {};
        }
        return home / ".local" / "share" / folderName / "";
    }
    char* path = SDL_GetPrefPath(nullptr, folderName.c_str());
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
        if (error)
            *error = "data folder " + dir.string() + " is not a directory" + (ec ? ": " + ec.message() : "");
        return false;
    }
    if (::access(dir.c_str(), W_OK) != 0) {
        if (error) *error = "data folder " + dir.string() + " is not writable";
        return false;
    }
    return true;
}

std::filesystem::path Paths::FindAssetsDirectory(const std::filesystem::path& installed) {
    auto looksRight = [](const std::filesystem::path& p) {
        std::error_code ec;
        return std::filesystem::is_directory(p / "scenes", ec);
    };
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path exeDir(base);
        SDL_free(base);
        // The installed place comes before the ones above the program, so that an install into
        // a prefix holding some other "assets" folder still finds its own.
        for (auto candidate :
             {exeDir / "assets", installed.empty() ? std::filesystem::path() : exeDir / installed,
              exeDir / ".." / "assets", exeDir / ".." / ".." / "assets"}) {
            if (candidate.empty() || !looksRight(candidate)) continue;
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
