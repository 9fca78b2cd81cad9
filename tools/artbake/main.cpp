// artbake: bakes every picture's SVG source (assets/art/<Name>.svg) into what the game loads
// (assets/art/baked/): per layer a mask and a material, an outline, and the manifest with
// colours and coverage probes; and every UI sprite's drawing (assets/ui/<Name>.svg) into
// assets/Textures/UI/<Name>.png. With --check it bakes in memory and compares with the baked
// files instead, and fails when a source and its baked files disagree.
//
//   artbake [--check] [--art DIR] [--ui DIR --ui-out DIR] [NAME...]
//   artbake --icon SVG --sizes N,... --out DIR
//
// --art: the folder of the pictures (default: the source tree's assets/art); NAMEs: only these
// pictures, and then no sprites. --ui, --ui-out: the sprites' drawings and where they bake to.
// --icon: the build bakes the program's icon this way, into DIR/<N>x<N>.png for each size.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/artbake/Bake.h"

namespace fs = std::filesystem;

namespace {

// The stems of the folder's SVG files, sorted; false (and a line on stderr) when it cannot be read.
bool ListDrawings(const fs::path& dir, std::vector<std::string>* names) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".svg") names->push_back(entry.path().stem().string());
    }
    if (ec) {
        std::fprintf(stderr, "artbake: cannot read %s: %s\n", dir.c_str(), ec.message().c_str());
        return false;
    }
    std::sort(names->begin(), names->end());
    return true;
}

// Writes the baked files, or with `check` compares them; false when that failed or they differ.
bool Deliver(const artbake::BakedPicture& baked, const fs::path& dir, bool check) {
    std::string error;
    if (check) {
        std::vector<std::string> differences;
        artbake::ComparePicture(baked, dir, &differences);
        for (const std::string& d : differences) std::fprintf(stderr, "artbake: %s\n", d.c_str());
        return differences.empty();
    }
    if (!artbake::WritePicture(baked, dir, &error)) {
        std::fprintf(stderr, "artbake: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

// "16,32,48" as numbers; false when an item is not a number.
bool ParseSizes(const std::string& text, std::vector<int>* sizes) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (item.empty() || item.size() > 4 || item.find_first_not_of("0123456789") != std::string::npos)
            return false;
        sizes->push_back(std::stoi(item));
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

int BakeIconFiles(const fs::path& svg, const std::string& sizeList, const fs::path& out) {
    std::vector<int> sizes;
    if (!ParseSizes(sizeList, &sizes)) {
        std::fprintf(stderr, "artbake: --sizes needs pixel sizes like 16,32,48, not '%s'\n",
                     sizeList.c_str());
        return 2;
    }
    std::string error;
    auto icon = artbake::BakeIcon(svg, sizes, &error);
    if (!icon || !artbake::WritePicture(*icon, out, &error)) {
        std::fprintf(stderr, "artbake: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    bool check = false;
    fs::path art = fs::path(GP_SOURCE_DIR) / "assets" / "art";
    fs::path ui = fs::path(GP_SOURCE_DIR) / "assets" / "ui";
    fs::path uiOut = fs::path(GP_SOURCE_DIR) / "assets" / "Textures" / "UI";
    std::vector<std::string> only;
    fs::path icon, iconOut;
    std::string iconSizes;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--icon" && i + 1 < argc) {
            icon = argv[++i];
        } else if (a == "--sizes" && i + 1 < argc) {
            iconSizes = argv[++i];
        } else if (a == "--out" && i + 1 < argc) {
            iconOut = argv[++i];
        } else if (a == "--check") {
            check = true;
        } else if (a == "--art" && i + 1 < argc) {
            art = argv[++i];
        } else if (a == "--ui" && i + 1 < argc) {
            ui = argv[++i];
        } else if (a == "--ui-out" && i + 1 < argc) {
            uiOut = argv[++i];
        } else if (!a.empty() && a[0] != '-') {
            only.push_back(a);
        } else {
            std::fprintf(stderr,
                         "usage: artbake [--check] [--art DIR] [--ui DIR --ui-out DIR] [NAME...]\n"
                         "       artbake --icon SVG --sizes N,... --out DIR\n");
            return 2;
        }
    }
    if (!icon.empty() || !iconOut.empty() || !iconSizes.empty()) {
        if (icon.empty() || iconOut.empty() || iconSizes.empty()) {
            std::fprintf(stderr, "artbake: --icon, --sizes and --out go together\n");
            return 2;
        }
        return BakeIconFiles(icon, iconSizes, iconOut);
    }
    std::vector<std::string> names;
    if (!ListDrawings(art, &names)) return 1;
    for (const std::string& n : only) {
        if (!std::binary_search(names.begin(), names.end(), n)) {
            std::fprintf(stderr, "artbake: no source %s.svg in %s\n", n.c_str(), art.c_str());
            return 1;
        }
    }
    if (!only.empty()) names = only;

    const fs::path baked = art / "baked";
    int failures = 0;
    for (const std::string& name : names) {
        std::string error;
        auto picture = artbake::BakePicture(art / (name + ".svg"), name, &error);
        if (!picture) {
            std::fprintf(stderr, "artbake: %s\n", error.c_str());
            ++failures;
            continue;
        }
        if (!Deliver(*picture, baked, check)) ++failures;
    }
    std::vector<std::string> sprites;
    if (only.empty() && !ListDrawings(ui, &sprites)) return 1;
    int spriteFailures = 0;
    for (const std::string& name : sprites) {
        std::string error;
        auto sprite = artbake::BakeSprite(ui / (name + ".svg"), name, &error);
        if (!sprite) {
            std::fprintf(stderr, "artbake: %s\n", error.c_str());
            ++spriteFailures;
        } else if (!Deliver(*sprite, uiOut, check)) {
            ++spriteFailures;
        }
    }
    if (check && failures + spriteFailures > 0) {
        std::fprintf(
            stderr,
            "artbake: %d of %zu pictures and %d of %zu sprites differ from their sources; run artbake to "
            "bake them again\n",
            failures, names.size(), spriteFailures, sprites.size());
    } else if (!check) {
        std::printf("artbake: baked %zu pictures into %s and %zu sprites into %s\n", names.size() - failures,
                    baked.c_str(), sprites.size() - spriteFailures, uiOut.c_str());
    }
    return failures + spriteFailures == 0 ? 0 : 1;
}
