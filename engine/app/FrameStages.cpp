/*
 * Keeps one callback list per frame stage, sorted by order value, and runs a list when its stage
 * comes up. RunFrame walks the stages in enum order; the fixed-step list sits past the last of
 * them, so only RunFixedStep reaches it. The table is shared by the whole process, and callbacks
 * stay in it until Remove, with the id that Add returned, or Clear.
 */
#include "engine/app/FrameStages.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"

namespace gp {
namespace {

struct Entry {
    int id;
    int order;
    FrameStages::Callback callback;
};

struct StageTable {
    std::vector<Entry> stages[static_cast<int>(FrameStage::COUNT) + 1];  // the last: fixed step
    int nextId = 1;
};

StageTable& Table() {
    static StageTable table;
    return table;
}

}  // namespace

const char* FrameStageName(FrameStage stage) {
    static const char* names[] = {"time",      "scene update",  "input",       "ui events",
                                  "ecs init",  "behaviours",    "sequences",   "ecs simulation",
                                  "late update", "render",      "end of frame"};
    int i = static_cast<int>(stage);
    if (stage == FrameStage::COUNT) return "fixed step";
    return i >= 0 && i < static_cast<int>(FrameStage::COUNT) ? names[i] : "?";
}

int FrameStages::Add(FrameStage stage, Callback callback, int order) {
    StageTable& t = Table();
    auto& list = t.stages[static_cast<int>(stage)];
    Entry e{t.nextId++, order, std::move(callback)};
    // upper_bound places a new entry behind those of equal order, so ties run in the order they
    // were added: with orders 0, 0, 5 in the list, another 0 goes in at index 2.
    auto at = std::upper_bound(list.begin(), list.end(), order,
                               [](int o, const Entry& x) { return o < x.order; });
    list.insert(at, std::move(e));
    return t.nextId - 1;
}

int FrameStages::AddFixedStep(Callback callback, int order) {
    return Add(FrameStage::COUNT, std::move(callback), order);
}

void FrameStages::RunFixedStep() { Run(FrameStage::COUNT); }

void FrameStages::Remove(int id) {
    for (auto& list : Table().stages) {
        std::erase_if(list, [id](const Entry& e) { return e.id == id; });
    }
}

void FrameStages::Run(FrameStage stage) {
    // Copy so that a callback may add or remove stage work while the stage runs.
    const auto list = Table().stages[static_cast<int>(stage)];
    for (const Entry& e : list) {
        // Caught per callback, so one that throws is logged and the rest of the stage still runs.
        try {
            e.callback();
        } catch (const std::exception& ex) {
            Log::Error(Str("exception in frame stage '", FrameStageName(stage), "': ", ex.what()));
        }
    }
}

void FrameStages::RunFrame() {
    for (int s = 0; s < static_cast<int>(FrameStage::COUNT); ++s) Run(static_cast<FrameStage>(s));
}

// nextId keeps counting, so an id from before the clear cannot match a later entry.
void FrameStages::Clear() {
    for (auto& list : Table().stages) list.clear();
}

}  // namespace gp
