/*
 * Holds the process's current preference store and limits how often it is committed. The first
 * flush in a frame runs the preparers and commits at once, later ones only set a flag, and
 * EndFrame turns that flag into one more commit. All of it rests on shared static state without
 * locks.
 */
#include "engine/prefs/Prefs.h"

#include <memory>
#include <utility>
#include <vector>

namespace gp {
namespace {

std::unique_ptr<PrefStore> s_store;
bool s_open = false;
bool s_inFrame = false;
bool s_flushedThisFrame = false;
bool s_flushPending = false;
std::vector<std::pair<int, std::function<void()>>> s_preparers;
int s_nextPreparer = 1;

bool PrepareAndCommit() {
    // A preparer may remove itself or another one while it runs.
    const auto preparers = s_preparers;
    // A preparer removed during this pass still runs in it, because the copy holds it.
    for (const auto& [id, prepare] : preparers) prepare();
    return Prefs::Store().Flush();
}

}  // namespace

bool Prefs::Open(const std::filesystem::path& file) {
    // The old store goes first so that it never holds the file while the new one opens it.
    s_store.reset();
    s_store = std::make_unique<PrefStore>(file);
    s_open = true;
    return s_store->IsPersistent();
}

void Prefs::Close() {
    s_store.reset();
    s_open = false;
    s_flushPending = false;
}

bool Prefs::IsOpen() { return s_open; }

bool Prefs::Flush() {
    if (s_inFrame && s_flushedThisFrame) {
        s_flushPending = true;
        // Promises a later commit only; EndFrame drops that commit's result.
        return true;
    }
    // Set before the preparers run: one that calls Flush within the frame then only marks a flush
    // as pending instead of recursing.
    if (s_inFrame) s_flushedThisFrame = true;
    return PrepareAndCommit();
}

void Prefs::BeginFrame() {
    s_inFrame = true;
    s_flushedThisFrame = false;
    s_flushPending = false;
}

void Prefs::EndFrame() {
    s_inFrame = false;
    const bool pending = s_flushPending;
    s_flushPending = false;
    if (pending) PrepareAndCommit();
}

int Prefs::AddFlushPreparer(std::function<void()> prepare) {
    s_preparers.emplace_back(s_nextPreparer, std::move(prepare));
    return s_nextPreparer++;
}

void Prefs::RemoveFlushPreparer(int id) {
    std::erase_if(s_preparers, [id](const auto& entry) { return entry.first == id; });
}

PrefStore& Prefs::Store() {
    if (!s_store) s_store = std::make_unique<PrefStore>();
    return *s_store;
}

}  // namespace gp
