/*
 * Holds the table of layers against the includes found in the tree and returns what does not match
 * as findings. The callers pass a flat list of IncludeUse, whose layer numbers index the table's
 * Layers(). For peers, GroupEdges sorts that list into a map keyed by (from, to), which the circle
 * searches then read; the map stores pointers into the caller's list, so the list must stay alive
 * and unchanged meanwhile. Unused allowances are found by trial: one is taken out of a copy of the
 * table, and the includes are asked again whether they are still permitted.
 */
#include "tools/layering_check/TableAudit.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace gp::layering {

namespace {

using Edges = std::map<std::pair<int, int>, std::vector<const IncludeUse*>>;

// Needs a use that lands in a layer: a library use has to == -1, which would index far outside the
// layers. The callers here pass uses that came through GroupEdges, which drops those.
std::string Detail(const LayerTable& table, const IncludeUse& use) {
    const auto& layers = table.Layers();
    return layers[static_cast<size_t>(use.from)].name + " -> " + layers[static_cast<size_t>(use.to)].name +
           ": " + use.file + ":" + std::to_string(use.line) + ": #include " + use.spelled;
}

// Joins names as a sentence would: one gives "a", two give "a and b", three give "a, b and c". An
// empty list gives an empty text.
std::string Names(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    return text;
}

// Asks `table` about a use whose layer numbers may come from another copy of it, so a table passed
// here must hold the same layers in the same order. Taking an allowance out keeps to that; taking
// a layer out would not. A library name the table does not know counts as not allowed.
bool Allowed(const LayerTable& table, const IncludeUse& use) {
    const Layer& from = table.Layers()[static_cast<size_t>(use.from)];
    if (use.to >= 0) return table.MayInclude(from, table.Layers()[static_cast<size_t>(use.to)]);
    const Library* library = table.FindLibrary(use.library);
    return library && table.MayUse(from, *library);
}

// The includes between two different layers of peer group `group`, by (from, to).
Edges GroupEdges(const LayerTable& table, const std::vector<IncludeUse>& uses, int group) {
    Edges edges;
    const auto& layers = table.Layers();
    for (const IncludeUse& use : uses) {
        // The test for a library comes first because `to` is used as an index just below. Includes
        // within one layer are dropped too, so no edge leads from a layer to itself.
        if (use.to < 0 || use.to == use.from) continue;
        if (layers[static_cast<size_t>(use.from)].peerGroup == group &&
            layers[static_cast<size_t>(use.to)].peerGroup == group) {
            edges[{use.from, use.to}].push_back(&use);
        }
    }
    return edges;
}

// Strongly connected sets of two or more layers over `edges` (Tarjan), in the table's order.
std::vector<std::vector<int>> Circles(const Edges& edges, int layerCount) {
    // Plain adjacency lists by layer index. The map holds a pair once however many includes are
    // behind it, so no neighbour is listed twice.
    std::vector<std::vector<int>> next(static_cast<size_t>(layerCount));
    for (const auto& [pair, includes] : edges) next[static_cast<size_t>(pair.first)].push_back(pair.second);
    // An index of -1 means not visited yet; otherwise it is the order of the visit. `low` is the
    // earliest such number the search has found a way back to among layers still on the stack.
    std::vector<int> index(static_cast<size_t>(layerCount), -1), low(static_cast<size_t>(layerCount), 0);
    std::vector<bool> onStack(static_cast<size_t>(layerCount), false);
    std::vector<int> stack;
    std::vector<std::vector<int>> found;
    int counter = 0;
    // A std::function, since the lambda has to call itself by name. It recurses along the
    // includes, at most one level per layer.
    std::function<void(int)> visit = [&](int v) {
        const auto at = static_cast<size_t>(v);
        index[at] = low[at] = counter++;
        stack.push_back(v);
        onStack[at] = true;
        for (int w : next[at]) {
            const auto to = static_cast<size_t>(w);
            if (index[to] < 0) {
                visit(w);
                low[at] = std::min(low[at], low[to]);
            } else if (onStack[to]) {
                // A visited layer that has left the stack belongs to a finished set with no way
                // back to v. Counting its number would lower `low` wrongly and join sets that are
                // separate.
                low[at] = std::min(low[at], index[to]);
            }
        }
        // Only the first visited layer of a set keeps low == index, and it takes the whole set off
        // the stack. With 0 -> 1 -> 2 -> 0 the indices are 0, 1, 2 and each low becomes 0, so
        // layers 2 and 1 return here and layer 0 pops 2, 1, 0.
        if (low[at] != index[at]) return;
        std::vector<int> members;
        int w = -1;
        do {
            w = stack.back();
            stack.pop_back();
            onStack[static_cast<size_t>(w)] = false;
            members.push_back(w);
        } while (w != v);
        if (members.size() >= 2) {
            // Sorted because UnexplainedCircles looks members up by binary search, and so that
            // names appear in the table's order.
            std::sort(members.begin(), members.end());
            found.push_back(members);
        }
    };
    for (int v = 0; v < layerCount; ++v) {
        if (index[static_cast<size_t>(v)] < 0) visit(v);
    }
    // Sets are found in the order the search finishes them; sorting by their lowest layer makes
    // the report follow the table instead.
    std::sort(found.begin(), found.end());
    return found;
}

// Pairs of the group that include each other with no circle line, then the circles left among the
// includes that go one way.
std::vector<Finding> UnexplainedCircles(const LayerTable& table, const Edges& edges, int group) {
    const auto& layers = table.Layers();
    const int peersLine = table.PeerLines()[static_cast<size_t>(group)];
    std::vector<Finding> findings;
    Edges oneWay;
    for (const auto& [pair, includes] : edges) {
        const auto back = edges.find({pair.second, pair.first});
        // Only pairs without a way back go into oneWay. A pair that includes each other stays out
        // in both directions, explained or not, so it is not told again as part of a larger
        // circle. It follows that a circle found in oneWay has at least three members.
        if (back == edges.end()) {
            oneWay[pair] = includes;
            continue;
        }
        const std::string& a = layers[static_cast<size_t>(pair.first)].name;
        const std::string& b = layers[static_cast<size_t>(pair.second)].name;
        // A mutual pair is in the map twice, as (2, 5) and as (5, 2). The entry with the lower
        // number first speaks for both, so the pair gives one finding.
        if (pair.first > pair.second || table.CircleOf(a, b)) continue;
        Finding finding{
            peersLine, "peers " + a + " and " + b + " include each other, and no circle line says why", {}};
        for (const IncludeUse* use : includes) finding.details.push_back(Detail(table, *use));
        for (const IncludeUse* use : back->second) finding.details.push_back(Detail(table, *use));
        findings.push_back(std::move(finding));
    }
    for (const std::vector<int>& members : Circles(oneWay, static_cast<int>(layers.size()))) {
        std::vector<std::string> names;
        for (int m : members) names.push_back(layers[static_cast<size_t>(m)].name);
        Finding finding{
            peersLine,
            "peers " + Names(names) + " include each other in a circle, and no circle line says why",
            {}};
        // Lists the includes with both ends inside the circle. One that leads from a member to a
        // layer outside it has no part in the circle and is left out.
        for (const auto& [pair, includes] : oneWay) {
            if (std::binary_search(members.begin(), members.end(), pair.first) &&
                std::binary_search(members.begin(), members.end(), pair.second)) {
                for (const IncludeUse* use : includes) finding.details.push_back(Detail(table, *use));
            }
        }
        findings.push_back(std::move(finding));
    }
    return findings;
}

}  // namespace

std::vector<Finding> TableAudit::UnusedAllowances(const LayerTable& table,
                                                  const std::vector<IncludeUse>& uses) {
    std::vector<Finding> findings;
    const auto& layers = table.Layers();
    // Each allowance found unused is taken out before the next is judged: of two that reach the
    // same layers (a layer named and a layer that uses it), one is reported, not both, and without
    // every reported allowance each layer's files still reach all they include. A layer above that
    // reached something only through a reported allowance names it itself (the include check then
    // says so).
    LayerTable current = table;
    for (size_t i = 0; i < layers.size(); ++i) {
        // Taken from `table`, which stays as it is, and not from `current`, which is replaced
        // during the loop and would leave the reference dangling.
        const Layer& layer = layers[i];
        const int from = static_cast<int>(i);
        int removed = 0;  // allowances of this layer already taken out of `current`
        for (size_t k = 0; k < layer.allowances.size(); ++k) {
            const Allowance& allowance = layer.allowances[k];
            // Position k in `table` slides down in `current` by the number already taken out:
            // after the first of three allowances is gone, the third (k = 2) is at 1.
            const int at = static_cast<int>(k) - removed;
            // `current` without it (or without its +), when no include that the table allows would
            // then be refused: of this layer's files, or of any file for a library.
            auto spare = [&](bool onlyTheExport, bool anyLayer) -> std::optional<LayerTable> {
                LayerTable without = current.WithoutAllowance(from, at, onlyTheExport);
                // An include that the full table already refuses says nothing about this
                // allowance. Without the check against `table`, one forbidden include would make
                // the allowances tried here look needed.
                const bool needed = std::any_of(uses.begin(), uses.end(), [&](const IncludeUse& use) {
                    return (anyLayer || use.from == from) && Allowed(table, use) && !Allowed(without, use);
                });
                // Nothing back means the allowance is needed. Otherwise the caller gets the
                // reduced table and makes it the new `current`, which is how later trials build on
                // earlier removals.
                if (needed) return std::nullopt;
                return without;
            };
            if (!allowance.library.empty()) {
                const Library* library = table.FindLibrary(allowance.library);
                if (!library || library->headers.empty()) continue;  // linked only: no include shows it
                // With headersOnly it asks whether a header of the layer includes the library,
                // which is what can justify the +; a use in a .cpp file alone does not.
                auto included = [&](bool headersOnly) {
                    return std::any_of(uses.begin(), uses.end(), [&](const IncludeUse& use) {
                        return use.from == from && use.library == allowance.library &&
                               (!headersOnly || use.fromHeader);
                    });
                };
                if (!included(false)) {
                    // Judged over the files of all layers, because a layer above may use the
                    // library through this layer's +. If one does, the allowance stays and the +
                    // is looked at below.
                    if (auto without = spare(false, true)) {
                        current = std::move(*without);
                        ++removed;
                        findings.push_back({layer.line,
                                            "layer " + layer.name + " allows library " + allowance.library +
                                                ", which none of its files includes",
                                            {}});
                        // The whole allowance is gone from `current`, so `at` now points at its
                        // successor or past the end, and the test of the + must not run.
                        continue;
                    }
                }
                if (allowance.exported && !included(true)) {
                    if (auto without = spare(true, true)) {
                        // Only the + goes and the word keeps its place, so `removed` does not
                        // grow.
                        current = std::move(*without);
                        findings.push_back(
                            {layer.line,
                             "layer " + layer.name + " exports library " + allowance.library +
                                 " (+), but none of its headers includes it and no layer above "
                                 "includes it through " +
                                 layer.name,
                             {}});
                    }
                }
                continue;
            }
            // One included layer is enough to keep a word that names several: a pattern for three
            // layers stays when a file includes one of them.
            const bool included = std::any_of(uses.begin(), uses.end(), [&](const IncludeUse& use) {
                return use.from == from && use.to >= 0 &&
                       std::find(allowance.layers.begin(), allowance.layers.end(),
                                 layers[static_cast<size_t>(use.to)].name) != allowance.layers.end();
            });
            if (included) continue;
            // Not including the named layer is not yet proof. If A allows B, B uses C, and A's
            // files include only C, then A reaches C through B, and the trial refuses to drop B.
            if (auto without = spare(false, false)) {
                current = std::move(*without);
                ++removed;
                findings.push_back({layer.line,
                                    "layer " + layer.name + " allows " + allowance.word +
                                        ", which none of its files includes (what they include, they reach "
                                        "without it)",
                                    {}});
            }
        }
    }
    return findings;
}

std::vector<Finding> TableAudit::PeerCircles(const LayerTable& table, const std::vector<IncludeUse>& uses) {
    std::vector<Finding> findings;
    for (const Circle& circle : table.Circles()) {
        const Layer* a = table.Find(circle.first);
        const Layer* b = table.Find(circle.second);
        if (!a || !b || a->peerGroup < 0 || a->peerGroup != b->peerGroup) continue;  // a table error already
        const Edges edges = GroupEdges(table, uses, a->peerGroup);
        // IndexOf works by address, so it needs pointers to this table's own layers; a copied
        // Layer would give a meaningless number.
        const int ia = table.IndexOf(*a), ib = table.IndexOf(*b);
        // One missing direction is enough to make the line outdated, since includes that go one
        // way are no circle between two peers.
        if (!edges.count({ia, ib}) || !edges.count({ib, ia})) {
            findings.push_back({circle.line,
                                "circle " + circle.first + " " + circle.second +
                                    ": these peers no longer include each other, so the line says what is "
                                    "not so (drop it)",
                                {}});
        }
    }
    // Goes by group and not by circle line, so that groups without a circle line are searched as
    // well.
    for (size_t group = 0; group < table.PeerLines().size(); ++group) {
        const Edges edges = GroupEdges(table, uses, static_cast<int>(group));
        for (Finding& finding : UnexplainedCircles(table, edges, static_cast<int>(group))) {
            findings.push_back(std::move(finding));
        }
    }
    return findings;
}

std::vector<Finding> TableAudit::ListCircles(const LayerTable& table, const std::vector<IncludeUse>& uses) {
    std::vector<Finding> findings;
    const auto& layers = table.Layers();
    for (size_t group = 0; group < table.PeerLines().size(); ++group) {
        const Edges edges = GroupEdges(table, uses, static_cast<int>(group));
        for (const auto& [pair, includes] : edges) {
            // Takes a mutual pair once, from its lower layer number. The count also guarantees
            // that the edges.at() further down finds its key and does not throw.
            if (pair.first > pair.second || !edges.count({pair.second, pair.first})) continue;
            const std::string& a = layers[static_cast<size_t>(pair.first)].name;
            const std::string& b = layers[static_cast<size_t>(pair.second)].name;
            const Circle* circle = table.CircleOf(a, b);
            Finding finding;
            // Points at the circle line when there is one to read, otherwise at the peers line
            // where the reason is absent.
            finding.tableLine = circle ? circle->line : table.PeerLines()[group];
            finding.text = "peers " + a + " and " + b + " include each other: " +
                           (circle ? circle->why : std::string("no circle line says why"));
            for (const IncludeUse* use : includes) finding.details.push_back(Detail(table, *use));
            for (const IncludeUse* use : edges.at({pair.second, pair.first})) {
                finding.details.push_back(Detail(table, *use));
            }
            findings.push_back(std::move(finding));
        }
    }
    return findings;
}

}  // namespace gp::layering
