/*
 * Keeps callbacks in one table, a list per stage sorted by order, and runs them from there. While
 * a stage runs, additions and removals are queued, and the outermost Run applies them as it ends.
 * Fixed-step work sits in an extra list indexed by COUNT and takes the same path through Add and
 * Run. The table has no lock, so calls must not overlap between threads.
 */
#include "engine/base/FrameStages.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/base/FrameStats.h"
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
    // One counter serves all stages and Clear does not reset it, so a stale id cannot remove a
    // newer callback.
    int nextId = 1;
    // While a stage runs, additions wait and removals only mark, so the walk needs no copy.
    int running = 0;
    std::vector<std::pair<int, Entry>> pendingAdds;
    std::vector<int> pendingRemovals;
};

StageTable& Table() {
    static StageTable table;
    return table;
}

void Insert(int stage, Entry e) {
    auto& list = Table().stages[stage];
    // upper_bound lands behind entries of equal order, which keeps registration order: a new order
    // 0 in a list of 0, 0, 5 goes to index 2.
    auto at = std::upper_bound(list.begin(), list.end(), e.order,
                               [](int o, const Entry& x) { return o < x.order; });
    list.insert(at, std::move(e));
}

void ApplyPending() {
    StageTable& t = Table();
    // An id may be queued twice or match nothing any more; erase_if then finds no entry and does
    // no harm.
    for (int id : t.pendingRemovals) {
        for (auto& list : t.stages) std::erase_if(list, [id](const Entry& e) { return e.id == id; });
    }
    t.pendingRemovals.clear();
    for (auto& [stage, e] : t.pendingAdds) Insert(stage, std::move(e));
    t.pendingAdds.clear();
}

}  // namespace

const char* FrameStageName(FrameStage stage) {
    static const char* names[] = {"time",        "scene update", "input",     "ui events",
                                  "ecs init",    "behaviours",   "sequences", "ecs simulation",
                                  "late update", "presentation", "render",    "end of frame"};
    int i = static_cast<int>(stage);
    if (stage == FrameStage::COUNT) return "fixed step";
    return i >= 0 && i < static_cast<int>(FrameStage::COUNT) ? names[i] : "?";
}

int FrameStages::Add(FrameStage stage, Callback callback, int order) {
    StageTable& t = Table();
    Entry e{t.nextId++, order, std::move(callback)};
    const int id = e.id;
    if (t.running > 0) {
        t.pendingAdds.emplace_back(static_cast<int>(stage), std::move(e));
    } else {
        Insert(static_cast<int>(stage), std::move(e));
    }
    return id;
}

int FrameStages::AddFixedStep(Callback callback, int order) {
    return Add(FrameStage::COUNT, std::move(callback), order);
}

void FrameStages::RunFixedStep() { Run(FrameStage::COUNT); }

void FrameStages::Remove(int id) {
    StageTable& t = Table();
    // A callback added and removed while stages run is not in a list yet. It has to leave the
    // queue here, because ApplyPending handles removals before additions and would insert it
    // afterwards.
    std::erase_if(t.pendingAdds, [id](const auto& p) { return p.second.id == id; });
    if (t.running > 0) {
        t.pendingRemovals.push_back(id);
        return;
    }
    for (auto& list : t.stages) std::erase_if(list, [id](const Entry& e) { return e.id == id; });
}

void FrameStages::Run(FrameStage stage) {
    StageTable& t = Table();
    auto& list = t.stages[static_cast<int>(stage)];
    t.running++;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Entry& e = list[i];
        // Skips a callback that was removed earlier in this run, though its entry is still in the
        // list.
        if (!t.pendingRemovals.empty() &&
            std::find(t.pendingRemovals.begin(), t.pendingRemovals.end(), e.id) != t.pendingRemovals.end()) {
            continue;
        }
        try {
            e.callback();
        } catch (const std::exception& ex) {
            Log::Error(Str("exception in frame stage '", FrameStageName(stage), "': ", ex.what()));
        }
    }
    t.running--;
    // A nested Run leaves the queues alone: changing a list now could move entries under the outer
    // loop's index and reference.
    if (t.running == 0) ApplyPending();
}

void FrameStages::RunTick(bool draw) {
    const bool timed = FrameStats::Enabled();
    using Clock = std::chrono::steady_clock;
    Clock::time_point start = timed ? Clock::now() : Clock::time_point{};
    for (int s = 0; s < static_cast<int>(FrameStage::COUNT); ++s) {
        const auto stage = static_cast<FrameStage>(s);
        if (stage == FrameStage::RENDER && !draw) continue;
        Run(stage);
        if (!timed) continue;
        // The end of one stage is the start of the next, so one clock reading per stage is enough.
        const Clock::time_point end = Clock::now();
        FrameStats::AddStage(stage, std::chrono::duration<double>(end - start).count());
        start = end;
    }
}

void FrameStages::Clear() {
    StageTable& t = Table();
    if (t.running > 0) {
        // Called from inside a stage (an engine stop from a hook): drop everything once it returns.
        for (auto& list : t.stages) {
            // Marking also stops the callbacks that the running stage has not reached yet.
            // Callbacks added after this call are queued as usual and survive it.
            for (auto& e : list) t.pendingRemovals.push_back(e.id);
        }
        t.pendingAdds.clear();
        return;
    }
    for (auto& list : t.stages) list.clear();
    t.pendingAdds.clear();
    t.pendingRemovals.clear();
}

}  // namespace gp
