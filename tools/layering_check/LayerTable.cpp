/*
 * Reads a text table of layers, libraries and peer groups, and answers which layer may include
 * which and which libraries it may use. Parsing gathers the lines first and resolves names
 * afterwards, so a line can name a layer declared further down. Derivation then turns the
 * allowances into direct uses and a transitive reach per layer, and the circle check and the
 * permission queries read that reach. The reach sits in a vector parallel to the layers, so
 * whatever changes layers or allowances must derive again before a query. Problems are appended to
 * the caller's error list while parsing goes on, and a table is returned either way.
 */
#include "tools/layering_check/LayerTable.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

namespace gp::layering {

namespace {

// Cuts the line at the first `#` and splits the rest at whitespace, so a blank or comment-only
// line gives no words. No word is ever empty, which later calls to `front()` and `back()` rely on.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A pattern without `*` must equal the text. With one star, the text must begin with the part
// before it and end with the part after it.
bool Matches(const std::string& pattern, const std::string& text) {
    const size_t star = pattern.find('*');
    if (star == std::string::npos) return pattern == text;
    const std::string head = pattern.substr(0, star);
    const std::string tail = pattern.substr(star + 1);
    // The length test keeps head and tail from sharing characters: `ab*ba` does not match `aba`,
    // because 2 + 2 is more than 3.
    if (text.size() < head.size() + tail.size() || text.compare(0, head.size(), head) != 0) return false;
    if (tail.find('*') == std::string::npos) {
        return text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
    for (size_t at = head.size(); at <= text.size(); ++at) {
        if (Matches(tail, text.substr(at))) return true;
    }
    return false;
}

// Drops trailing slashes so that `src/a/` and `src/a` compare equal, and so that `IsUnder` finds
// the slash right after the folder's length. A lone `/` stays.
std::string Folder(std::string word) {
    while (word.size() > 1 && word.back() == '/') word.pop_back();
    return word;
}

}  // namespace

// The character after the folder must be a slash: `src/ab/x.h` is not under `src/a`, while
// `src/a/x.h` is. A path equal to the folder counts as under it.
bool IsUnder(const std::string& path, const std::string& folder) {
    return path.size() > folder.size()
               ? path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/'
               : path == folder;
}

LayerTable LayerTable::Parse(const std::string& text, std::vector<std::string>& errors) {
    LayerTable table;
    struct PendingUses {
        std::vector<std::string> words;
        int line;
    };
    // Runs parallel to `m_layers`: each layer line appends one entry to both, even when it has
    // errors. Skipping a faulty layer in just one of them would give later layers the wrong uses.
    std::vector<PendingUses> pending;
    std::vector<std::pair<std::vector<std::string>, int>> peerLines;
    auto error = [&errors](int line, const std::string& message) {
        errors.push_back("line " + std::to_string(line) + ": " + message);
    };

    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const std::vector<std::string> words = Words(line);
        if (words.empty()) continue;
        const std::string& kind = words[0];
        if (kind == "library" && words.size() >= 3) {
            // The name is followed by a separator word, which is skipped, so header patterns start
            // at the fourth word. With exactly three words the pattern list is empty.
            table.m_libraries.push_back({words[1], {words.begin() + 3, words.end()}, lineNumber});
        } else if (kind == "layer" && words.size() >= 3) {
            Layer layer;
            layer.name = words[1];
            layer.line = lineNumber;
            // The colon has to stand as a word of its own. Without one, all remaining words are
            // folders and the layer uses nothing.
            auto colon = std::find(words.begin() + 2, words.end(), ":");
            for (auto it = words.begin() + 2; it != colon; ++it) layer.folders.push_back(Folder(*it));
            if (layer.folders.empty()) error(lineNumber, "layer " + layer.name + " has no folder");
            // Looked up before the layer is appended, otherwise it would find itself.
            if (table.Find(layer.name)) error(lineNumber, "layer " + layer.name + " appears twice");
            pending.push_back({colon == words.end() ? std::vector<std::string>{}
                                                    : std::vector<std::string>(colon + 1, words.end()),
                               lineNumber});
            table.m_layers.push_back(std::move(layer));
        } else if (kind == "peers" && words.size() >= 3) {
            peerLines.push_back({{words.begin() + 1, words.end()}, lineNumber});
        } else if (kind == "circle") {
            // circle <layer> <layer> : why, in words
            const std::string body = line.substr(0, line.find('#'));
            // Works on the raw text rather than the split words, so the spacing inside the reason
            // survives. The names are cut off at the colon, which may therefore touch the second
            // name here.
            const size_t colon = body.find(':');
            std::string why = colon == std::string::npos ? "" : body.substr(colon + 1);
            // For a reason of blanks only, the search returns `npos` and everything is erased; the
            // next line then computes `npos + 1`, which is 0, and stays harmless.
            why.erase(0, why.find_first_not_of(" \t"));
            why.erase(why.find_last_not_of(" \t") + 1);
            const std::vector<std::string> names = Words(body.substr(0, colon));
            // Three, because the word `circle` itself is counted.
            if (names.size() != 3) {
                error(lineNumber, "a circle line names two layers: circle <layer> <layer> : why");
            } else if (why.empty()) {
                error(lineNumber, "circle " + names[1] + " " + names[2] + " says no reason after \":\"");
            } else {
                table.m_circles.push_back({names[1], names[2], why, lineNumber});
            }
        } else if (kind == "unlayered") {
            for (auto it = words.begin() + 1; it != words.end(); ++it)
                table.m_unlayered.push_back(Folder(*it));
        } else {
            error(lineNumber, "cannot read \"" + line + "\"");
        }
    }

    // Only identical folders collide. A folder nested in another layer's folder is allowed, and
    // `LayerOf` settles it by length.
    std::map<std::string, int> folderLine;
    for (Layer& layer : table.m_layers) {
        for (const std::string& folder : layer.folders) {
            auto [it, fresh] = folderLine.emplace(folder, layer.line);
            if (!fresh) {
                error(layer.line,
                      "folder " + folder + " is already in the layer of line " + std::to_string(it->second));
            }
        }
    }

    for (size_t i = 0; i < table.m_layers.size(); ++i) {
        Layer& layer = table.m_layers[i];
        // Taken by value because the `+` mark is stripped from it. Libraries are tried before
        // layers, so a name held by both means the library.
        for (std::string use : pending[i].words) {
            Allowance allowance;
            allowance.exported = use.front() == '+';
            if (allowance.exported) use.erase(0, 1);
            allowance.word = use;
            if (table.FindLibrary(use)) {
                allowance.library = use;
                layer.allowances.push_back(allowance);
                continue;
            }
            if (allowance.exported) error(layer.line, "only libraries can be marked +, not " + use);
            for (const Layer& other : table.m_layers) {
                // A pattern that also fits the layer's own name leaves that layer out, so `game_*`
                // inside `game_ui` stands for the other matches only.
                if (&other != &layer && Matches(use, other.name)) allowance.layers.push_back(other.name);
            }
            if (allowance.layers.empty()) {
                error(layer.line, "no layer or library is called " + use);
            } else {
                layer.allowances.push_back(allowance);
            }
        }
    }

    for (size_t group = 0; group < peerLines.size(); ++group) {
        table.m_peerLines.push_back(peerLines[group].second);
        for (const std::string& name : peerLines[group].first) {
            auto it = std::find_if(table.m_layers.begin(), table.m_layers.end(),
                                   [&name](const Layer& l) { return l.name == name; });
            if (it == table.m_layers.end()) {
                error(peerLines[group].second, "no layer is called " + name);
            } else if (it->peerGroup >= 0) {
                error(peerLines[group].second, name + " is already in the peers of another line");
            } else {
                // The group number is the index of the peers line, the same index that holds its
                // line number in `m_peerLines`. A negative number means no group.
                it->peerGroup = static_cast<int>(group);
            }
        }
    }

    std::set<std::pair<std::string, std::string>> circlePairs;
    for (const Circle& circle : table.m_circles) {
        const Layer* a = table.Find(circle.first);
        const Layer* b = table.Find(circle.second);
        const std::string names = circle.first + " " + circle.second;
        if (!a || !b) {
            error(circle.line,
                  "circle " + names + ": no layer is called " + (a ? circle.second : circle.first));
        } else if (a == b || a->peerGroup < 0 || a->peerGroup != b->peerGroup) {
            // Ordering the two names makes `circle a b` and `circle b a` the same pair, so the
            // second is reported as a repeat.
            error(circle.line, "circle " + names + ": only two peers of one group can include each other");
        } else if (!circlePairs.insert(std::minmax(circle.first, circle.second)).second) {
            error(circle.line, "circle " + names + " appears twice");
        }
    }

    // Must come before the circle check, which reads `m_reach`.
    table.Derive();
    table.CheckCircles(errors);
    return table;
}

// Rebuilds everything computed from the allowances, clearing old results first so that it can run
// again on a changed copy.
void LayerTable::Derive() {
    m_reach.clear();
    for (Layer& layer : m_layers) {
        layer.uses.clear();
        layer.libraries.clear();
        layer.exported.clear();
        for (const Allowance& allowance : layer.allowances) {
            if (!allowance.library.empty()) {
                layer.libraries.insert(allowance.library);
                if (allowance.exported) layer.exported.insert(allowance.library);
            }
            for (const std::string& name : allowance.layers) {
                if (std::find(layer.uses.begin(), layer.uses.end(), name) == layer.uses.end()) {
                    layer.uses.push_back(name);
                }
            }
        }
    }
    // A separate loop, because `Reach` follows the uses of other layers and needs all of them
    // filled in.
    for (const Layer& layer : m_layers) m_reach.push_back(Reach(layer));
}

// Answers what the table would permit with one allowance removed, or kept but no longer exported.
// The original stays untouched; the copy is derived again but not checked for circles. Both
// indexes must be in range.
LayerTable LayerTable::WithoutAllowance(int layer, int allowance, bool onlyTheExport) const {
    LayerTable copy = *this;
    std::vector<Allowance>& allowances = copy.m_layers[static_cast<size_t>(layer)].allowances;
    if (onlyTheExport) {
        allowances[static_cast<size_t>(allowance)].exported = false;
    } else {
        allowances.erase(allowances.begin() + allowance);
    }
    copy.Derive();
    return copy;
}

const Circle* LayerTable::CircleOf(const std::string& a, const std::string& b) const {
    for (const Circle& circle : m_circles) {
        if ((circle.first == a && circle.second == b) || (circle.first == b && circle.second == a))
            return &circle;
    }
    return nullptr;
}

const Library* LayerTable::FindLibrary(const std::string& name) const {
    for (const Library& library : m_libraries) {
        if (library.name == name) return &library;
    }
    return nullptr;
}

const Layer* LayerTable::Find(const std::string& name) const {
    for (const Layer& layer : m_layers) {
        if (layer.name == name) return &layer;
    }
    return nullptr;
}

// Collects the names reachable through uses and peers, the start included. If a uses b, b is a
// peer of c, and c uses d, then a reaches a, b, c and d.
std::set<std::string> LayerTable::Reach(const Layer& start) const {
    std::set<std::string> seen;
    std::function<void(const Layer&)> visit = [&](const Layer& layer) {
        // Marking a layer before following it ends the recursion on circles.
        if (!seen.insert(layer.name).second) return;
        for (const std::string& use : layer.uses) {
            if (const Layer* next = Find(use)) visit(*next);
        }
        // Without this return, all layers outside a group would share the same negative number and
        // count as peers.
        if (layer.peerGroup < 0) return;
        for (const Layer& peer : m_layers) {
            if (peer.peerGroup == layer.peerGroup) visit(peer);
        }
    };
    visit(start);
    return seen;
}

// Layers that reach each other form a circle, which is accepted only if all of them belong to one
// peer group. With a and b as peers, b using c and c using a, the circle is a, b, c and is
// reported because c is outside the group.
void LayerTable::CheckCircles(std::vector<std::string>& errors) const {
    std::set<std::set<std::string>> reported;
    for (size_t i = 0; i < m_layers.size(); ++i) {
        std::set<std::string> circle;
        for (const std::string& name : m_reach[i]) {
            const size_t j = static_cast<size_t>(Find(name) - m_layers.data());
            if (m_reach[j].count(m_layers[i].name)) circle.insert(name);
        }
        const bool onePeerGroup = m_layers[i].peerGroup >= 0 &&
                                  std::all_of(circle.begin(), circle.end(), [&](const std::string& name) {
                                      return Find(name)->peerGroup == m_layers[i].peerGroup;
                                  });
        // A layer always reaches itself, so a set of one is no circle. Each member of a circle
        // yields the same set, and `reported` keeps it to one message, at the line of its first
        // declared member.
        if (circle.size() < 2 || onePeerGroup || !reported.insert(circle).second) continue;
        std::string names;
        for (const std::string& name : circle) names += (names.empty() ? "" : ", ") + name;
        errors.push_back("line " + std::to_string(m_layers[i].line) + ": layers " + names +
                         " reach each other in a circle that no peers line declares");
    }
}

const Layer* LayerTable::LayerOf(const std::string& path) const {
    const Layer* best = nullptr;
    size_t bestLength = 0;
    for (const Layer& layer : m_layers) {
        for (const std::string& folder : layer.folders) {
            // The longest matching folder wins: with `src` and `src/a` in different layers,
            // `src/a/x.h` belongs to the second.
            if (IsUnder(path, folder) && folder.size() >= bestLength) {
                best = &layer;
                bestLength = folder.size();
            }
        }
    }
    return best;
}

bool LayerTable::IsUnlayered(const std::string& path) const {
    return std::any_of(m_unlayered.begin(), m_unlayered.end(),
                       [&path](const std::string& folder) { return IsUnder(path, folder); });
}

const Library* LayerTable::LibraryOf(const std::string& header) const {
    for (const Library& library : m_libraries) {
        for (const std::string& pattern : library.headers) {
            // A pattern ending in a slash is a prefix, so `tbb/` covers `tbb/info.h`; others must
            // match the whole header name. The first library declared with a hit wins.
            const bool hit = pattern.back() == '/' ? header.compare(0, pattern.size(), pattern) == 0
                                                   : Matches(pattern, header);
            if (hit) return &library;
        }
    }
    return nullptr;
}

// `from` must be an element of this very table, since its index comes from its address; a layer
// taken from a copy would give a meaningless index. `to` is compared by name only.
bool LayerTable::MayInclude(const Layer& from, const Layer& to) const {
    return m_reach[static_cast<size_t>(&from - m_layers.data())].count(to.name) > 0;
}

// A library is open to a layer that lists it, or that reaches a layer exporting it. If base lists
// `+tbb` and game uses base, game may use tbb; with plain `tbb` in base it may not, unless it
// lists tbb itself.
bool LayerTable::MayUse(const Layer& from, const Library& library) const {
    if (from.libraries.count(library.name)) return true;
    for (const std::string& name : m_reach[static_cast<size_t>(&from - m_layers.data())]) {
        if (Find(name)->exported.count(library.name)) return true;
    }
    return false;
}

}  // namespace gp::layering
