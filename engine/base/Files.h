#pragma once
// Whole-file reads with a size bound, and whole-file writes that either land complete or leave
// the old file (or nothing) in place. Neither throws.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace gp {

class Files {
public:
    // Every authored text file (scenes, prefabs, materials, shaders, controllers, sound lists) is
    // far below this; anything larger is refused rather than read into memory.
    static constexpr std::size_t MAX_ASSET_FILE_BYTES = 64u << 20;

    // The bytes of `file` (a regular file, a pipe or a device), at most `maxBytes`; false with a
    // one-line reason when it cannot be opened, is a directory, or holds more than that.
    static bool ReadBounded(const std::filesystem::path& file, std::size_t maxBytes, std::string* out,
                            std::string* error);

    // Writes `bytes` to a temporary file beside `file`, syncs it and renames it over `file`. On any
    // failure (a full disk, say) the temporary file is removed, `file` is untouched and the
    // reason is in *error.
    static bool WriteReplacing(const std::filesystem::path& file, std::string_view bytes, std::string* error);
};

}  // namespace gp
