// layering_check: holds every #include of the source tree to the table of layers. System headers
// compile from anywhere, so the compiler alone cannot keep the game off SDL or the engine off the
// game; this reads the same table that CMake builds the layers from. It also holds the table to
// the tree: an allowance that nothing uses, or peers that include each other with no circle line
// saying why, is a problem too (TableAudit).
//
//   layering_check [--root DIR] [--table FILE] [--circles]
//
// --root: the source tree (default: the current folder); --table: the table (default
// DIR/cmake/layers.txt); --circles: also list every pair of peers that include each other, with
// the includes and the table's reason. Prints one line per problem, "file:line: what and which
// rule" (with the includes behind it indented below), and exits with 1 when there is any, 2 when
// the table cannot be read.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/layering_check/LayerTable.h"
#include "tools/layering_check/TableAudit.h"

namespace fs = std::filesystem;
using gp::layering::Finding;
using gp::layering::IncludeUse;
using gp::layering::Layer;
using gp::layering::LayerTable;
using gp::layering::Library;

namespace {

struct Include {
    std::string path;
    bool quoted = false;
    int line = 0;
};

bool IsHeader(const fs::path& path) {
    const std::string kind = path.extension().string();
    return kind == ".h" || kind == ".hpp" || kind == ".inl";
}

bool IsSource(const fs::path& path) {
    static const std::set<std::string> kinds = {".h", ".hpp", ".inl", ".cpp", ".cc", ".c"};
    return kinds.count(path.extension().string()) > 0;
}

std::vector<Include> Includes(const fs::path& file) {
    std::vector<Include> found;
    std::ifstream in(file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line[at] != '#') continue;
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string::npos || line.compare(at, 7, "include") != 0) continue;
        at = line.find_first_not_of(" \t", at + 7);
        if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) continue;  // a macro
        const char close = line[at] == '"' ? '"' : '>';
        const size_t end = line.find(close, at + 1);
        if (end == std::string::npos) continue;
        found.push_back({line.substr(at + 1, end - at - 1), close == '"', number});
    }
    return found;
}

std::string Rule(const std::string& tableName, const Layer& layer) {
    return "(rule: " + tableName + ":" + std::to_string(layer.line) + ")";
}

}  // namespace

int main(int argc, char** argv) {
    fs::path root = ".";
    fs::path tablePath;
    bool listCircles = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--root" || arg == "--table") && i + 1 < argc) {
            (arg == "--root" ? root : tablePath) = argv[++i];
        } else if (arg == "--circles") {
            listCircles = true;
        } else {
            std::cerr << "usage: layering_check [--root DIR] [--table FILE] [--circles]\n";
            return 2;
        }
    }
    if (tablePath.empty()) tablePath = root / "cmake" / "layers.txt";
    std::ifstream tableFile(tablePath);
    if (!tableFile) {
        std::cerr << "layering_check: cannot read " << tablePath.string() << "\n";
        return 2;
    }
    std::stringstream tableText;
    tableText << tableFile.rdbuf();
    std::error_code ec;
    const fs::path relativeTable = fs::relative(tablePath, root, ec);
    const std::string tableName = ec || relativeTable.empty() ? tablePath.string() : relativeTable.string();

    std::vector<std::string> tableErrors;
    const LayerTable table = LayerTable::Parse(tableText.str(), tableErrors);
    int problems = 0;
    for (const std::string& message : tableErrors) {
        std::cout << tableName << ": " << message << "\n";
        ++problems;
    }

    // Sorted, so the report reads the same on every machine.
    std::vector<std::string> sources;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        if (it->is_directory()) {
            // Hidden folders and build trees hold no sources of ours.
            if (path.filename().string().front() == '.' || fs::exists(path / "CMakeCache.txt")) {
                it.disable_recursion_pending();
            }
        } else if (it->is_regular_file() && IsSource(path)) {
            sources.push_back(fs::relative(path, root).generic_string());
        }
    }
    std::sort(sources.begin(), sources.end());

    std::set<std::string> homeless;  // folders with sources in no layer, reported once each
    std::vector<IncludeUse> uses;
    int files = 0;
    for (const std::string& rel : sources) {
        const fs::path path = root / rel;
        const Layer* layer = table.LayerOf(rel);
        if (!layer) {
            const std::string folder = fs::path(rel).parent_path().generic_string();
            if (!table.IsUnlayered(rel) && homeless.insert(folder).second) {
                std::cout << rel << ": the folder " << (folder.empty() ? "." : folder)
                          << " is in no layer and not unlayered (" << tableName << ")\n";
                ++problems;
            }
            continue;
        }
        ++files;
        for (const Include& include : Includes(path)) {
            std::string target = fs::path(include.path).lexically_normal().generic_string();
            if (include.quoted) {
                const fs::path beside = (fs::path(rel).parent_path() / include.path).lexically_normal();
                if (fs::exists(root / beside)) target = beside.generic_string();
            }
            const std::string spelled =
                include.quoted ? "\"" + include.path + "\"" : "<" + include.path + ">";
            const std::string where = rel + ":" + std::to_string(include.line) + ": #include " + spelled;
            IncludeUse use{rel, include.line, spelled, table.IndexOf(*layer), -1, "", IsHeader(path)};
            if (const Layer* to = table.LayerOf(target)) {
                use.to = table.IndexOf(*to);
                if (to != layer) uses.push_back(use);
                if (!table.MayInclude(*layer, *to)) {
                    std::cout << where << ": layer " << layer->name << " may not include layer " << to->name
                              << " " << Rule(tableName, *layer) << "\n";
                    ++problems;
                }
            } else if (table.IsUnlayered(target)) {
                std::cout << where << ": layer " << layer->name << " may not include a program, test or tool "
                          << Rule(tableName, *layer) << "\n";
                ++problems;
            } else if (const Library* library = table.LibraryOf(include.path)) {
                use.library = library->name;
                uses.push_back(use);
                if (!table.MayUse(*layer, *library)) {
                    std::cout << where << ": layer " << layer->name << " may not use library "
                              << library->name << " " << Rule(tableName, *layer) << "\n";
                    ++problems;
                }
            }
        }
    }
    // Only a table that reads can be held to the tree.
    auto print = [&tableName](const Finding& finding) {
        std::cout << tableName << ": line " << finding.tableLine << ": " << finding.text << "\n";
        for (const std::string& detail : finding.details) std::cout << "  " << detail << "\n";
    };
    if (tableErrors.empty()) {
        for (const Finding& finding : gp::layering::TableAudit::UnusedAllowances(table, uses)) {
            print(finding);
            ++problems;
        }
        for (const Finding& finding : gp::layering::TableAudit::PeerCircles(table, uses)) {
            print(finding);
            ++problems;
        }
        if (listCircles) {
            for (const Finding& finding : gp::layering::TableAudit::ListCircles(table, uses)) print(finding);
        }
    }
    std::cout << "layering_check: " << files << " files in " << table.Layers().size() << " layers, "
              << problems << (problems == 1 ? " problem\n" : " problems\n");
    return problems == 0 ? 0 : 1;
}
