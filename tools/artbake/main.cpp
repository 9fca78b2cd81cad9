// artbake: bakes every picture's SVG source (assets/art/<Name>.svg) into what the game loads
// (assets/art/baked/): per layer a mask and a material, an outline, and the manifest with
// colours and coverage probes. With --check it bakes in memory and compares with the baked files
// instead, and fails when a source and its baked files disagree.
//
//   artbake [--check] [--art DIR] [NAME...]
//
// --art: the folder of the sources (default: the source tree's assets/art); NAMEs: only these.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/artbake/Bake.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    bool check = false;
    fs::path art = fs::path(GP_SOURCE_DIR) / "assets" / "art";
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--check") {
            check = true;
        } else if (a == "--art" && i + 1 < argc) {
            art = argv[++i];
        } else if (!a.empty() && a[0] != '-') {
            only.push_back(a);
        } else {
            std::fprintf(stderr, "usage: artbake [--check] [--art DIR] [NAME...]\n");
            return 2;
        }
    }
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(art, ec)) {
        if (entry.path().extension() == ".svg") names.push_back(entry.path().stem().string());
    }
    if (ec) {
        std::fprintf(stderr, "artbake: cannot read %s: %s\n", art.c_str(), ec.message().c_str());
        return 1;
    }
    std::sort(names.begin(), names.end());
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
        if (check) {
            std::vector<std::string> differences;
            artbake::ComparePicture(*picture, baked, &differences);
            for (const std::string& d : differences) std::fprintf(stderr, "artbake: %s\n", d.c_str());
            if (!differences.empty()) ++failures;
        } else if (!artbake::WritePicture(*picture, baked, &error)) {
            std::fprintf(stderr, "artbake: %s\n", error.c_str());
            ++failures;
        }
    }
    if (check && failures > 0) {
        std::fprintf(stderr, "artbake: %d of %zu pictures differ from their sources; run artbake to bake them again\n",
                     failures, names.size());
    } else if (!check) {
        std::printf("artbake: baked %zu pictures into %s\n", names.size() - failures, baked.c_str());
    }
    return failures == 0 ? 0 : 1;
}
