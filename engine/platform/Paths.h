#pragma once
// Where the game keeps its data and finds its assets.
#include <filesystem>
#include <string>

namespace gp {

class Paths {
public:
    // SDL's per-user pref path for `folderName` ($XDG_DATA_HOME/<folderName>/, by default
    // ~/.local/share/<folderName>/); created if missing. An empty or relative XDG_DATA_HOME counts
    // as unset. Empty (and *error set) when it cannot be or no name is given.
    static std::filesystem::path DefaultDataDirectory(const std::string& folderName, std::string* error);
    // Creates `dir` if needed and checks that it is a writable directory.
    static bool PrepareDataDirectory(const std::filesystem::path& dir, std::string* error);
    // The assets folder: "assets" next to the program, then `installed` relative to the
    // program's folder (an installed program's, "../share/<name>/assets"; skipped when empty),
    // then "assets" up to two folders above the program, else the source tree's.
    static std::filesystem::path FindAssetsDirectory(const std::filesystem::path& installed = {});
};

}  // namespace gp
