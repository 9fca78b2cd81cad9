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

// One word after the colon of a layer line: what it allows the layer to include.
struct Allowance {
    std::string word;                 // as written, without the +
    std::vector<std::string> layers;  // the layers it names (a pattern names several)
    std::string library;              // or the library it names
    bool exported = false;            // marked +
};

struct Layer {
    std::string name;
    std::vector<std::string> folders;   // relative to the source root, no trailing slash
    std::vector<Allowance> allowances;  // in the order of the table
    std::vector<std::string> uses;      // layers, wildcards expanded
    std::set<std::string> libraries;    // every library it names
    std::set<std::string> exported;     // the ones marked +
    int peerGroup = -1;                 // index of its `peers` line, -1 for none
    int line = 0;
};

// Two peers that include each other, and why (a `circle` line).
struct Circle {
    std::string first, second;
    std::string why;
    int line = 0;
};

class LayerTable {
public:
    // Problems of the table itself (unknown names, a folder in two layers, a circle outside a
    // peer group, a circle line that names no peers or says no reason) are appended to `errors`
    // as "line N: ...".
    static LayerTable Parse(const std::string& text, std::vector<std::string>& errors);

    // The layer whose folder is the longest prefix of `path`, or null.
    const Layer* LayerOf(const std::string& path) const;
    bool IsUnlayered(const std::string& path) const;
    // The library an included header belongs to, or null for a header of the system or ours.
    const Library* LibraryOf(const std::string& header) const;
    const Library* FindLibrary(const std::string& name) const;
    const Layer* Find(const std::string& name) const;
    int IndexOf(const Layer& layer) const { return static_cast<int>(&layer - m_layers.data()); }

    bool MayInclude(const Layer& from, const Layer& to) const;
    bool MayUse(const Layer& from, const Library& library) const;

    // The same table without one allowance of one layer (by index), or only without its +, to ask
    // whether anything needs it.
    LayerTable WithoutAllowance(int layer, int allowance, bool onlyTheExport = false) const;

    // The circle line that explains `a` and `b` including each other, or null.
    const Circle* CircleOf(const std::string& a, const std::string& b) const;

    const std::vector<Layer>& Layers() const { return m_layers; }
    const std::vector<Circle>& Circles() const { return m_circles; }
    // The table line of each `peers` line, by group.
    const std::vector<int>& PeerLines() const { return m_peerLines; }
    const std::vector<std::string>& Unlayered() const { return m_unlayered; }

private:
    // Uses, libraries, exports and reach from the allowances.
    void Derive();
    // Every layer `layer` reaches through its uses and its peers, itself included.
    std::set<std::string> Reach(const Layer& layer) const;
    void CheckCircles(std::vector<std::string>& errors) const;

    std::vector<Library> m_libraries;
    std::vector<Layer> m_layers;
    std::vector<Circle> m_circles;
    std::vector<int> m_peerLines;
    std::vector<std::string> m_unlayered;
    std::vector<std::set<std::string>> m_reach;  // by layer index
};

// True when `path` is `folder` or lies under it.
bool IsUnder(const std::string& path, const std::string& folder);

}  // namespace gp::layering
