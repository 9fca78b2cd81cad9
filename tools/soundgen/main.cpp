// soundgen: writes the game's sounds as 16-bit mono WAV files.
//
//   soundgen [--out DIR]    DIR defaults to the assets' audio folder
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Sounds.h"
#include "engine/audio/WavFile.h"
#include "engine/platform/Paths.h"

int main(int argc, char** argv) {
    std::filesystem::path out = gp::Paths::FindAssetsDirectory() / "audio";
    for (int i = 1; i < argc; ++i) {
        // A trailing --out with no directory after it fails the bounds test and ends in the usage
        // message, like an unknown argument.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            // Steps past the directory so the loop does not read it as an option; a repeated --out
            // overrides the earlier one.
            out = argv[++i];
        } else {
            std::fprintf(stderr, "usage: soundgen [--out DIR]\n");
            return 2;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    try {
        // All() synthesises the whole set before the first write, so an exception there leaves no
        // sound written.
        for (const gp::GeneratedSound& sound : gp::Sounds::All()) {
            const auto path = out / (sound.name + ".wav");
            const auto pcm = sound.buffer.ToPcm();
            gp::WavFile::Write(path, pcm, 1, sound.buffer.Frequency());
            std::printf("%-16s %6.3f s  %s\n", sound.name.c_str(), sound.buffer.Seconds(),
                        path.string().c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soundgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
