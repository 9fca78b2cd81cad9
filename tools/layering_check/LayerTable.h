#pragma once
// The table of layers (cmake/layers.txt, format described at its top) and the questions the
// include check asks of it: which layer a path is in, which library a header belongs to, and
// whether one layer may include another or use a library.
#include <set>
#include <string>
#include <vector>

namespace gp::layering {

struct Library {
    std::string name;
    std::vector<std::string> headers;  // patterns: "dir/" is a prefix, "*" matches any letters
    int line = 0;                      // in the table, from 1
};

struct Layer {
    std::string name;
    std::vector<std::string> folders;    // relative to the source root, no trailing slash
    std::vector<std::string> uses;       // layers, wildcards expanded
    std::set<std::string> libraries;     // every library it names
    std::set<std::string> exported;      // the ones marked +
    int peerGroup = -1;                  // index of its `peers` line, -1 for none
    int line = 0;
};

class LayerTable {
public:
    // Problems of the table itself (unknown names, a folder in two layers, a circle outside a
    // peer group) are appended to `errors` as "line N: ...".
    static LayerTable Parse(const std::string& text, std::vector<std::string>& errors);

    // The layer whose folder is the longest prefix of `path`, or null.
    const Layer* LayerOf(const std::string& path) const;
    bool IsUnlayered(const std::string& path) const;
    // The library an included header belongs to, or null for a header of the system or ours.
    const Library* LibraryOf(const std::string& header) const;

    bool MayInclude(const Layer& from, const Layer& to) const;
    bool MayUse(const Layer& from, const Library& library) const;

    const std::vector<Layer>& Layers() const { return m_layers; }
    const std::vector<std::string>& Unlayered() const { return m_unlayered; }

private:
    const Layer* Find(const std::string& name) const;
    // Every layer `layer` reaches through its uses and its peers, itself included.
    std::set<std::string> Reach(const Layer& layer) const;
    void CheckCircles(std::vector<std::string>& errors) const;

    std::vector<Library> m_libraries;
    std::vector<Layer> m_layers;
    std::vector<std::string> m_unlayered;
    std::vector<std::set<std::string>> m_reach;  // by layer index
};

// True when `path` is `folder` or lies under it.
bool IsUnder(const std::string& path, const std::string& folder);

}  // namespace gp::layering
