#pragma once
// What the table says that the tree does not bear out: allowances that no include uses, and peers
// that include each other without a circle line saying why. The include check proper (main.cpp)
// says what the tree does that the table does not allow; between the two the table reads true.
#include <string>
#include <vector>

#include "tools/layering_check/LayerTable.h"

namespace gp::layering {

// One #include of a layered file that lands in another layer or in a library.
struct IncludeUse {
    std::string file;  // relative to the root
    int line = 0;
    std::string spelled;  // as written: "ui/Screen.h" in its quotes, <SDL.h> in brackets
    int from = -1;        // layer index of the including file
    int to = -1;          // layer index of the included file; -1 for a library
    std::string library;  // the header's library; empty for a layer
    bool fromHeader = false;
};

struct Finding {
    int tableLine = 0;
    std::string text;                  // one line
    std::vector<std::string> details;  // the includes behind it, one per line
};

class TableAudit {
public:
    // Each allowance (a word after a layer line's colon) that nothing needs: no file of the layer
    // includes what it names, and no include of the layer's files (or, for a + library, of any
    // file) would be refused without it. A + is also reported when the library is used but
    // nothing needs it exported. Libraries without headers are only linked and are not judged.
    static std::vector<Finding> UnusedAllowances(const LayerTable& table,
                                                 const std::vector<IncludeUse>& uses);

    // Inside each peers group: pairs of peers that include each other with no circle line, circle
    // lines whose peers no longer include each other, and circles of three or more peers among the
    // includes that go one way.
    static std::vector<Finding> PeerCircles(const LayerTable& table, const std::vector<IncludeUse>& uses);

    // Every pair of peers that include each other, explained or not, with the includes and the
    // reason: to read the circles (--circles). Not problems by themselves.
    static std::vector<Finding> ListCircles(const LayerTable& table, const std::vector<IncludeUse>& uses);
};

}  // namespace gp::layering
